#pragma once
// Scene-object actions: nodes that switch objects and their parts when a chain reaches them. All
// do their work inside the action call (ActionChangeEnable may wait for the end of the frame).
//
// Index
//   switches ........ ActionChangeEnable (objects and components on or off), ActionChangeRotateActive
//   layers .......... ActionChangeLayer, ActionChangeTargetLayer, ActionChangeLayerAction
//   looks ........... ActionChangeOutLine (the tap outline), ActionChangeParticlePlay
//   copies .......... ActionChangePoolingObject, ActionCreateGameObject
//   bodies .......... ActionRigidKinematicOn, ActionSendForce
//   speeds .......... ActionSetSpeed (a creature's), ActionSetTimeScale (the game's)
//
// Kinds with a creation step of their own (ActionChangeEnable, ActionChangeLayerAction, the two
// copy kinds, ActionRigidKinematicOn, ActionSendForce) do not remember the scene's isUseCheck, so a
// reset of the chain sets it to false.
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
class Renderer;
class Rigidbody;
}

namespace qmr {

/// What an ActionChangeEnable does after its switch.
enum class ChangeEnameType : int32_t {
    reCall = 0,   // flips isUseCheck and chains as toggles do, so the next use switches the other way
    oneMore = 1,  // the same direction every use; chains only for the rotation and recall styles
    none = 2,     // neither flips nor chains
};

constexpr auto enumEntries(ChangeEnameType) {
    using T = ChangeEnameType;
    return std::to_array<engine::EnumEntry<ChangeEnameType>>({{T::reCall, "reCall"}, {T::oneMore, "oneMore"}, {T::none, "none"}});
}

/// Switches OnEnableObjects on and OffEnableObjects off while isUseCheck is false, the reverse while
/// it is true (with isPlayer the player object too: on when isUseCheck differs from
/// isPlayerActive). Without isOneFrame the switch waits for the end of the frame; each firing keeps
/// the isUseCheck of its own moment, and the chain step follows its switch.
class ActionChangeEnable : public ActionEvent {
public:
    bool isOneFrame = false;
    enableObjects OnEnableObjects;
    enableObjects OffEnableObjects;
    bool isPlayer = false;
    bool isPlayerActive = false;
    ChangeEnameType type = ChangeEnameType::reCall;

    void awake() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;
    /// OffEnableObjects.activeObj becomes just `target`.
    void targetChange(engine::Transform* target) override;
    /// OnEnableObjects.activeObj becomes just `target`.
    void playerChange(engine::Transform* target) override;
    bool chainsAtOnce() const override { return isOneFrame; }

    static void describe(engine::Describer<ActionChangeEnable>& d);

private:
    void switchNow(bool used);
    engine::Routine switchAtFrameEnd(bool used);
};

/// Puts every object of list on changeLayer (with changeChild, everything below it too).
class ActionChangeLayer : public ActionEvent {
public:
    std::vector<engine::Ref<engine::GameObject>> list;
    int32_t changeLayer = 0;
    bool changeChild = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeLayer>& d);
};

/// actionTarget(t): t's object goes on changeLayer (with changeChild, everything below it too).
/// A plain action changes nothing; both chain.
class ActionChangeTargetLayer : public ActionEvent {
public:
    int32_t changeLayer = 0;
    bool changeChild = false;

    void actionTarget(engine::Transform* target) override;

    static void describe(engine::Describer<ActionChangeTargetLayer>& d);
};

/// A toggle over layer entries: one way each target goes on changeLayer and fires changeAction,
/// the other it goes back to agoLayer and fires resetAction, each action while its enable flag holds.
class ActionChangeLayerAction : public ActionEvent {
public:
    std::vector<LayerChanger> targets;

    /// Entries with agoLayer 0 take their target's layer now.
    void awake() override;
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeLayerAction>& d);
};

/// A toggle: outlines outlineObjs through the input hub, then takes the outline off.
class ActionChangeOutLine : public ActionEvent {
public:
    std::vector<engine::Ref<engine::Renderer>> outlineObjs;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeOutLine>& d);
};

/// A toggle: plays particle from its start, then stops it.
class ActionChangeParticlePlay : public ActionEvent {
public:
    engine::Ref<engine::ParticleSystem> particle;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeParticlePlay>& d);
};

