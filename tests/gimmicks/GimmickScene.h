#pragma once
// Scene-data helpers for the gimmick tests: objects, components and references as inline JSON.
#include "support/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace qmr::test::gimmick {

using Json = nlohmann::json;
using Calls = std::vector<std::string>;

inline Json ref(const std::string& id) { return {{"ref", id}}; }
inline Json comp(const std::string& type, Json fields = Json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}
inline Json obj(const std::string& id, std::vector<Json> components, Json extra = Json::object()) {
    Json o = {{"id", id}, {"name", id}, {"components", components}};
    o.update(extra);
    return o;
}
inline Json at(float x, float y, float z) { return {{"transform", {{"position", {x, y, z}}}}}; }
inline std::string scene(std::vector<Json> objects) { return Json{{"scene", "Gimmicks"}, {"objects", objects}}.dump(); }

inline bool logged(const World& world, const std::string& text) {
    Calls t = world.logTexts();
    return std::find(t.begin(), t.end(), text) != t.end();
}

/// The captured log lines that are one of `texts`, in the order they were logged.
inline Calls loggedOf(const World& world, const Calls& texts) {
    Calls out;
    for (const std::string& line : world.logTexts())
        if (std::find(texts.begin(), texts.end(), line) != texts.end()) out.push_back(line);
    return out;
}

} // namespace qmr::test::gimmick
