#pragma once
// Small navigation scenes: a 20 x 20 m floor whose top is at y = 0, an optional wall across the
// middle (x from -5 to 5 at z = 0), and agents placed by the test.
#include "nav/NavMeshAgent.h"
#include "nav/NavSystem.h"
#include "support/World.h"

#include <fmt/format.h>

#include <string>

namespace qmr::test {

inline std::string navFloor(const char* id = "floor", bool active = true) {
    return fmt::format(R"({{ "id": "{}", "name": "{}", "active": {}, "transform": {{ "position": [0, -0.1, 0] }},
        "components": [ {{ "type": "NavMeshSource", "fields": {{ "size": [20, 0.2, 20] }} }} ] }})",
                       id, id, active ? "true" : "false");
}

inline std::string navWall() {
    return R"({ "id": "wall", "name": "wall", "transform": { "position": [0, 1, 0] },
        "components": [ { "type": "NavMeshSource", "fields": { "size": [10, 2, 1], "walkable": false } } ] })";
}

inline std::string navAgent(const char* id, engine::Vector3 at, const std::string& fields = "") {
    return fmt::format(R"({{ "id": "{}", "name": "{}", "transform": {{ "position": [{}, {}, {}] }},
        "components": [ {{ "type": "NavMeshAgent", "fields": {{ {} }} }} ] }})",
                       id, id, at.x, at.y, at.z, fields);
}

inline std::string navScene(const std::string& objects) { return R"({ "scene": "Nav", "objects": [ )" + objects + " ] }"; }

/// Horizontal distance, ignoring the mesh's small height offsets.
inline float flatDistance(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace qmr::test