/// A pool of copies of target under poolParent (made at creation: baseSize copies, which keep the
/// template's active state, so an inactive template gives free copies). Each use takes the first
/// copy not active in the hierarchy (a new one with isAddCreate when all are busy), places it on
/// baseTran and activates it. With every copy busy and no isAddCreate nothing happens and the
/// chain stops here.
class ActionChangePoolingObject : public ActionEvent {
public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> poolParent;  // made at the scene root when empty
    int32_t baseSize = 5;
    bool isAddCreate = true;
    engine::Ref<engine::Transform> baseTran;
    std::vector<engine::Ref<engine::GameObject>> list;  // run time: the copies
    int32_t nowNum = 0;                                  // run time: the copy used last

    void awake() override;
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangePoolingObject>& d);

private:
    void ensurePoolParent();
    engine::GameObject* addCopy();
};

/// Places a copy of copyTarget at pos (set through setVector3) with rotateObjBase's world angles,
/// the axes of notRotateSetXYZ at 0, and activates it. With poolCount above 0 the copies come from
/// a pool (the first not active itself, else a new one added to it); without, each use makes one.
class ActionCreateGameObject : public ActionEvent {
public:
    engine::Ref<engine::GameObject> copyTarget;
    int32_t poolCount = 0;
    engine::Ref<engine::Transform> poolParent;           // made at the origin when a pool needs one
    std::vector<engine::Ref<engine::GameObject>> poolLIst;  // run time: the pooled copies
    engine::Vector3 pos;                                 // run time: where copies go
    engine::Ref<engine::Transform> rotateObjBase;        // the node's own transform when empty
    XYZ notRotateSetXYZ;                                 // rotation axes forced to 0

    void awake() override;
    using ActionEvent::action;
    void action() override;
    /// Stores `value` as pos and answers it.
    engine::Vector3 setVector3(engine::Vector3 value) override;

    static void describe(engine::Describer<ActionCreateGameObject>& d);

private:
    engine::GameObject* pooledCopy();
};

/// Activates the objects of list one at a time, in order (with isCallUnActive all others go off
/// first). After the last it starts over with isRotate; without, it is spent (isUseCheck true) and
/// only chains until a reset. An empty list only chains; an index past the end counts as the end.
class ActionChangeRotateActive : public ActionEvent {
public:
    std::vector<engine::Ref<engine::GameObject>> list;
    bool isCallUnActive = false;
    bool isRotate = true;
    int32_t callCount = 0;  // the object activated next

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeRotateActive>& d);
};

/// A toggle: the rigid bodies of rigidbodys' objects become kinematic as isUseCheck says. A reset
/// brings back the direction the scene gave.
class ActionRigidKinematicOn : public ActionEvent {
public:
    std::vector<engine::Ref<GameObjectParent>> rigidbodys;
    bool rememberKinematicOn = false;  // run time: isUseCheck at creation

    void awake() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;

    static void describe(engine::Describer<ActionRigidKinematicOn>& d);
};

/// Wakes the active bodies of list (kinematic off) and, with force above 0, pushes each away from
/// the source (the given transform, else _Tran) and sets it spinning about a random axis. With
/// isParentNull each body moves to the scene root, keeping its world placement.
class ActionSendForce : public ActionEvent {
public:
    std::vector<engine::Ref<engine::Rigidbody>> list;
    bool isChildAdd = false;  // add the bodies of the node's object and its active descendants
    bool isParentNull = false;
    float force = 0;
    engine::Ref<engine::Transform> _Tran;  // the node's own transform when empty

    void awake() override;
    using ActionEvent::action;
    void action() override;
    void actionTarget(engine::Transform* target) override;

    static void describe(engine::Describer<ActionSendForce>& d);
};

/// Sets (isSet) or adds to the speed of the ISpeedChanger on targetTran, or on the given transform.
class ActionSetSpeed : public ActionEvent {
public:
    float speed = 0;
    bool isSet = false;
    engine::Ref<engine::Transform> targetTran;

    using ActionEvent::action;
    void action() override;
    void actionTarget(engine::Transform* target) override;

    static void describe(engine::Describer<ActionSetSpeed>& d);
};

/// Sets the game's time scale to scaleTime (1: normal speed). A negative value is taken as 0.
class ActionSetTimeScale : public ActionEvent {
public:
    float scaleTime = 1;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionSetTimeScale>& d);
};

} // namespace qmr
