#pragma once
// Scene JSON in a few words for the trap and catching-trigger tests.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qmr::test::traps {

using Json = nlohmann::json;

inline Json ref(const std::string& id) { return {{"ref", id}}; }
inline Json comp(const std::string& type, Json fields = Json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}
/// An object whose id is also its name, with `extra` (children, tag, transform ...) merged in.
inline Json obj(const std::string& id, std::vector<Json> components, Json extra = Json::object()) {
    Json o = {{"id", id}, {"name", id}, {"components", components}};
    o.update(extra);
    return o;
}
inline std::string scene(std::vector<Json> objects) { return Json{{"scene", "Traps"}, {"objects", objects}}.dump(); }
inline Json at(float x, float y, float z) { return {{"transform", {{"position", {x, y, z}}}}}; }

} // namespace qmr::test::traps
