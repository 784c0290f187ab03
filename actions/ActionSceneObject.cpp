/*
 * Applies the graph's effects to scene objects: active state, layers, outlines, particles, pooled
 * copies, physics bodies, speeds and the time scale. One-way nodes do their work and then chain
 * through actionBase(); two-way nodes read isUseCheck as the direction, act, and let useChange()
 * flip it for the next use. Where a node has an awake(), it fills in default transforms, builds
 * the pool or records starting values, and action() builds on that. ActionSendForce and
 * ActionSetSpeed route action() through actionTarget(), so both entry points share one path. A
 * missing reference is usually logged or skipped, and the chain goes on.
 */
#include "actions/ActionSceneObject.h"

#include "core/Engine.h"
#include "core/Scene.h"
#include "creatures/CreatureInterfaces.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "math/Quaternion.h"
#include "physics/Rigidbody.h"
#include "player/MovePoint.h"
#include "reflect/Describer.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "scene_io/SceneFile.h"

#include <cmath>

namespace qmr {
namespace {

// Shared by the two plain layer nodes; ActionChangeLayerAction sets the layer of the object alone.
void putOnLayer(engine::GameObject& object, int layer, bool withChildren) {
    if (withChildren) object.setLayerWithChildren(layer);
    else object.setLayer(layer);
}

} // namespace

// ---- ActionChangeEnable ----

void ActionChangeEnable::awake() {}

void ActionChangeEnable::action() {
    // The direction is the one of this firing, even when the switch waits.
    const bool used = isUseCheck;
    // isOneFrame set means the switch happens inside this call; otherwise it waits in a routine.
    if (isOneFrame) switchNow(used);
    else startRoutine(switchAtFrameEnd(used));
}

// used is passed by value and lives in the coroutine, so later changes to isUseCheck do not alter
// it. The object lists are read only after the wait, so a re-aim in the meantime decides which
// objects are switched.
engine::Routine ActionChangeEnable::switchAtFrameEnd(bool used) {
    co_await vantleTooth::WaitFrame();
    switchNow(used);
}

void ActionChangeEnable::switchNow(bool used) {
    if (isPlayer) {
        engine::Transform* player = GameManager::stagePlayer();
        // The first use gives the player isPlayerActive, a reversed use its opposite: with
        // isPlayerActive true, used false yields true and used true yields false.
        if (player) player->gameObject().setActive(used != isPlayerActive);
        else engine::log::error("{}: ActionChangeEnable finds no player to switch", name());
    }
    // The two sets always get opposite values: on an unused node the On set receives true and the
    // Off set false, and used swaps them.
    OnEnableObjects.switchAll(!used);
    OffEnableObjects.switchAll(used);
    switch (type) {
    case ChangeEnameType::reCall:
        // Flips the direction, so the next firing undoes this one.
        useChange();
        return;
    case ChangeEnameType::oneMore:
        isReset = false;
        // This case leaves isUseCheck alone and chains only for the two repeating styles; with
        // another style the objects are switched and the chain stops here.
        if (nextStyle == NextActionStyle::rotation || nextStyle == NextActionStyle::recall) {
            reCall = false;
            actionBase();
        }
        return;
    // Neither chains nor flips the direction; only the objects are switched.
    case ChangeEnameType::none:
        return;
    }
}

// Restores the direction of the first use, but does not switch the objects back.
void ActionChangeEnable::reset() {
    isUseCheck = false;
    reCall = false;
    ActionEvent::reset();
}

// Replaces the whole activeObj list of the Off set with this one transform, so the entries it held
// are dropped. The target is thus what a first use turns off.
void ActionChangeEnable::targetChange(engine::Transform* target) { OffEnableObjects.activeObj = {engine::Ref<engine::Transform>(target)}; }

// The counterpart for the On set: the player handed in becomes its sole activeObj entry, which a
// first use turns on.
void ActionChangeEnable::playerChange(engine::Transform* target) { OnEnableObjects.activeObj = {engine::Ref<engine::Transform>(target)}; }

void ActionChangeEnable::describe(engine::Describer<ActionChangeEnable>& d) {
    d.base<ActionEvent>();
    d.field("isOneFrame", &ActionChangeEnable::isOneFrame);
    d.field("OnEnableObjects", &ActionChangeEnable::OnEnableObjects);
    d.field("OffEnableObjects", &ActionChangeEnable::OffEnableObjects);
    d.field("isPlayer", &ActionChangeEnable::isPlayer);
    d.field("isPlayerActive", &ActionChangeEnable::isPlayerActive);
    d.field("type", &ActionChangeEnable::type);
}
QMR_REGISTER(ActionChangeEnable);

// ---- layers ----

void ActionChangeLayer::action() {
    // Unset entries are skipped without a message, and the chain goes on even when the list is
    // empty.
    for (const engine::Ref<engine::GameObject>& o : list)
        if (o) putOnLayer(*o, changeLayer, changeChild);
    actionBase();
}

void ActionChangeLayer::describe(engine::Describer<ActionChangeLayer>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionChangeLayer::list);
    d.field("changeLayer", &ActionChangeLayer::changeLayer);
    d.field("changeChild", &ActionChangeLayer::changeChild);
}
QMR_REGISTER(ActionChangeLayer);

