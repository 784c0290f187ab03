#pragma once
// What gimmicks and selectable objects ask of the scene's input hub, in one place. Each call
// finds the hub itself and skips, with an error naming the caller, when the scene has none.
#include "player/MoveStates.h"

#include <string>

namespace engine {
class Component;
class Transform;
}

namespace qmr::hub {

/// Asks the hub to hand control to the gimmick at `gimmick` in the state named `state`; answers
/// whether the hub took it.
bool onGimmic(const engine::Component& caller, engine::Transform* gimmick, const std::string& state);
/// The pad marker jumps to `target` and the hub treats it as tapped.
void joyCheckState(const engine::Component& caller, engine::Transform* target);
void joyMoveLockOn(const engine::Component& caller);
void joyMoveLockOff(const engine::Component& caller);
void followObjStop(const engine::Component& caller, bool moveCheckReset);
void inputLockOn(const engine::Component& caller);
void inputLockOff(const engine::Component& caller);
/// Clears the tap outlines.
void outLineOff(const engine::Component& caller);

} // namespace qmr::hub
