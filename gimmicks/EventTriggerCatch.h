#pragma once
// Child triggers that catch, break and pass: the trap trigger hands a catch to what enters it, the
// breaking trigger and the collision trigger blow fractured objects apart, and the gate lets the
// player through once.
//
// Index
//   EventTriggerTrap ........ every catch receiver on an entrant, then overAction for the player
//   EventTriggerTrigger ..... a pushed box breaks the rows that name it (TargetFratured)
//   EventTriggerCollision ... a body striking it breaks target2
//   EventTriggerGate ........ closes behind the player (StageState), answers who passed
#include "actions/ActionEvent.h"
#include "core/Ref.h"
#include "gimmicks/EventTrigger.h"
#include "gimmicks/GetPlayerTran.h"
#include "gimmicks/TrapCatch.h"
#include "math/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class FracturedObject;
class GameObject;
class Transform;
}

namespace qmr {

class PlayerCtrl;

enum class StageState : int32_t { none = 0, playerDragReset = 1 };

constexpr auto enumEntries(StageState) {
    return std::to_array<engine::EnumEntry<StageState>>(
        {{StageState::none, "none"}, {StageState::playerDragReset, "playerDragReset"}});
}

/// One thing a pushed box breaks: the box it waits for, what the break releases, and where to.
struct TargetFratured {
    engine::Ref<engine::Transform> target;             // the box that breaks this row
    engine::Ref<engine::Transform> eyeItem;            // released from the box, when set
    engine::Ref<engine::FracturedObject> fracture;
    engine::Vector3 changeAngle;                       // world Euler angles for the released object
    engine::Vector3 changePos;                         // its offset from the trigger; zero keeps its place

    static void describe(engine::Describer<TargetFratured>& d);
};

class EventTriggerTrap : public EventTrigger {
public:
    engine::Ref<ActionEvent> overAction;
    engine::Ref<engine::Transform> _transfrom;  // its own transform, found on creation
    GameOverType useType = GameOverType::None;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void resetTrigger() override {}
    void closeTrigger() override {}

    static void describe(engine::Describer<EventTriggerTrap>& d);
};

class EventTriggerTrigger : public EventTrigger {
public:
    std::vector<TargetFratured> target;
    engine::Ref<ActionEvent> action;

    void onTriggerEnter(engine::Collider& other) override;
    void resetTrigger() override {}
    void closeTrigger() override {}

    static void describe(engine::Describer<EventTriggerTrigger>& d);
};

class EventTriggerCollision : public EventTrigger {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::FracturedObject> target2;

    void onCollisionEnter(engine::Collision& collision) override;
    void resetTrigger() override {}
    void closeTrigger() override {}

    static void describe(engine::Describer<EventTriggerCollision>& d);
};

/// Passes the player once: leaving it shuts the gate and switches its collider off for good
/// (resetTrigger reopens the flag, not the collider).
class EventTriggerGate : public EventTrigger, public GetPlayerTran {
public:
    engine::Ref<engine::GameObject> player;  // the player that passed
    bool setDoorIs = false;
    bool isDoor = false;
    StageState stage = StageState::none;
    engine::Ref<ActionEvent> action;

    void start() override;
    void onTriggerExit(engine::Collider& other) override;
    void resetTrigger() override { isDoor = setDoorIs; }
    void closeTrigger() override { isDoor = false; }

    /// The player that passed, when asked with the gate's own transform.
    engine::Transform* getPlayerTrans(engine::Transform* trans) override;
    PlayerCtrl* getPlayerCtrl(engine::Transform* trans);
    /// Clears the drag of the passed player's body.
    void playerDragReset();

    static void describe(engine::Describer<EventTriggerGate>& d);
};

} // namespace qmr