// Works on the transform handed in, not on a list; a null one is logged and the chain still
// continues.
void ActionChangeTargetLayer::actionTarget(engine::Transform* target) {
    if (target) putOnLayer(target->gameObject(), changeLayer, changeChild);
    else engine::log::info("든것도 없으면서 뭘 바꾸라고!!");
    actionBase();
}

void ActionChangeTargetLayer::describe(engine::Describer<ActionChangeTargetLayer>& d) {
    d.base<ActionEvent>();
    d.field("changeLayer", &ActionChangeTargetLayer::changeLayer);
    d.field("changeChild", &ActionChangeTargetLayer::changeChild);
}
QMR_REGISTER(ActionChangeTargetLayer);

void ActionChangeLayerAction::awake() {
    // An agoLayer of 0 counts as not set and takes the object's present layer; another value is
    // kept as the layer to return to. An object on layer 8 with agoLayer 0 goes back to 8, with
    // agoLayer 5 it goes to 5.
    for (LayerChanger& entry : targets)
        if (entry.agoLayer == 0 && entry.target) entry.agoLayer = entry.target->layer();
}

void ActionChangeLayerAction::action() {
    // Read once, so a fired action that uses or resets this node cannot turn the direction halfway
    // through the list.
    const bool back = isUseCheck;
    // By index, and the action read before it runs: a fired action may change this list.
    for (size_t i = 0; i < targets.size(); ++i) {
        // This reference is not used after the action has fired, since that may move the list.
        LayerChanger& entry = targets[i];
        if (entry.target) entry.target->setLayer(back ? entry.agoLayer : entry.changeLayer);
        engine::Ref<ActionEvent> fire;
        if (!back && entry.isChangeEnable) {
            // The flag is settled before firing. With isChangeEnable true and isChangeMany false,
            // the action fires on the first forward use only; the reset pair below keeps its own
            // count for the way back.
            entry.isChangeEnable = entry.isChangeMany;
            fire = entry.changeAction;
        } else if (back && entry.isResetEnable) {
            entry.isResetEnable = entry.isResetMany;
            fire = entry.resetAction;
        }
        // Fires before the next entry is handled, so an action run by entry 0 still finds the
        // object of entry 1 on its old layer.
        if (fire) fire->action();
    }
    useChange();
}

void ActionChangeLayerAction::describe(engine::Describer<ActionChangeLayerAction>& d) {
    d.base<ActionEvent>();
    d.field("targets", &ActionChangeLayerAction::targets);
}
QMR_REGISTER(ActionChangeLayerAction);

// ---- looks ----

