/*
 * Answers bodies that enter, strike or leave a child trigger by handing out catches, breaking
 * fractured objects or shutting a gate. The two breaking kinds share breakApart, which blasts from
 * the struck box's position, and they switch that box off after the break. The gate stores who
 * passed before it runs its action, so the action can already ask for that player. A missing
 * fracture or body is logged, and a missing action is skipped.
 */
#include "gimmicks/EventTriggerCatch.h"

#include "core/Transform.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/Fracture.h"
#include "physics/Rigidbody.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

namespace qmr {

namespace {

/// What a breaking trigger does to a fractured object: wake it, let it stand on its own, blow it up.
void breakApart(engine::FracturedObject& fracture, engine::Vector3 at) {
    fracture.gameObject().setActive(true);
    // Leaves its parent before the callers switch the box off, so a fracture nested under that box
    // does not vanish with it.
    fracture.transform().setParent(nullptr, true);
    fracture.explode(at, 10);
}

} // namespace

void TargetFratured::describe(engine::Describer<TargetFratured>& d) {
    d.field("target", &TargetFratured::target);
    d.field("eyeItem", &TargetFratured::eyeItem);
    d.field("fracture", &TargetFratured::fracture);
    d.field("changeAngle", &TargetFratured::changeAngle);
    d.field("changePos", &TargetFratured::changePos);
}

// ---- EventTriggerTrap ----

void EventTriggerTrap::awake() {
    EventTrigger::awake();
    _transfrom = &transform();
}

void EventTriggerTrap::onTriggerEnter(engine::Collider& other) {
    if (isTapMarker(other)) return;
    engine::GameObject& entrant = other.gameObject();
    // Receivers are served whatever the entrant's tag; overAction below is kept for the player and
    // runs after the catches.
    for (TrapCatch* receiver : entrant.getComponents<TrapCatch>()) receiver->trapCatchAction(useType, _transfrom.get());
    if (entrant.compareTag("PLAYER"))
        if (ActionEvent* a = overAction.get()) a->action();
}

void EventTriggerTrap::describe(engine::Describer<EventTriggerTrap>& d) {
    d.base<EventTrigger>();
    d.field("overAction", &EventTriggerTrap::overAction);
    d.state("_transfrom", &EventTriggerTrap::_transfrom);
    d.field("useType", &EventTriggerTrap::useType);
}
QMR_REGISTER(EventTriggerTrap);

// ---- EventTriggerTrigger ----

void EventTriggerTrigger::onTriggerEnter(engine::Collider& other) {
    if (isTapMarker(other) || !other.gameObject().compareTag("MOVEGIMMICK")) return;
    engine::log::info("무브기믹이 들어왔습니다.");
    engine::Transform* box = &other.transform();
    // There is no early exit: a box named in rows 0 and 2 breaks both. A box named in no row
    // breaks nothing but still reaches the action after the loop.
    for (size_t i = 0; i < target.size(); ++i) {
        const TargetFratured& row = target[i];
        if (row.target.get() != box) continue;
        engine::log::info("타겟 들어옴");
        if (engine::FracturedObject* f = row.fracture.get()) breakApart(*f, box->position());
        else engine::log::error("{}: EventTriggerTrigger.target[{}].fracture is not set; nothing breaks", name(), i);
        if (engine::Transform* item = row.eyeItem.get()) {
            item->setParent(nullptr, true);
            item->setEulerAngles(row.changeAngle);
            // The offset counts from this trigger, not from the box: a trigger at (2, 0, 5) with
            // changePos (0, 1, 0) puts the item at (2, 1, 5).
            if (row.changePos != engine::Vector3{}) item->setPosition(transform().position() + row.changePos);
            item->gameObject().setActive(true);
        }
        // Comes after the item has left its parent and the box position has been read; an item
        // still nested under the box would be hidden with it.
        box->gameObject().setActive(false);
    }
    if (ActionEvent* a = action.get()) a->action();
}

void EventTriggerTrigger::describe(engine::Describer<EventTriggerTrigger>& d) {
    d.base<EventTrigger>();
    d.field("target", &EventTriggerTrigger::target);
    d.field("action", &EventTriggerTrigger::action);
}
QMR_REGISTER(EventTriggerTrigger);

// ---- EventTriggerCollision ----

void EventTriggerCollision::onCollisionEnter(engine::Collision& collision) {
    engine::Transform* hit = &collision.transform();
    // Compares identity, not tag, so other bodies may strike without effect. An unset target is
    // null and matches nothing.
    if (hit != target.get()) return;
    engine::log::info("타겟 들어옴");
    if (engine::FracturedObject* f = target2.get()) {
        engine::log::info("타겟 떨어짐{}", f->name());
        breakApart(*f, hit->position());
    } else {
        engine::log::error("{}: EventTriggerCollision.target2 is not set; nothing breaks", name());
    }
    hit->gameObject().setActive(false);
}

void EventTriggerCollision::describe(engine::Describer<EventTriggerCollision>& d) {
    d.base<EventTrigger>();
    d.field("target", &EventTriggerCollision::target);
    d.field("target2", &EventTriggerCollision::target2);
}
QMR_REGISTER(EventTriggerCollision);

// ---- EventTriggerGate ----

void EventTriggerGate::start() {
    EventTrigger::start();
    // isDoor is the working flag that an exit clears, while setDoorIs keeps the configured value
    // for resetTrigger to restore. With setDoorIs false, exits are ignored.
    isDoor = setDoorIs;
}

void EventTriggerGate::onTriggerExit(engine::Collider& other) {
    if (isTapMarker(other) || !isDoor || !other.gameObject().compareTag("PLAYER")) return;
    player = &other.gameObject();
    if (stage == StageState::playerDragReset) engine::log::info("플레이어 애니메이션 재생");
    if (engine::Collider* own = getComponent<engine::Collider>()) own->setEnabled(false);
    // Cleared before the action runs, so a further exit caused by the action finds the gate
    // already shut.
    isDoor = false;
    if (ActionEvent* a = action.get()) a->action();
}

// Passing any other transform is logged and gets null. The answer is also null while nobody has
// passed.
engine::Transform* EventTriggerGate::getPlayerTrans(engine::Transform* trans) {
    if (trans != &transform()) {
        engine::log::info("해당 이벤트 기믹에서 요청한것이 아님");
        return nullptr;
    }
    engine::GameObject* p = player.get();
    return p ? &p->transform() : nullptr;
}

// Follows the same ownership test as getPlayerTrans but refuses silently; null can also mean that
// the passed object has no PlayerCtrl.
PlayerCtrl* EventTriggerGate::getPlayerCtrl(engine::Transform* trans) {
    engine::GameObject* p = player.get();
    return trans == &transform() && p ? p->getComponent<PlayerCtrl>() : nullptr;
}

// Needs an earlier pass through the gate, because the body is looked up on the stored player.
void EventTriggerGate::playerDragReset() {
    engine::GameObject* p = player.get();
    engine::Rigidbody* body = p ? p->getComponent<engine::Rigidbody>() : nullptr;
    if (!body) {
        engine::log::error("{}: EventTriggerGate has no passed player with a Rigidbody; the drag stays", name());
        return;
    }
    body->drag = 0;
}

void EventTriggerGate::describe(engine::Describer<EventTriggerGate>& d) {
    d.base<EventTrigger>();
    d.state("player", &EventTriggerGate::player);
    d.field("setDoorIs", &EventTriggerGate::setDoorIs);
    d.state("isDoor", &EventTriggerGate::isDoor);
    d.field("stage", &EventTriggerGate::stage);
    d.field("action", &EventTriggerGate::action);
    d.method("playerDragReset", &EventTriggerGate::playerDragReset);
}
QMR_REGISTER(EventTriggerGate);

} // namespace qmr
