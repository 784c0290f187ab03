/*
 * Turns the JSON of an audio bank into event descriptions and hands them back only when the whole
 * bank is free of faults. parseAudioBank checks the outer object, then sends each entry through
 * parseEvent, which fills one description and adds a message for each fault it meets. Both go on
 * after a fault where they can, so one load can show many problems at once. Success is judged by
 * whether the shared error list grew, so messages already in it do not count against this bank.
 */
#include "audio/AudioBank.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <set>

namespace engine {
namespace {

using nlohmann::json;

// The range check guards the later narrowing to float: 1e39 is a finite double but lies above the
// largest float, about 3.4e38, so it is refused.
bool finiteNumber(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) &&
           std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

/// Reads one event record; false when it had a problem (appended to `errors`).
bool parseEvent(const json& e, size_t index, std::string_view bank, AudioEventDescription& out,
                std::vector<std::string>& errors) {
    const size_t before = errors.size();
    if (!e.is_object()) {
        errors.push_back(fmt::format("Audio bank {}: event {} is not an object", bank, index));
        return false;
    }
    const auto path = e.find("path");
    if (path == e.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) {
        errors.push_back(fmt::format("Audio bank {}: event {} has no \"path\" text", bank, index));
        return false;
    }
    out.path = path->get<std::string>();
    out.bank = std::string(bank);
    const std::string& p = out.path;
    // Captures p, a reference to out.path, so it is of use only once the path is stored; the two
    // checks above name the event by its index instead.
    auto problem = [&](std::string text) { errors.push_back(fmt::format("Audio bank {}: event {}: {}", bank, p, text)); };
    if (!p.starts_with("event:/") && !p.starts_with("snapshot:/"))
        problem("the path must start with \"event:/\" or \"snapshot:/\"");

    // A missing key leaves the description's default. Only a JSON boolean counts, so 1 or "true"
    // is refused.
    auto flag = [&](const char* key, bool& field) {
        const auto it = e.find(key);
        if (it == e.end()) return;
        if (it->is_boolean()) field = it->get<bool>();
        else problem(fmt::format("\"{}\" must be true or false", key));
    };
    flag("loop", out.loop);
    flag("is3D", out.is3D);
    flag("samplesMissing", out.samplesMissing);

    // A loop may leave the length out, but one that is given is checked all the same: -1 is
    // refused with or without loop.
    const auto length = e.find("length");
    if (length == e.end()) {
        if (!out.loop) problem("a one-shot needs a \"length\" in seconds");
    } else if (!finiteNumber(*length) || length->get<double>() < 0) {
        problem("\"length\" must be a number of seconds, 0 or more");
    } else {
        out.length = length->get<float>();
    }

    if (const auto params = e.find("parameters"); params != e.end()) {
        if (!params->is_object()) {
            problem("\"parameters\" must be an object of names and default values");
        } else {
            for (const auto& [name, value] : params->items()) {
                if (name.empty()) problem("a parameter has an empty name");
                else if (!finiteNumber(value)) problem(fmt::format("parameter \"{}\" must have a number as its default", name));
                else out.parameters.emplace(name, value.get<float>());
            }
        }
    }

    static const std::set<std::string, std::less<>> known = {"path", "length", "loop", "is3D", "parameters", "samplesMissing"};
    for (const auto& [key, value] : e.items())
        if (!known.contains(key)) problem(fmt::format("unknown key \"{}\"", key));
    return errors.size() == before;
}

} // namespace

std::optional<std::vector<AudioEventDescription>> parseAudioBank(const nlohmann::json& bank, std::string_view name,
                                                                 std::vector<std::string>& errors) {
    const size_t before = errors.size();
    if (!bank.is_object() || !bank.contains("events")) {
        errors.push_back(fmt::format("Audio bank {}: it must be an object with an \"events\" list", name));
        return std::nullopt;
    }
    for (const auto& [key, value] : bank.items())
        if (key != "events") errors.push_back(fmt::format("Audio bank {}: unknown key \"{}\"", name, key));
    // The const operator[] needs the key to exist, which the contains check above ensures.
    const json& events = bank["events"];
    if (!events.is_array()) {
        errors.push_back(fmt::format("Audio bank {}: \"events\" must be a list", name));
        return std::nullopt;
    }
    std::vector<AudioEventDescription> out;
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < events.size(); ++i) {
        AudioEventDescription d;
        if (!parseEvent(events[i], i, name, d, errors)) continue;
        // Only entries that parsed get here, so a repeat of a faulty event is not reported as a
        // duplicate.
        if (!seen.insert(d.path).second) {
            errors.push_back(fmt::format("Audio bank {}: event {} is listed twice", name, d.path));
            continue;
        }
        out.push_back(std::move(d));
    }
    // An empty list adds no error and so gives an empty vector, not nullopt.
    if (errors.size() != before) return std::nullopt;
    return out;
}

} // namespace engine