void ActionChangeOutLine::action() {
    MovePoint* hub = MovePoint::instens.get();
    // An empty outlineObjs on the forward use matches no branch, yet useChange() still flips the
    // direction, so the following use calls outLineOff().
    if (!hub) engine::log::info("{}: ActionChangeOutLine finds no MovePoint; no outline changes", name());
    else if (!isUseCheck && !outlineObjs.empty()) hub->setOutLine(outlineObjs);
    else if (isUseCheck) hub->outLineOff();
    useChange();
}

void ActionChangeOutLine::describe(engine::Describer<ActionChangeOutLine>& d) {
    d.base<ActionEvent>();
    d.field("outlineObjs", &ActionChangeOutLine::outlineObjs);
}
QMR_REGISTER(ActionChangeOutLine);

void ActionChangeParticlePlay::action() {
    if (!particle) {
        engine::log::error("{}: ActionChangeParticlePlay has no particle system", name());
    } else if (!isUseCheck) {
        // Rewound first, so each forward use plays the effect from its beginning.
        particle->setTime(0);
        particle->play();
    } else {
        particle->stop();
    }
    // Runs without a particle system too, so the direction keeps alternating.
    useChange();
}

void ActionChangeParticlePlay::describe(engine::Describer<ActionChangeParticlePlay>& d) {
    d.base<ActionEvent>();
    d.field("particle", &ActionChangeParticlePlay::particle);
}
QMR_REGISTER(ActionChangeParticlePlay);

// ---- copies ----

void ActionChangePoolingObject::awake() {
    // Before the target check, so the pool parent exists even when no copies can be made.
    ensurePoolParent();
    if (!target) {
        engine::log::error("{}: ActionChangePoolingObject has no target; the pool starts empty", name());
        return;
    }
    // A baseSize of zero or less makes no copies; the pool then grows only through isAddCreate.
    for (int32_t i = 0; i < baseSize; ++i) addCopy();
}

// Keeps a parent that is already set. Otherwise it makes one named after this node: a node called
// Crate gets Crate_Pooling.
void ActionChangePoolingObject::ensurePoolParent() {
    if (!poolParent) poolParent = &gameObject().scene().createObject(name() + "_Pooling").transform();
}

// Needs a set target, which both callers check first. The copy goes to the end of the list, and
// action() relies on that for its index.
engine::GameObject* ActionChangePoolingObject::addCopy() {
    // The parent may have gone since creation; copies always go into a pool.
    ensurePoolParent();
    engine::GameObject& copy = engine::instantiate(*target, poolParent.get());
    list.emplace_back(&copy);
    return &copy;
}

void ActionChangePoolingObject::action() {
    if (!target || !baseTran) {
        // Names target first when both are missing. Unlike a pool with no free copy, this case
        // still chains.
        engine::log::error("{}: ActionChangePoolingObject has no {}; nothing is placed", name(),
                           !target ? "target" : "baseTran");
        actionBase();
        return;
    }
    engine::GameObject* chosen = nullptr;
    // Takes the first copy that is not active in the hierarchy, so a copy hidden by an inactive
    // parent counts as free as well. References to destroyed copies are skipped but keep their
    // place, so indices do not shift.
    for (size_t i = 0; i < list.size() && !chosen; ++i)
        if (list[i] && !list[i]->activeInHierarchy()) {
            chosen = list[i].get();
            nowNum = static_cast<int32_t>(i);
        }
    // With three copies all in use, isAddCreate appends a fourth and nowNum becomes 3.
    if (!chosen && isAddCreate) {
        chosen = addCopy();
        nowNum = static_cast<int32_t>(list.size() - 1);
    }
    if (!chosen) {
        engine::log::info("{}: every copy of ActionChangePoolingObject is in use; nothing is placed", name());
        // Returns without actionBase(): when nothing could be placed, the successors do not run.
        return;
    }
    // Placed before it is activated, so that it never becomes active at the spot of its previous
    // use.
    chosen->transform().setPosition(baseTran->position());
    chosen->transform().setRotation(baseTran->rotation());
    chosen->setActive(true);
    actionBase();
}

