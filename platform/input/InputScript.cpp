/*
 * Turns the text of an input script into a list of events in time order. load reads the file and
 * hands its text to parse, which cuts it into lines, drops comments, checks each time and leaves
 * the rest of the line to parseEvent. A bad line is reported and skipped so that later ones are
 * still checked, but a single one makes the whole result empty.
 */
#include "input/InputScript.h"

#include "core/TextFile.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine {
namespace {

// The words are views into the caller's text and must not outlive it.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    // Counting '\r' as space lets files with CRLF line ends read the same.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !space(line[i])) ++i;
        // Spaces at the end of a line leave start at the end, and this keeps them from adding an
        // empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// from_chars ignores the locale, so "0.5" reads the same everywhere; the whole word must be the number.
template <class T> std::optional<T> number(std::string_view word) {
    T value{};
    const char* end = word.data() + word.size();
    auto [stop, ec] = std::from_chars(word.data(), end, value);
    // "1.5x" fails because reading stops at the x, "1e99" is out of range for a float, and "inf"
    // is read but is not finite.
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

/// Reads one line into `event`; returns the error text, or "" when the line is good.
std::string parseEvent(const std::vector<std::string_view>& w, InputEvent& event) {
    // The caller must pass at least two words: the time is w[0] and the verb w[1]. For "0.50 down
    // 800 450" that leaves args at 2.
    const std::string_view verb = w[1];
    const size_t args = w.size() - 2;
    auto expect = [&](size_t count, std::string_view usage) -> std::string {
        if (args == count) return {};
        return fmt::format("'{}' expects {}", verb, usage);
    };
    using Kind = InputEvent::Kind;
    if (verb == "down" || verb == "move" || verb == "up") {
        // The count is checked before w[2] and w[3] are touched, as they may not exist.
        if (auto e = expect(2, "X and Y in pixels"); !e.empty()) return e;
        for (size_t i = 2; i < 4; ++i)
            if (!number<float>(w[i])) return fmt::format("'{}' is not a number", w[i]);
        event.kind = verb == "down" ? Kind::pointerDown : verb == "move" ? Kind::pointerMove : Kind::pointerUp;
        // The loop above has already read both words as numbers, so neither result is empty here.
        event.x = *number<float>(w[2]);
        event.y = *number<float>(w[3]);
        return {};
    }
    if (verb == "key" || verb == "button") {
        if (auto e = expect(1, verb == "key" ? "one key name" : "one button name"); !e.empty()) return e;
        event.kind = verb == "key" ? Kind::key : Kind::button;
        event.name = std::string(w[2]);
        return {};
    }
    if (verb == "axis") {
        if (auto e = expect(2, "an axis name and a value"); !e.empty()) return e;
        const std::optional<float> value = number<float>(w[3]);
        if (!value) return fmt::format("'{}' is not a number", w[3]);
        event.kind = Kind::axis;
        event.name = std::string(w[2]);
        event.value = *value;
        return {};
    }
    if (verb == "focus") {
        // The count comes first in the test, so w[2] is read only when it is there.
        if (args != 1 || (w[2] != "on" && w[2] != "off")) return "'focus' expects on or off";
        event.kind = Kind::focus;
        event.on = w[2] == "on";
        return {};
    }
    if (verb == "pause" || verb == "resume" || verb == "quit") {
        if (auto e = expect(0, "nothing after it"); !e.empty()) return e;
        event.kind = verb == "pause" ? Kind::pause : verb == "resume" ? Kind::resume : Kind::quit;
        return {};
    }
    return fmt::format("unknown event '{}' (expected down, move, up, key, axis, button, pause, resume, focus or quit)",
                       verb);
}

} // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view fileName,
                                              std::vector<std::string>& errors) {
    InputScript script;
    bool ok = true;
    double lastTime = 0;
    std::string_view lastTimeText;
    int lineNumber = 0;
    size_t pos = 0;
    // The end position counts as a line start, so a last line without a newline is read like the
    // others and an empty text is one blank line. For "a\nb" pos goes 0, 2, then 4, which ends the
    // loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the numbers in errors and events
        // match the file.
        ++lineNumber;
        // The cut is made at the first '#' even inside a word: "key a#b" gives the key "a".
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) continue;

        auto fail = [&](const std::string& what) {
            errors.push_back(fmt::format("{}:{}: {}", fileName, lineNumber, what));
            ok = false;
        };
        const std::optional<double> time = number<double>(words[0]);
        if (!time || *time < 0) {
            fail(fmt::format("'{}' is not a time in seconds", words[0]));
            continue;
        }
        if (words.size() < 2) {
            fail("the time has no event after it");
            continue;
        }
        // Equal times pass and keep their order in the file. After 0.50 and 0.70 a line at 0.60 is
        // refused, and 0.70 stays the time to beat.
        if (*time < lastTime) {
            fail(fmt::format("time {} comes before the time {} of an earlier line; times must not go backwards",
                             words[0], lastTimeText));
            continue;
        }
        // A good time counts for the order even when the rest of its line is bad.
        lastTime = *time;
        // Kept as text so the error quotes the time as it was written.
        lastTimeText = words[0];
        InputEvent event;
        event.time = *time;
        event.line = lineNumber;
        if (std::string what = parseEvent(words, event); !what.empty()) {
            fail(what);
            continue;
        }
        script.events_.push_back(std::move(event));
    }
    // The caller's list may already hold errors from elsewhere, so success is judged by this
    // call's own flag.
    if (!ok) return std::nullopt;
    return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::string why;
    const std::optional<std::string> text = readRegularFile(file, why);
    // An empty file is not a failure: it holds a text of no length and parses to a script without
    // events.
    if (!text) {
        errors.push_back(fmt::format("{}: the input script cannot be read: {}", file.string(), why));
        return std::nullopt;
    }
    return parse(*text, file.string(), errors);
}

} // namespace engine
