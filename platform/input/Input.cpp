#include "input/Input.h"

#include <cassert>

namespace engine {
namespace {

InputEvent fed(InputEvent::Kind kind, float x = 0, float y = 0, std::string name = {}, float value = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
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

void Input::pointerDown(float x, float y) { queue_.push_back(fed(InputEvent::Kind::pointerDown, x, y)); }
void Input::pointerMove(float x, float y) { queue_.push_back(fed(InputEvent::Kind::pointerMove, x, y)); }
void Input::pointerUp(float x, float y) { queue_.push_back(fed(InputEvent::Kind::pointerUp, x, y)); }
void Input::keyPress(std::string name) { queue_.push_back(fed(InputEvent::Kind::key, 0, 0, std::move(name))); }
void Input::setAxis(std::string name, float value) {
    queue_.push_back(fed(InputEvent::Kind::axis, 0, 0, std::move(name), value));
}
void Input::buttonPress(std::string name) { queue_.push_back(fed(InputEvent::Kind::button, 0, 0, std::move(name))); }

void Input::play(InputScript script) {
    script_ = script.events();
    nextEvent_ = 0;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::sampleInput() {
    pointerDown_ = false;
    pointerUp_ = false;
    keysPressed_.clear();
    buttonsPressed_.clear();

    // Events fed while these are applied (by a behaviour's application call) wait for the next frame.
    std::vector<InputEvent> batch;
    batch.swap(queue_);
    for (const InputEvent& e : batch) apply(e);

    // Script times are decimal text: a frame that lands a hair short of one still takes it.
    const double now = Engine::current().time().unscaledTime();
    while (nextEvent_ < script_.size() && reached(now, script_[nextEvent_].time))
        if (!apply(script_[nextEvent_++])) nextEvent_ = script_.size();
}

bool Input::apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::pointerDown:
        pointerPosition_ = {e.x, e.y};
        pointerDown_ = true;
        pointerHeld_ = true;
        break;
    case Kind::pointerMove: pointerPosition_ = {e.x, e.y}; break;
    case Kind::pointerUp:
        pointerPosition_ = {e.x, e.y};
        pointerUp_ = true;
        pointerHeld_ = false;
        break;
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