void ActionChangePoolingObject::describe(engine::Describer<ActionChangePoolingObject>& d) {
    d.base<ActionEvent>();
    d.field("target", &ActionChangePoolingObject::target);
    d.field("poolParent", &ActionChangePoolingObject::poolParent);
    d.field("baseSize", &ActionChangePoolingObject::baseSize);
    d.field("isAddCreate", &ActionChangePoolingObject::isAddCreate);
    d.field("baseTran", &ActionChangePoolingObject::baseTran);
    d.state("list", &ActionChangePoolingObject::list);
    d.state("nowNum", &ActionChangePoolingObject::nowNum);
}
QMR_REGISTER(ActionChangePoolingObject);

// Prepares the source of the rotation and, only for a positive poolCount, the pool; otherwise
// action() makes a fresh copy every time.
void ActionCreateGameObject::awake() {
    if (!rotateObjBase) rotateObjBase = &transform();
    if (poolCount <= 0) return;
    if (!poolParent) poolParent = &gameObject().scene().createObject("poolParent_" + name()).transform();
    if (!copyTarget) {
        engine::log::error("{}: ActionCreateGameObject has no copyTarget; the pool starts empty", name());
        return;
    }
    for (int32_t i = 0; i < poolCount; ++i) {
        engine::GameObject& copy = engine::instantiate(*copyTarget, poolParent.get());
        // Switched off because pooledCopy() takes an inactive copy as free.
        copy.setActive(false);
        poolLIst.emplace_back(&copy);
    }
}

// Needs a set copyTarget, which action() checks. poolCount is a starting size, not a limit: when
// each copy is in use, one more is made and kept for reuse. It need not be switched off, since
// action() places and activates it straight away.
engine::GameObject* ActionCreateGameObject::pooledCopy() {
    for (const engine::Ref<engine::GameObject>& o : poolLIst)
        if (o && !o->activeSelf()) return o.get();
    engine::GameObject& copy = engine::instantiate(*copyTarget, poolParent.get());
    poolLIst.emplace_back(&copy);
    return &copy;
}

void ActionCreateGameObject::action() {
    if (!copyTarget) {
        engine::log::error("{}: ActionCreateGameObject has no copyTarget; nothing is made", name());
        actionBase();
        return;
    }
    engine::GameObject* copy = poolCount > 0 ? pooledCopy() : &engine::instantiate(*copyTarget);
    // Falls back to this node's own rotation if the base object has gone since awake().
    engine::Vector3 angles = rotateObjBase ? rotateObjBase->eulerAngles() : transform().eulerAngles();
    // A set flag drops that axis. Angles of (10, 90, 5) with x and z set become (0, 90, 0).
    if (notRotateSetXYZ.x) angles.x = 0;
    if (notRotateSetXYZ.y) angles.y = 0;
    if (notRotateSetXYZ.z) angles.z = 0;
    // Uses the last vector stored by setVector3(). Position and angles are written on every use
    // because a pooled copy still has those of its last one.
    copy->transform().setPosition(pos);
    copy->transform().setEulerAngles(angles);
    copy->setActive(true);
    actionBase();
}

// Only stores the place for the copies made from now on; it must come before action(), which is
// the order ActionSendSetVector keeps. The value is returned unchanged.
engine::Vector3 ActionCreateGameObject::setVector3(engine::Vector3 value) {
    pos = value;
    return value;
}

void ActionCreateGameObject::describe(engine::Describer<ActionCreateGameObject>& d) {
    d.base<ActionEvent>();
    d.field("copyTarget", &ActionCreateGameObject::copyTarget);
    d.field("poolCount", &ActionCreateGameObject::poolCount);
    d.field("poolParent", &ActionCreateGameObject::poolParent);
    // The pool and the position are registered as state, because they arise while the node runs.
    d.state("poolLIst", &ActionCreateGameObject::poolLIst);
    d.state("pos", &ActionCreateGameObject::pos);
    d.field("rotateObjBase", &ActionCreateGameObject::rotateObjBase);
    d.field("notRotateSetXYZ", &ActionCreateGameObject::notRotateSetXYZ);
}
QMR_REGISTER(ActionCreateGameObject);

