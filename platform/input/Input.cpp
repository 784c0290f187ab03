/*
 * Turns fed and scripted events into readings that hold for one frame. The feeding calls only
 * append to the queue; sampleInput clears the last frame's marks, applies the queue, then the
 * script events that are due. Both go through apply, which records pointers, keys, buttons and
 * axes here and passes application events to the engine.
 */
#include "input/Input.h"

#include <cassert>

namespace engine {
namespace {

InputEvent fed(InputEvent::Kind kind, float x = 0, float y = 0, std::string name = {}, float value = 0,
               int pointerId = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.pointerId = pointerId;
    e.name = std::move(name);
    e.value = value;
    return e;
}

} // namespace

Input::Input() : EngineModule(ModuleRank::input) {}
Input::~Input() = default;

Input& Input::current() { return Engine::current().service<Input>(); }

Input* Input::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<Input>() : nullptr;
}

void Input::pointerDown(float x, float y, int pointerId) {
    queue_.push_back(fed(InputEvent::Kind::pointerDown, x, y, {}, 0, pointerId));
}
void Input::pointerMove(float x, float y, int pointerId) {
    queue_.push_back(fed(InputEvent::Kind::pointerMove, x, y, {}, 0, pointerId));
}
void Input::pointerUp(float x, float y, int pointerId) {
    queue_.push_back(fed(InputEvent::Kind::pointerUp, x, y, {}, 0, pointerId));
}
void Input::keyPress(std::string name) { queue_.push_back(fed(InputEvent::Kind::key, 0, 0, std::move(name))); }
void Input::setAxis(std::string name, float value) {
    queue_.push_back(fed(InputEvent::Kind::axis, 0, 0, std::move(name), value));
}
void Input::buttonPress(std::string name) { queue_.push_back(fed(InputEvent::Kind::button, 0, 0, std::move(name))); }

// Only the script is replaced: axis values and a held pointer carry over from before.
void Input::play(InputScript script) {
    script_ = script.events();
    nextEvent_ = 0;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

float JoypadPlayer::getAxis(std::string_view axis) const { return input_.axis(axis); }
bool JoypadPlayer::getButtonDown(std::string_view button) const { return input_.buttonDown(button); }

// Clears just what belongs to one frame. The held flag, the pointer position and the axes last
// until an event changes them.
void Input::sampleInput() {
    pointerDown_ = false;
    pointerUp_ = false;
    pointerEvents_.clear();
    keysPressed_.clear();
    buttonsPressed_.clear();

    // Events fed while these are applied (by a behaviour's application call) wait for the next frame.
    std::vector<InputEvent> batch;
    // Swapping also keeps the loop valid, since a push into the vector being walked could move its
    // elements.
    batch.swap(queue_);
    // The result can be ignored: no feeding call queues a quit.
    for (const InputEvent& e : batch) apply(e);

    // Script times are decimal text: a frame that lands a hair short of one still takes it.
    const double now = Engine::current().time().unscaledTime();
    // With events at 0.50 and 0.51, a frame at 0.48 takes neither and one at 0.52 takes both, in
    // order. The index moves on before the event is applied, so a play() made during that call
    // starts its script at the first event. Quit moves it to the end, which also turns playing()
    // false.
    while (nextEvent_ < script_.size() && reached(now, script_[nextEvent_].time))
        if (!apply(script_[nextEvent_++])) nextEvent_ = script_.size();
}

void Input::applyPointer(PointerEvent::Kind kind, const InputEvent& e) {
    pointerEvents_.push_back({kind, e.pointerId, {e.x, e.y}});
    // Other pointers show up only in the event list and leave the primary readings alone.
    if (e.pointerId != 0) return;
    pointerPosition_ = {e.x, e.y};
    if (kind == PointerEvent::Kind::down) {
        pointerDown_ = true;
        // A press and release in one frame end with this false but pointerDown_ true, which is why
        // pointerHeld() tests both.
        pointerHeld_ = true;
    } else if (kind == PointerEvent::Kind::up) {
        pointerUp_ = true;
        pointerHeld_ = false;
    }
}

bool Input::apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::pointerDown: applyPointer(PointerEvent::Kind::down, e); break;
    case Kind::pointerMove: applyPointer(PointerEvent::Kind::move, e); break;
    case Kind::pointerUp: applyPointer(PointerEvent::Kind::up, e); break;
    // A set, so two strokes of one key in a frame read as one.
    case Kind::key: keysPressed_.insert(e.name); break;
    case Kind::axis: axes_[e.name] = e.value; break;
    case Kind::button: buttonsPressed_.insert(e.name); break;
    case Kind::pause: Engine::current().applicationPause(true); break;
    case Kind::resume: Engine::current().applicationPause(false); break;
    case Kind::focus: Engine::current().applicationFocus(e.on); break;
    case Kind::quit: Engine::current().applicationQuit(); return false;
    }
    return true;
}

} // namespace engine
