#pragma once
// The engine log: one line a message, "[info] text", "[warning] text" or "[error] text" on stderr.
// Tests attach a LogCapture to read what was written.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { info, warning, error };

/// Writes one line at `level`.
void write(Level level, std::string_view text);

template <class... Args> void info(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args> void warning(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args> void error(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::error, fmt::format(f, std::forward<Args>(args)...));
}

/// Silences (or restores) the stderr output; captures still see every line.
void setConsoleEnabled(bool enabled);
bool consoleEnabled();

struct Line {
    Level level;
    std::string text;
};

/// Collects every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    /// Texts of the captured lines, at any level.
    std::vector<std::string> texts() const;
    /// True when some line's text equals `text` exactly.
    bool contains(std::string_view text) const;
    /// Number of lines whose text equals `text` exactly.
    int count(std::string_view text) const;
    /// True when some line's text contains `part`.
    bool containsPart(std::string_view part) const;
    void clear() { lines_.clear(); }

private:
    friend void write(Level, std::string_view);
    std::vector<Line> lines_;
};

} // namespace engine::log
