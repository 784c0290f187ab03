/*
 * Each message goes first to the live captures and then, unless the console is off, to one stderr
 * logger. Captures register themselves on construction and leave on destruction, so a message
 * reaches those alive at the time of the call. The capture list and the console are both created
 * on first use and shared by all callers.
 */
#include "log/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine::log {
namespace {

// The list borrows its pointers; each capture owns its own lines. A function-local static is
// constructed before its first use, even during static initialisation.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

struct Console {
    std::shared_ptr<spdlog::logger> logger;
    bool enabled = true;
    Console() {
        // Built directly rather than through spdlog's factory functions, so it is not in spdlog's
        // registry.
        logger = std::make_shared<spdlog::logger>("quillmoor", std::make_shared<spdlog::sinks::stderr_sink_st>());
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
    }
};

Console& console() {
    static Console c;
    return c;
}

spdlog::level::level_enum toSpd(Level level) {
    switch (level) {
    case Level::info: return spdlog::level::info;
    case Level::warning: return spdlog::level::warn;
    case Level::error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

void write(Level level, std::string_view text) {
    // Captures are filled before the console check, which is why silencing stderr does not affect
    // them. The text is copied because the view may not outlive the call.
    for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
    Console& out = console();
    if (!out.enabled) return;
    // spdlog names the levels "warning" and "error" as we want; keep the text verbatim.
    out.logger->log(toSpd(level), "{}", text);
}

void setConsoleEnabled(bool enabled) { console().enabled = enabled; }
bool consoleEnabled() { return console().enabled; }

LogCapture::LogCapture() { captures().push_back(this); }
// Erases by address, so captures may end in any order.
LogCapture::~LogCapture() { std::erase(captures(), this); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const Line& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

bool LogCapture::containsPart(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

} // namespace engine::log
