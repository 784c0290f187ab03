// Both movement bases in one scene on a navigation mesh, commanded by action nodes: the
// transform-driven creature chases the player around a wall; the root-motion one turns to a
// statue, whose look-at action sends it walking to the player by its animator floats.
#include "support/CreatureKinds.h"
#include "support/World.h"

#include "actions/ActionEvent.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "scene_io/SceneFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace qmr::test {
namespace {

using engine::Vector3;

// The wall stands across the middle, x from -4 to 4 at z = 0; the player waits beyond it.
constexpr const char* kScene = R"({ "scene": "CreatureChase", "objects": [
  { "id": "floor", "transform": { "position": [0, -0.1, 0] },
    "components": [ { "type": "NavMeshSource", "fields": { "size": [30, 0.2, 30] } } ] },
  { "id": "wall", "transform": { "position": [0, 1, 0] },
    "components": [ { "type": "NavMeshSource", "fields": { "size": [8, 2, 1], "walkable": false } } ] },
  { "id": "player", "transform": { "position": [0, 0, 8] } },
  { "id": "statue", "transform": { "position": [10, 0, -8] } },
  { "id": "beast", "transform": { "position": [-1, 0, -8] }, "components": [
    { "type": "NavMeshAgent", "fields": { "radius": 0.4 } }, { "type": "NavAgent" },
    { "type": "TestTransCreature", "fields": { "chaseTarget": { "ref": "player" }, "moveSpeed": 2, "rotateSpeed": 180 } } ] },
  { "id": "spider", "transform": { "position": [6, 0, -8] }, "components": [
    { "type": "NavMeshAgent", "fields": { "radius": 0.4 } }, { "type": "NavAgent" },
    { "type": "Animator", "fields": { "runtimeAnimatorController": { "asset": "Animators/SpiderRootMotion" },
                                      "applyRootMotion": true } },
    { "type": "TestRootCreature", "fields": { "chaseTarget": { "ref": "player" } } } ] },
  { "id": "chase", "components": [ { "type": "ActionAIStateChange",
      "fields": { "aiModel": { "ref": "beast" }, "stateName": "Chase" } } ] },
  { "id": "walk", "components": [ { "type": "ActionAIStateChange",
      "fields": { "aiModel": { "ref": "spider" }, "stateName": "Walk" } } ] },
  { "id": "look", "components": [ { "type": "ActionAILookAtSet",
      "fields": { "aiModel": { "ref": "spider" }, "lookAtTarget": { "ref": "statue" }, "lookAtAction": { "ref": "walk" } } } ] }
] })";

// Distance on the ground plane; y is left out so that a height difference between two roots cannot
// fail an arrival check.
float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// What one run observed. The three flags start false and are only ever raised, so a single bad
// frame is kept to the end.
struct ChaseRun {
    nlohmann::json dump;
    bool beastWentAround = false;
    bool beastCrossedTheWall = false;
    // 999 means the walk has not been seen yet. No real angle error gets that large, and if the
    // walk never begins the value stays and fails the 5.5 degree limit.
    float spiderFacingAtWalk = 999;  // yaw error toward the statue when the walk began
    bool spiderMovedWhileTurning = false;
};

// Plays the whole scene in a world of its own, so that two calls share no state and their dumps
// can be compared. The checks inside are EXPECT because a gtest ASSERT returns without a value,
// which does not compile in a function returning ChaseRun.
ChaseRun runChase() {
    ChaseRun run;
    World world;
    // Content is installed before the load because the spider's Animator names its controller as
    // an asset.
    EXPECT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
    world.load(kScene);
    world.step();
    TestTransCreature& beast = world.get<TestTransCreature>("beast");
    TestRootCreature& spider = world.get<TestRootCreature>("spider");
    engine::Transform& beastBody = world.object("beast").transform();
    engine::Transform& spiderBody = world.object("spider").transform();
    const Vector3 spiderStart = spiderBody.position();
    beast.callByName("lifeStart");
    spider.callByName("lifeStart");
    world.step();
    world.get<ActionEvent>("chase").action();
    // Only the look-at is fired for the spider. Its lookAtAction refers to the "walk" node, so the
    // Walk request comes from the finished look-at and not from the test.
    world.get<ActionEvent>("look").action();
    const Vector3 statue = world.object("statue").transform().position();
    // All 750 frames are played even if both creatures arrive early, so the checks after the loop
    // also show that they stay idle at the player.
    for (int frame = 0; frame < 30 * 25; ++frame) {
        world.step();
        const Vector3 b = beastBody.position();
        // The wall ends at x = 4 and x = -4, so a body that starts at x = -1 has to pass one of
        // these limits to get around it.
        run.beastWentAround = run.beastWentAround || std::fabs(b.x) > 4;
        // The box is narrower than the wall, 3.6 against 4, so cutting close to an end is not
        // counted: a body at x = 3.8, z = 0 passes, one at x = 3, z = 0.2 is a crossing.
        run.beastCrossedTheWall = run.beastCrossedTheWall || (std::fabs(b.x) < 3.6f && std::fabs(b.z) < 0.5f);
        // Both conditions are needed. The state test leaves out the frame in which the walk is
        // first seen, and the 999 test leaves out the later Idle at the player, far from the
        // start.
        if (spider.nowState != TestRootState::Walk && run.spiderFacingAtWalk == 999 &&
            flatDistance(spiderBody.position(), spiderStart) > 0.3f)
            run.spiderMovedWhileTurning = true;
        // Taken once, in the first walking frame, since storing the error replaces 999. The spider
        // starts at x = 6 with yaw 0 and the statue is at x = 10 on the same z, so the bearing is
        // about 90 degrees and a walk begun without turning would show an error near 90.
        if (spider.nowState == TestRootState::Walk && run.spiderFacingAtWalk == 999) {
            const float bearing = engine::mathf::heading(statue - spiderBody.position());
            run.spiderFacingAtWalk = std::fabs(engine::mathf::deltaAngle(spiderBody.eulerAngles().y, bearing));
        }
    }
    const Vector3 player = world.object("player").transform().position();
    // Idle and a short distance are checked together: Idle alone could mean the chase was dropped
    // on the way, and distance alone that it is still running.
    EXPECT_EQ(beast.nowState, TestTransState::Idle);
    EXPECT_LE(flatDistance(beastBody.position(), player), 1.1f);
    EXPECT_EQ(spider.nowState, TestRootState::Idle);
    EXPECT_LE(flatDistance(spiderBody.position(), player), 1.7f);
    run.dump = engine::dumpState(world.engine);
    return run;
}

TEST(CreatureScene, CommandedCreaturesChaseAroundTheWallAndTurnToTheStatueFirst) {
    const ChaseRun first = runChase();
    EXPECT_TRUE(first.beastWentAround);
    EXPECT_FALSE(first.beastCrossedTheWall);
    EXPECT_LT(first.spiderFacingAtWalk, 5.5f) << "the walk begins once the statue is faced";
    EXPECT_FALSE(first.spiderMovedWhileTurning) << "the look-at turns in place";
    // The dumps are compared exactly, so anything in the simulation that depends on addresses,
    // container order or real time would show up as a difference.
    const ChaseRun second = runChase();
    EXPECT_EQ(first.dump, second.dump);
}

} // namespace
} // namespace qmr::test