// ---- one at a time ----

void ActionChangeRotateActive::action() {
    // isUseCheck here means that the list is used up, not a direction.
    if (!isUseCheck && !list.empty()) {
        // Signed, so that a negative callCount compares as negative instead of turning into a huge
        // unsigned number.
        const int64_t count = static_cast<int64_t>(list.size());
        // A preset index past the end, or one a reset left at the end, counts as the end.
        if (callCount < 0 || callCount >= count) {
            if (isRotate) callCount = 0;
            else isUseCheck = true;
        }
        if (!isUseCheck) {
            // Clears the whole list first, so only the chosen object is left active; without the
            // flag, objects switched on earlier stay on.
            if (isCallUnActive)
                for (const engine::Ref<engine::GameObject>& o : list)
                    if (o) o->setActive(false);
            if (const engine::Ref<engine::GameObject>& o = list[static_cast<size_t>(callCount)]) o->setActive(true);
            ++callCount;
            // With three objects, the uses switch on 0, 1 and 2. The third raises callCount to 3,
            // which wraps to 0 with isRotate; otherwise the node is used up.
            if (callCount >= count) {
                if (isRotate) callCount = 0;
                else isUseCheck = true;
            }
        }
    }
    // Chains on every use, even when the list is empty or used up.
    actionBase();
}

void ActionChangeRotateActive::describe(engine::Describer<ActionChangeRotateActive>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionChangeRotateActive::list);
    d.field("isCallUnActive", &ActionChangeRotateActive::isCallUnActive);
    d.field("isRotate", &ActionChangeRotateActive::isRotate);
    d.field("callCount", &ActionChangeRotateActive::callCount);
}
QMR_REGISTER(ActionChangeRotateActive);

// ---- bodies ----

void ActionRigidKinematicOn::awake() { rememberKinematicOn = isUseCheck; }

void ActionRigidKinematicOn::action() {
    engine::log::info("떨어트릴 준비");
    // The direction is written straight into the bodies: with isUseCheck false they are released
    // to physics, and the next use, after the flip, makes them kinematic again. Entries without a
    // body are passed over.
    for (const engine::Ref<GameObjectParent>& entry : rigidbodys)
        if (entry)
            if (engine::Rigidbody* body = entry->getComponent<engine::Rigidbody>()) body->isKinematic = isUseCheck;
    useChange();
}

// Restores the node's direction only; the bodies keep their current kinematic state.
void ActionRigidKinematicOn::reset() {
    reCall = false;
    ActionEvent::reset();
    // After the base reset, which would leave false: a reset brings back the scene's direction.
    isUseCheck = rememberKinematicOn;
}

void ActionRigidKinematicOn::describe(engine::Describer<ActionRigidKinematicOn>& d) {
    d.base<ActionEvent>();
    d.field("rigidbodys", &ActionRigidKinematicOn::rigidbodys);
    d.state("rememberKinematicOn", &ActionRigidKinematicOn::rememberKinematicOn);
}
QMR_REGISTER(ActionRigidKinematicOn);

void ActionSendForce::awake() {
    if (!_Tran) _Tran = &transform();
    // Adds the found bodies behind the listed ones without comparing them, so a body present in
    // both is pushed twice.
    if (isChildAdd)
        for (engine::Rigidbody* body : gameObject().getComponentsInChildren<engine::Rigidbody>())
            list.emplace_back(body);
}

// A null target makes _Tran the centre of the push.
void ActionSendForce::action() { actionTarget(nullptr); }

