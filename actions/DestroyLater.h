#pragma once
// Destruction of a scene object after a delay, kept by the engine rather than by the asking
// component: the request holds when the asker is deactivated or destroyed in the meantime.
namespace engine {
class GameObject;
}

namespace qmr {

/// Destroys `object` at the end of the first frame in which `seconds` of scaled time have passed
/// (frozen while time is stopped); 0 or less destroys it at the end of this frame. An object
/// destroyed by other means before then is skipped. Needs a running engine.
void destroyAfter(engine::GameObject& object, float seconds);

} // namespace qmr
