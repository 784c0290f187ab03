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

// MovePoint has no hand-over, pad-marker or outline step to call: these find the hub, answer
// "not taken" and change nothing.
bool onGimmic(const engine::Component& caller, engine::Transform*, const std::string&) {
    hubFor(caller);
    return false;
}

void joyCheckState(const engine::Component& caller, engine::Transform*) { hubFor(caller); }

void outLineOff(const engine::Component& caller) { hubFor(caller); }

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
