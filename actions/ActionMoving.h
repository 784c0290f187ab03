#pragma once
// Movers: action nodes that walk a body to a target and report its arrival. A tapped gimmick walks
// the player to its trigger with one and, on arrival, takes control of the input hub.
//
// Index
//   ActionMoving ............. the player (or the ridden body) through the input hub, with snap and hand-over
//   ActionAIMoving ........... any navigation agent to a point
//   ActionChangeMovingTarget . retargets the two above without starting them
//
// Both movers watch for arrival in a routine whose first step runs inside `action`. A watch the
// player's input may cancel lists the mover's checkStop in MovePoint.moveCheck, which the hub fires
// on every new tap, drag, stick move and stop.
#include "actions/ActionEvent.h"
#include "player/PlayerCtrl.h"

#include <optional>

namespace qmr {

class EventObject;
class NavAgent;
class RideParent;

/// Walks the controlled body to targetTran through the input hub: as a tap on the target, or sent
/// directly (isEnforcemen). With arriveCheck it watches every physics step until the body is
/// closer than checkRange, stops it, snaps it onto the target, hands control to eventObj and
/// chains; without, it chains at once.
class ActionMoving : public ActionEvent {
public:
    engine::Ref<GameObjectParent> outlineParent;  // its outLineRenderer list glows while the walk is watched
    engine::Ref<engine::Transform> targetTran;
    bool arriveCheck = false;
    float checkRange = 0.35f;          // metres; a distance equal to it is not an arrival
    bool isEnforcemen = false;         // sent directly rather than as a tap
    bool isMovingStartLockOn = false;  // input locked when the walk starts
    bool isMovingEndLockOff = false;   // input unlocked on arrival
    bool syncY = false;                // the target's height counts as the walker's
    bool isNotPosSet = false;          // no snap onto the target
    /// Slow-down while walking. The mover lists its own record on the walker and takes it away.
    std::optional<SpeedReduction> speedDelay;
    engine::RoutineId arriveRoutine = 0;  // run time: the arrival watch, when one was started
    bool isChecking = false;              // run time: the arrival watch runs
    engine::Ref<engine::Transform> playerTran;  // run time: the walking body, taken at every start
    engine::Ref<EventObject> eventObj;          // handed control on arrival

    void setTarget(engine::Transform* changeTran, bool arrive, bool enforcement, const SpeedReduction* speeder);
    void setTarget(engine::Transform* changeTran, bool arrive);
    void setEventGimmick(EventObject* gimmick) { eventObj = gimmick; }

    using ActionEvent::action;
    /// Starts the walk; a walk already watched is cancelled and started anew.
    void action() override;
    /// Cancels a watched walk: no snap, no hand-over, no chain, the slow-down taken away. The
    /// walker is left alone (whoever fired moveCheck has re-aimed or stopped it).
    void checkStop();
    void reset() override;
    bool chainsAtOnce() const override { return !arriveCheck; }

    static void describe(engine::Describer<ActionMoving>& d);

private:
    engine::Routine arrival();
    /// The watch's clean-up, after the hand-over or a watch that ended unanswered.
    void watchEnded();
    void slowDownOff();
    PlayerCtrl* walkerCtrl() const;
};

/// Sends a navigation agent (a creature, a ride, the ridden body) to targetPoint. With arriveCheck
/// it watches at the end of every frame against the point taken at the start and, once the agent is
/// closer than checkRange, chains and then hands control to eventObj.
class ActionAIMoving : public ActionEvent {
public:
    engine::Ref<engine::Transform> targetPoint;  // the player when unset at start
    engine::Ref<NavAgent> mover;
    engine::Ref<engine::Transform> moverTran;    // kept in scene data only
    bool arriveCheck = false;
    float checkRange = 0.35f;
    bool isSynkY = false;            // the target's height counts as the mover's
    bool isDontMoveChecker = false;  // the player's input never cancels the watch
    bool isSetTarget = false;        // the mover's chase target becomes targetPoint too
    bool isChecking = false;         // run time
    engine::Ref<EventObject> eventObj;
    engine::RoutineId arriveRoutine = 0;  // run time

    void setTarget(engine::Transform* changeTran, bool arrive, bool synkY);
    void setArrive(bool check) { arriveCheck = check; }
    void setEventGimmick(EventObject* gimmick) { eventObj = gimmick; }
    bool isCheckArrive() const { return isChecking && arriveCheck; }
    void setMover(RideParent* ride);

    using ActionEvent::action;
    void action() override;
    void reset() override;
    void targetChange(engine::Transform* target) override { targetPoint = target; }
    void playerChange(engine::Transform* target) override;
    void actionStop() override;
    /// Ends the watch at its next step, unless the player's input may not cancel it. The agent walks on.
    void checkStop();
    bool chainsAtOnce() const override { return !arriveCheck; }

    static void describe(engine::Describer<ActionAIMoving>& d);

private:
    engine::Routine arrival(engine::Vector3 goal);
    void takeMoverOf(engine::GameObject* holder);
};

/// Retargets a mover and an AI mover; neither is started.
class ActionChangeMovingTarget : public ActionEvent {
public:
    engine::Ref<ActionMoving> mover;
    engine::Ref<ActionAIMoving> moverAI;
    engine::Ref<engine::Transform> changeTarget;
    bool isArrive = false;
    bool isEnforcemen = false;  // the AI mover reads it as its isSynkY

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeMovingTarget>& d);
};

} // namespace qmr
