#pragma once
// Animated traps and the catch receiver that breaks apart.
//
// Index
//   ring ........ TrapParent (groups fired in turn), TrapChildren (one group), TrapChild (a piece)
//   block ....... TrapBlock (jitters once the player steps on it)
//   receiver .... TrapFractured (explodes a fractured object when caught)
//
// A ring runs on its pieces' animations: a piece's on-clip reports its end, the parent switches it
// off a little later, and when the last piece of a group starts switching off the next group
// comes on after a pause, round and round.
#include "actions/ActionEvent.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "gimmicks/TrapCatch.h"
#include "math/Math.h"
#include "time/Routine.h"

#include <vector>

namespace engine {
class Animator;
class FracturedObject;
class Transform;
}

namespace qmr {

class PlayerCtrl;
class TrapChild;
class TrapParent;

/// One group of pieces, switched on and off together.
struct TrapChildren {
    std::vector<engine::Ref<TrapChild>> trapChildren;

    void onTrapChild();
    void offTrapChild();

    static void describe(engine::Describer<TrapChildren>& d);
};

class TrapParent : public GameObjectParent {
public:
    bool sceneStart = false;              // switch group 0 on before the first frame
    std::vector<TrapChildren> trapChildren;
    float onDelayTime = 0;                // seconds a piece stays on after its on-clip ends
    float nextTrapDelayTime = 0;          // seconds between a group switching off and the next coming on
    /// Between trapSessionOn and trapSessionOff. The pieces' off-clips that trapSessionOff starts
    /// report their start too; while the session is off they advance nothing.
    bool isSession = false;

    void start() override;

    void catchObj(TrapCatch* receiver);
    void trapSessionOn();
    /// Switches every piece off and stops the ring: the pause before the next group and the
    /// pieces' pending switch-offs are cancelled, so the ring stays off until switched on again.
    void trapSessionOff();
    /// The first group holding `piece`, or -1 (logged).
    int findChildNum(TrapChild* piece);

    void trapChildOnStart(TrapChild* piece);
    void trapChildOnEnd(TrapChild* piece);
    void trapChildOffStart(TrapChild* piece);
    void trapChildOffEnd(TrapChild* piece);

    static void describe(engine::Describer<TrapParent>& d);

private:
    bool noGroups() const;
    engine::Routine nextGroupOn(int after);
};

class TrapChild : public GameObjectParent {
public:
    engine::Ref<TrapParent> parentTrap;     // found on creation, this object or above
    engine::Ref<engine::Animator> animator;  // found on creation; "TrapOn" is the piece's state
    /// The group that last switched this piece on. Only compared with the parent's groups by
    /// address, never read through.
    const TrapChildren* trapNum = nullptr;

    void awake() override;
    void onTrap(const TrapChildren& group);
    void offTrap();

    // Animation events of the piece's clips.
    void onTrapStart();
    void onTrapEnd();
    void offTrapStart();
    void offTrapEnd();

    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Describer<TrapChild>& d);

private:
    void setOn(bool on);
};

/// A floor that shakes from the player's first step on it and never settles.
class TrapBlock : public GameObjectParent {
public:
    float maxRange = 0;                   // largest sideways jitter, local metres
    engine::Ref<PlayerCtrl> playerCtrl;   // the player standing on it, or none
    bool isCollapse = false;
    std::vector<engine::Ref<engine::Transform>> blocks;  // its own transform first, then every active one below
    std::vector<engine::Vector3> blocksPos;              // their local positions at rest

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void describe(engine::Describer<TrapBlock>& d);

private:
    engine::Routine jitter();
    engine::RoutineId jitterRoutine = 0;  // one jitter at a time
};

/// Breaks a fractured object when caught by one of the kinds it lists.
class TrapFractured : public engine::Behaviour, public TrapCatch {
public:
    engine::Ref<engine::FracturedObject> fractured;
    engine::Ref<ActionEvent> Action;
    std::vector<GameOverType> trapType;

    /// Explodes at the force transform's position, or at its own when none is given.
    void trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) override;

    static void describe(engine::Describer<TrapFractured>& d);
};

} // namespace qmr
