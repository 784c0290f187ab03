/*
 * Forwards requests to the MovePoint found through its static instens, looked up afresh on every
 * call so no caller has to keep a pointer to it. onGimmic also reads the hub's state back to learn
 * the outcome, and the joystick lock pair sets a flag directly.
 */
#include "gimmicks/HubCalls.h"

#include "core/Component.h"
#include "log/Log.h"
#include "player/MovePoint.h"

namespace qmr::hub {

namespace {
MovePoint* hubFor(const engine::Component& caller) {
    MovePoint* hub = MovePoint::instens.get();
    if (!hub) engine::log::error("{}: the scene has no MovePoint; the call to it is skipped", caller.name());
    return hub;
}
} // namespace

bool onGimmic(const engine::Component& caller, engine::Transform* gimmick, const std::string& state) {
    MovePoint* hub = hubFor(caller);
    if (!hub) return false;
    hub->onGimmic(gimmick, state);
    const PointState now = hub->pointState;
    // Indexes the name table by the enum's value, so PointState entries must be listed in value
    // order from zero without gaps. A hub already in the named state also answers true.
    return enumEntries(now)[static_cast<int>(now)].name == state;
}

void joyCheckState(const engine::Component& caller, engine::Transform* target) {
    if (MovePoint* hub = hubFor(caller)) hub->joyCheckState(target);
}

void outLineOff(const engine::Component& caller) {
    if (MovePoint* hub = hubFor(caller)) hub->outLineOff();
}

void joyMoveLockOn(const engine::Component& caller) {
    if (MovePoint* hub = hubFor(caller)) hub->isJoyMoveLock = true;
}

void joyMoveLockOff(const engine::Component& caller) {
    if (MovePoint* hub = hubFor(caller)) hub->isJoyMoveLock = false;
}

void followObjStop(const engine::Component& caller, bool moveCheckReset) {
    if (MovePoint* hub = hubFor(caller)) hub->followObjStop(moveCheckReset);
}

void inputLockOn(const engine::Component& caller) {
    if (MovePoint* hub = hubFor(caller)) hub->inputLockOn();
}

void inputLockOff(const engine::Component& caller) {
    if (MovePoint* hub = hubFor(caller)) hub->inputLockOff();
}

} // namespace qmr::hub