void ActionSendForce::actionTarget(engine::Transform* target) {
    // A transform handed in is the centre for this call only; _Tran is not changed. If _Tran has
    // gone, the node's own transform stands in.
    const engine::Transform* source = target ? target : _Tran.get();
    if (!source) source = &transform();
    engine::Random& random = engine::Engine::current().random();
    // A copy: unparenting a body changes no list, but a body's end may.
    const std::vector<engine::Ref<engine::Rigidbody>> bodies = list;
    for (const engine::Ref<engine::Rigidbody>& body : bodies) {
        // Inactive bodies are passed over, not removed, so a later use can still reach them.
        if (!body || !body->gameObject().activeInHierarchy()) continue;
        // Cleared before the push, because a kinematic body does not respond to forces. It happens
        // for a force of zero too, which then just releases the body.
        body->isKinematic = false;
        if (force > 0) {
            // Points from the source to the body with length force, whatever the distance. A
            // source at the origin, a body at (0, 0, 4) and force 10 give (0, 0, 10).
            body->AddForce((body->transform().position() - source->position()).normalized() * force);
            // Each axis -1, 0 or 1, so the spin may go either way about any axis.
            const engine::Vector3 axis(static_cast<float>(random.range(-1, 2)), static_cast<float>(random.range(-1, 2)),
                                       static_cast<float>(random.range(-1, 2)));
            // A mass of zero or less is replaced by a tiny one to keep the division valid. Force
            // 10 on mass 2 gives a torque of length 5.
            const float mass = body->mass > 0 ? body->mass : 1e-7f;
            // All three axes may come out 0; there is then no direction to normalize and the body
            // gets no spin.
            if (axis.sqrMagnitude() > 0) body->AddTorque(axis.normalized() * (force / mass));
        }
        // Applies whether or not a force was given. The body stays in list after leaving its
        // parent.
        if (isParentNull) body->transform().setParent(nullptr, true);
    }
    actionBase();
}

void ActionSendForce::describe(engine::Describer<ActionSendForce>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionSendForce::list);
    d.field("isChildAdd", &ActionSendForce::isChildAdd);
    d.field("isParentNull", &ActionSendForce::isParentNull);
    d.field("force", &ActionSendForce::force);
    d.field("_Tran", &ActionSendForce::_Tran);
}
QMR_REGISTER(ActionSendForce);

// ---- speeds ----

void ActionSetSpeed::action() { actionTarget(targetTran.get()); }

void ActionSetSpeed::actionTarget(engine::Transform* target) {
    // A null target and an object without an ISpeedChanger are passed over silently; the chain
    // goes on either way.
    if (ISpeedChanger* changer = target ? target->gameObject().getComponent<ISpeedChanger>() : nullptr) {
        // isSet makes speed the new value; otherwise it is a step added to the present one.
        if (isSet) changer->speedSet(speed);
        else changer->speedAdd(speed);
    }
    actionBase();
}

void ActionSetSpeed::describe(engine::Describer<ActionSetSpeed>& d) {
    d.base<ActionEvent>();
    d.field("speed", &ActionSetSpeed::speed);
    d.field("isSet", &ActionSetSpeed::isSet);
    d.field("targetTran", &ActionSetSpeed::targetTran);
}
QMR_REGISTER(ActionSetSpeed);

void ActionSetTimeScale::action() {
    float scale = scaleTime;
    // Negative scales become 0, so -0.5 pauses the game instead of reaching the engine.
    if (scale < 0) {
        engine::log::error("{}: ActionSetTimeScale refuses the negative time scale {}; time stands still instead", name(),
                           scale);
        scale = 0;
    }
    // Acts on the whole engine, not on one object. The former scale is not kept here, so returning
    // to it takes another node with that value.
    engine::Engine::current().time().setTimeScale(scale);
    actionBase();
}

void ActionSetTimeScale::describe(engine::Describer<ActionSetTimeScale>& d) {
    d.base<ActionEvent>();
    d.field("scaleTime", &ActionSetTimeScale::scaleTime);
}
QMR_REGISTER(ActionSetTimeScale);

} // namespace qmr
