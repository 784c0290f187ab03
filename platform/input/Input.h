#pragma once
// Input: the pointer (touch or mouse), keys by name ("back" is the hardware back key), joypad axes
// and buttons by name ("moveX", "moveY"; "BtnA", "BtnB", "BtnC", "BtnD", "BtnMenu"), and the
// playback of an input script.
//
// Input arrives through the feeding calls (tests, the runner, a script). Fed events wait in a queue
// and are applied in the next frame's input phase, so code reading in update sees a press as down in
// exactly one frame, and a press and release fed for the same frame are both seen (a tap). The
// readings describe the current frame and stay as they are until the next input phase.
//
// Pointers carry an id (a finger or a mouse button; 0 is the primary pointer). The pointer readings
// (pointerDown, pointerHeld, pointerUp, pointerPosition) describe the primary pointer; every
// pointer's presses, moves and releases of the frame are also kept in order in pointerEvents(),
// for consumers that must see each of them (the interface event system).
//
// Each engine has one, made on first use: Input::current() (or engine.service<Input>()).
#include "core/Engine.h"
#include "input/InputScript.h"
#include "math/Vector.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One pointer press, move or release of a frame.
struct PointerEvent {
    enum class Kind : uint8_t { down, move, up };
    Kind kind = Kind::down;
    int pointerId = 0;
    /// Pixels from the bottom left.
    Vector2 position;
    bool operator==(const PointerEvent&) const = default;
};

class Input;

/// A joypad player: the pad's axes and buttons read through the input they come from. The one
/// player there is, "Player0", reads the same axes and buttons as Input itself.
class JoypadPlayer {
public:
    explicit JoypadPlayer(const Input& input) : input_(input) {}
    static constexpr std::string_view defaultName = "Player0";
    std::string_view name() const { return defaultName; }
    /// The axis's last value, 0 when never set.
    float getAxis(std::string_view axis) const;
    /// Pressed in this frame.
    bool getButtonDown(std::string_view button) const;

private:
    const Input& input_;
};

class Input final : public EngineModule, public EngineService {
public:
    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The input of the engine alive now (made on first use); tryCurrent is null without an engine.
    static Input& current();
    static Input* tryCurrent();

    // ---- feeding: queued, applied at the next input phase ----
    /// Pointer `pointerId` pressed, moved or released at (x, y) pixels from the bottom left.
    void pointerDown(float x, float y, int pointerId = 0);
    void pointerMove(float x, float y, int pointerId = 0);
    void pointerUp(float x, float y, int pointerId = 0);
    /// One key stroke. In its frame the key reads down, held and up.
    void keyPress(std::string name);
    /// An axis value, kept until it is set again.
    void setAxis(std::string name, float value);
    /// One button stroke. In its frame the button reads pressed and held.
    void buttonPress(std::string name);
    /// Plays `script` on the engine's unscaled clock (seconds since it started): each event is
    /// applied in the first frame whose unscaled time, after the frame's clock advance, reaches
    /// the event's time; events already due apply in the next frame. Application events go to
    /// Engine::applicationPause / applicationFocus / applicationQuit; after quit the rest is
    /// dropped. Replaces a script still playing.
    void play(InputScript script);
    /// True while a played script has events left.
    bool playing() const { return nextEvent_ < script_.size(); }

    // ---- reading: the state of the current frame ----
    /// Every pointer's presses, moves and releases applied in this frame's input phase, in the
    /// order they were fed or scripted. The view stays valid until the next input phase.
    const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
    /// Pixels from the bottom left; where the primary pointer was last pressed, moved or released.
    Vector2 pointerPosition() const { return pointerPosition_; }
    /// Pressed in this frame.
    bool pointerDown() const { return pointerDown_; }
    /// Down after this frame's events, or pressed in this frame (so a tap reads down, held and up).
    bool pointerHeld() const { return pointerHeld_ || pointerDown_; }
    /// Released in this frame.
    bool pointerUp() const { return pointerUp_; }
    /// Keys come only as whole strokes, so a key reads down, held and up in the frame of its press.
    bool keyDown(std::string_view name) const { return keysPressed_.contains(name); }
    bool key(std::string_view name) const { return keysPressed_.contains(name); }
    bool keyUp(std::string_view name) const { return keysPressed_.contains(name); }
    /// The last value set, 0 for an axis never set.
    float axis(std::string_view name) const;
    /// Buttons, like keys, come as whole strokes: pressed and held in the frame of the press.
    bool buttonDown(std::string_view name) const { return buttonsPressed_.contains(name); }
    bool button(std::string_view name) const { return buttonsPressed_.contains(name); }

    /// The joypad player of that name, or null: only "Player0" exists.
    const JoypadPlayer* joypadPlayer(std::string_view name) const {
        return name == JoypadPlayer::defaultName ? &player0_ : nullptr;
    }

    /// Frame phase 3: applies the queued events, then the script's events that are due.
    void sampleInput() override;

private:
    /// Applies one event; false when it ended the run (quit).
    bool apply(const InputEvent& event);
    void applyPointer(PointerEvent::Kind kind, const InputEvent& event);

    std::vector<InputEvent> queue_;
    std::vector<PointerEvent> pointerEvents_;  // this frame
    std::vector<InputEvent> script_;
    size_t nextEvent_ = 0;

    Vector2 pointerPosition_;
    bool pointerHeld_ = false;
    bool pointerDown_ = false;
    bool pointerUp_ = false;
    std::set<std::string, std::less<>> keysPressed_;     // this frame
    std::set<std::string, std::less<>> buttonsPressed_;  // this frame
    std::map<std::string, float, std::less<>> axes_;
    JoypadPlayer player0_{*this};
};

} // namespace engine
