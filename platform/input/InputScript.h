#pragma once
// Input scripts: recorded input for tests and the runner, one event a line.
//
//   0.50 down 800 450        # pointer pressed at pixel (800, 450)
//   0.60 move 820 450        # pointer moved
//   0.70 up 820 450          # pointer released
//   1.00 key back            # a key press: back, or a key name
//   1.20 axis moveX 1.0      # a joypad axis value, held until changed
//   1.30 button BtnA         # a joypad button press
//   2.00 focus off           # application events: pause, resume, focus on|off, quit
//
// Axis and button lines feed the joypad player "Player0" (axes "moveX", "moveY"; buttons "BtnA",
// "BtnB", "BtnC", "BtnD", "BtnMenu"); a button reads pressed in the frame its line lands.
//
// Times are unscaled seconds of the run's clock and never go backwards. `#` starts a comment;
// blank lines are allowed. Numbers use '.' as the decimal point whatever the locale.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One line of an input script.
struct InputEvent {
    enum class Kind : uint8_t { pointerDown, pointerMove, pointerUp, key, axis, button, pause, resume, focus, quit };
    double time = 0;        // unscaled seconds
    Kind kind = Kind::key;
    float x = 0;            // pointer events: pixels from the bottom left
    float y = 0;
    int pointerId = 0;      // pointer events: which finger or button; 0 is the primary pointer
    std::string name;       // key, axis or button name
    float value = 0;        // axis value
    bool on = false;        // focus on or off
    int line = 0;           // 1-based line in the script
};

class InputScript {
public:
    /// Parses a whole script. Every bad line adds one error "<file>:<line>: <what is wrong>";
    /// the result is empty when there is any.
    static std::optional<InputScript> parse(std::string_view text, std::string_view fileName,
                                            std::vector<std::string>& errors);
    /// Reads and parses the file; a file that cannot be read (missing, a folder, a pipe or a
    /// device, larger than maxFileBytes) is one error naming it and why.
    static std::optional<InputScript> load(const std::filesystem::path& file, std::vector<std::string>& errors);

    /// Events in script order (times never decrease).
    const std::vector<InputEvent>& events() const { return events_; }

private:
    std::vector<InputEvent> events_;
};

} // namespace engine
