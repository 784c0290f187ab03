/*
 * Passes trigger contacts on to registered callbacks, leaving out the tap marker.
 * TriggerEventAction sends each contact through runChannel together with the matching callback,
 * while the pass-through kinds call report() directly.
 */
#include "gimmicks/TriggerEvent.h"

#include "physics/Collider.h"
#include "reflect/Describer.h"

namespace qmr {

// ---- TriggerEventBase ----

void TriggerEventBase::setTriggerESE(Callback enter, Callback stay, Callback exit) {
    visibleEnter = std::move(enter);
    visibleStay = std::move(stay);
    visibleExit = std::move(exit);
}

// ---- TriggerEventAction ----

TriggerEventAction::TriggerEventAction() { exitCountNeedsAction = true; }

// Hands the receivers the shared list itself through sharedInTarget(); empty entries of sendList
// are skipped.
void TriggerEventAction::start() {
    for (const engine::Ref<TriggerSendInTarget>& receiver : sendList) {
        if (TriggerSendInTarget* r = receiver.get()) r->setInTarget(sharedInTarget());
    }
}

void TriggerEventAction::onTriggerEnter(engine::Collider& other) {
    // The callback goes in by address, so one replaced through setTriggerESE is the one used at
    // the next contact.
    if (!isTapMarker(other)) runChannel(TriggerChannel::enter, *this, other.gameObject().transform(), &visibleEnter);
}

void TriggerEventAction::onTriggerStay(engine::Collider& other) {
    if (!isTapMarker(other)) runChannel(TriggerChannel::stay, *this, other.gameObject().transform(), &visibleStay);
}

void TriggerEventAction::onTriggerExit(engine::Collider& other) {
    if (!isTapMarker(other)) runChannel(TriggerChannel::exit, *this, other.gameObject().transform(), &visibleExit);
}

engine::Transform* TriggerEventAction::getPlayerTrans(engine::Transform*) { return firstTargetForPlayer(); }

// ---- pass-through sensors ----

void TriggerEventBase::report(const Callback& callback, engine::Collider& other) {
    // An unset callback has to be caught here, because calling an empty std::function throws.
    if (isTapMarker(other) || !callback) return;
    const Callback call = callback;  // a copy: the callback may replace the callbacks
    call(&other.gameObject().transform());
}

// ---- descriptions ----

void TriggerEventBase::describe(engine::Describer<TriggerEventBase>&) {}
QMR_REGISTER(TriggerEventBase);

// The callbacks are not described, so they have to be set from code.
void TriggerEventAction::describe(engine::Describer<TriggerEventAction>& d) {
    d.base<TriggerEventBase>();
    describeChannels(d);
    d.field("sendList", &TriggerEventAction::sendList);
}
QMR_REGISTER(TriggerEventAction);

void TriggerEventSendTarget::describe(engine::Describer<TriggerEventSendTarget>& d) { d.base<TriggerEventBase>(); }
QMR_REGISTER(TriggerEventSendTarget);

void TriggerEventSendTrans::describe(engine::Describer<TriggerEventSendTrans>& d) { d.base<TriggerEventBase>(); }
QMR_REGISTER(TriggerEventSendTrans);

} // namespace qmr
