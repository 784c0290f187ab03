/*
 * Loads small scenes holding a floor, one box obstacle and in one case a walking agent, then
 * checks how switching the obstacle on, off or elsewhere changes the floor and the paths over it.
 * The helpers ask the current NavSystem, so a World must be loaded before they are called, and the
 * checks straight after a switch run without a frame step in between.
 */
#include "NavScene.h"

#include "core/Transform.h"
#include "nav/NavMeshObstacle.h"

#include <gtest/gtest.h>

namespace {

using engine::NavSystem;
using engine::Vector3;
using qmr::test::navAgent;
using qmr::test::navFloor;
using qmr::test::navScene;
using qmr::test::World;

// A 6 m wide, 1 m high box across the straight line from (0, 0, -4) to (0, 0, 4).
std::string obstacle(bool enabled) {
    // The doubled braces are fmt's escapes for single ones; the lone pair takes the word true or
    // false, unquoted, as a JSON boolean.
    return fmt::format(R"({{ "id": "box", "name": "box", "transform": {{ "position": [0, 0.5, 0] }},
        "components": [ {{ "type": "NavMeshObstacle", "enabled": {}, "fields": {{ "size": [6, 1, 1] }} }} ] }})",
                       enabled ? "true" : "false");
}

// Whether the mesh has floor right at `p` (the nearest mesh point may lie well away from a hole).
bool floorAt(Vector3 p) {
    const auto at = NavSystem::current().nearest(p, {0.2f, 0.5f, 0.2f});
    return at && qmr::test::flatDistance(at->position, p) < 0.05f;
}

float pathLength(Vector3 a, Vector3 b) {
    NavSystem& nav = NavSystem::current();
    const auto from = nav.nearest(a, {1, 2, 1});
    const auto to = nav.nearest(b, {1, 2, 1});
    // Returns -1 if either end finds no mesh; the callers want about 8 or more than 9, so it fails
    // their checks.
    if (!from || !to) return -1;
    return nav.mesh().pathLength(*from, *to);
}

TEST(NavObstacle, BlocksTheFloorUnderItOnlyWhileOn) {
    World w;
    w.load(navScene(navFloor() + "," + obstacle(true)));
    engine::NavMeshObstacle& box = w.get<engine::NavMeshObstacle>("box");
    EXPECT_FALSE(floorAt({0, 0, 0})) << "no floor under the box";
    // The straight line is 8 m. Round the corners at x = 3, z = -0.5 and 0.5, it is at least 4.6 +
    // 1 + 4.6 = 10.2 m.
    EXPECT_GT(pathLength({0, 0, -4}, {0, 0, 4}), 9.0f) << "the path goes round an end of the box";

    box.setEnabled(false);
    EXPECT_NEAR(pathLength({0, 0, -4}, {0, 0, 4}), 8.0f, 0.05f);
    EXPECT_TRUE(floorAt({0, 0, 0}));

    // Switched on again somewhere else, it blocks where it stands then.
    box.transform().setPosition({0, 0.5f, 6});
    box.setEnabled(true);
    EXPECT_NEAR(pathLength({0, 0, -4}, {0, 0, 4}), 8.0f, 0.05f);
    EXPECT_FALSE(floorAt({0, 0, 6}));
    EXPECT_TRUE(floorAt({0, 0, 0}));
}

TEST(NavObstacle, AWalkingAgentGoesRoundAnObstacleSwitchedOnAhead) {
    World w;
    w.load(navScene(navFloor() + "," + obstacle(false) + "," + navAgent("walker", {0, 0, -4})));
    engine::NavMeshAgent& agent = w.get<engine::NavMeshAgent>("walker");
    ASSERT_TRUE(agent.setDestination({0, 0, 4}));
    // The agent sets off on a path planned without the box, so it can only pass the loop below if
    // that path is given up.
    w.step(5);
    w.get<engine::NavMeshObstacle>("box").setEnabled(true);
    for (int frame = 0; frame < 30 * 8; ++frame) {
        w.step();
        const Vector3 p = w.object("walker").transform().position();
        ASSERT_FALSE(std::abs(p.x) < 3.0f && std::abs(p.z) < 0.5f) << "inside the box at frame " << frame;
    }
    EXPECT_LT(qmr::test::flatDistance(w.object("walker").transform().position(), {0, 0, 4}), 0.1f);
}

} // namespace
