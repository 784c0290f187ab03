/*
 * Ties each trigger to the gimmick at or above it on creation, and holds the shared test that
 * keeps the tap marker out of trigger handlers. The box kind adds its collider lookup to that
 * step. Its flag is raised by resetTrigger and dropped by closeTrigger or the player's exit.
 */
#include "gimmicks/EventTrigger.h"

#include "gimmicks/EventObject.h"
#include "physics/Collider.h"
#include "reflect/Describer.h"

namespace qmr {

bool isTapMarker(const engine::Collider& entrant) { return entrant.gameObject().compareTag("MovePoint"); }

void EventTrigger::awake() {
    parentEventObj = gameObject().getComponentInParent<EventObject>();
    noneParent = !parentEventObj;
}

void EventTrigger::describe(engine::Describer<EventTrigger>& d) {
    d.base<GameObjectParent>();
    d.state("parentEventObj", &EventTrigger::parentEventObj);
    d.state("noneParent", &EventTrigger::noneParent);
    d.method("resetTrigger", &EventTrigger::resetTrigger);
    d.method("closeTrigger", &EventTrigger::closeTrigger);
}
QMR_REGISTER(EventTrigger);

// ---- EventTriggerBox ----

void EventTriggerBox::awake() {
    // This override replaces the base step, so without the call parentEventObj would stay unset
    // and noneParent false.
    EventTrigger::awake();
    collider = getComponent<engine::BoxCollider>();
}

void EventTriggerBox::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("PLAYER")) isTrigger = false;
}

void EventTriggerBox::describe(engine::Describer<EventTriggerBox>& d) {
    d.base<EventTrigger>();
    d.field("isTrigger", &EventTriggerBox::isTrigger);
    d.field("maxRange", &EventTriggerBox::maxRange);
    d.field("isDebug", &EventTriggerBox::isDebug);
    d.state("collider", &EventTriggerBox::collider);
}
QMR_REGISTER(EventTriggerBox);

} // namespace qmr
