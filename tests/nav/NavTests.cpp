/*
 * Runs navigation agents through small loaded scenes and checks where they end up, what they
 * report and what gets logged. A typical test creates a World, loads scene text, sets a
 * destination, steps frames of a thirtieth of a second and reads the transform back. Scenes must
 * be loaded before agents or paths are queried, because the mesh is built from the sources in
 * them. Much of the geometry is shared: the walker starts at z = -5 and heads for z = 5, which is
 * 10 m straight and over 14 m round the wall.
 */
#include "NavScene.h"

#include "core/Transform.h"
#include "nav/NavMeshSource.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::NavMeshAgent;
using engine::NavSystem;
using engine::Vector3;
using qmr::test::flatDistance;
using qmr::test::navAgent;
using qmr::test::navFloor;
using qmr::test::navScene;
using qmr::test::navWall;
using qmr::test::World;

// Moves both points onto the mesh, searching a box of (1, 2, 1) around them, and measures the
// walkable route between them. When either has no mesh nearby it returns -1, which fails the
// callers' checks on length instead of dereferencing an empty result.
float pathLength(Vector3 a, Vector3 b) {
    NavSystem& nav = NavSystem::current();
    const auto from = nav.nearest(a, {1, 2, 1});
    const auto to = nav.nearest(b, {1, 2, 1});
    if (!from || !to) return -1;
    return nav.mesh().pathLength(*from, *to);
}

// Searches the whole log for a fragment, so it tells that a message appeared, not when or how
// often.
bool logged(const World& w, const std::string& part) {
    for (const std::string& t : w.logTexts())
        if (t.find(part) != std::string::npos) return true;
    return false;
}

TEST(NavMesh, PathGoesAroundAnObstacleAndTheAgentWalksIt) {
    World w;
    w.load(navScene(navFloor() + "," + navWall() + "," + navAgent("walker", {0, 0, -5})));
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    NavSystem& nav = NavSystem::current();
    const auto from = nav.nearest({0, 0, -5}, {1, 2, 1});
    const auto to = nav.nearest({0, 0, 5}, {1, 2, 1});
    ASSERT_TRUE(from && to);
    const std::vector<Vector3> corners = nav.mesh().path(*from, *to);
    // Start and end make two corners; a detour adds at least one more.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the wall";
    bool passesAnEnd = false;
    for (const Vector3& c : corners) passesAnEnd |= std::abs(c.x) >= 5.4f;  // wall end plus the agent radius
    EXPECT_TRUE(passesAnEnd);
    // Even a route that just brushed the wall's end at x = 5 would measure 2 * hypot(5, 5), about
    // 14.1 m, against 10 m straight through.
    EXPECT_GT(nav.mesh().pathLength(*from, *to), 14.0f);

    ASSERT_TRUE(agent.setDestination({0, 0, 5}));
    // Ten seconds at 30 frames each. The position is checked after every frame, since a look at
    // the end alone would miss a walk through the wall.
    for (int frame = 0; frame < 30 * 10; ++frame) {
        w.step();
        const Vector3 p = w.object("walker").transform().position();
        ASSERT_FALSE(std::abs(p.x) < 5.0f && std::abs(p.z) < 0.5f) << "inside the wall at frame " << frame;
    }
    EXPECT_LT(flatDistance(w.object("walker").transform().position(), {0, 0, 5}), 0.1f);
    // Arriving doesn't clear the path; hasPath stays true until something resets it.
    EXPECT_TRUE(agent.hasPath);
}

TEST(NavMesh, RebuildsWhenASourceIsSwitchedOffOrOn) {
    World w;
    // The second floor loads inactive and so adds nothing to the first mesh.
    w.load(navScene(navFloor() + "," + navWall() + "," + navFloor("far", false) + "," + navAgent("walker", {0, 0, -5})));
    NavSystem& nav = NavSystem::current();
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    EXPECT_GT(pathLength({0, 0, -5}, {0, 0, 5}), 14.0f);
    const int builds = nav.buildCount();
    EXPECT_EQ(builds, 1) << "one build for the whole load";

    ASSERT_TRUE(agent.setDestination({0, 0, 5}));
    // Ten frames put the agent in mid-walk, so the rebuild below happens under an agent with a
    // live destination.
    w.step(10);
    w.object("wall").setActive(false);
    // No frame runs between the switch and this query, so the mesh must be up to date by the time
    // it is asked. With the wall gone the route is the straight 10 m.
    EXPECT_NEAR(pathLength({0, 0, -5}, {0, 0, 5}), 10.0f, 0.05f);
    EXPECT_EQ(nav.buildCount(), builds + 1);
    w.stepSeconds(5);
    EXPECT_LT(flatDistance(w.object("walker").transform().position(), {0, 0, 5}), 0.1f)
        << "the agent keeps its destination across the rebuild";

    w.object("wall").setActive(true);
    EXPECT_GT(pathLength({0, 0, -5}, {0, 0, 5}), 14.0f);

    // Swapping the floor for one elsewhere leaves the agent off the mesh.
    w.object("floor").setActive(false);
    w.object("far").setActive(true);
    w.get<engine::NavMeshSource>("far").transform().setPosition({100, -0.1f, 0});
    // Switching a source brings about a rebuild, so going off and on after the move makes the mesh
    // come from the new place, around x = 100.
    w.object("far").setActive(false);
    w.object("far").setActive(true);
    w.step();
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_TRUE(logged(w, "walker: the navigation agent is not near the navigation mesh"));
    // The destination lies on the new mesh. The call is refused because the agent itself, still
    // near z = 5, is not.
    EXPECT_FALSE(agent.setDestination({100, 0, 0}));
    EXPECT_TRUE(logged(w, "walker: setDestination needs an active agent on the navigation mesh"));
    EXPECT_FALSE(agent.warp({0, 0, 0})) << "no mesh there any more";
}

TEST(NavAgent, StopsWithinItsStoppingDistanceAndReportsWhatRemains) {
    World w;
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, 0, -5}, R"("stoppingDistance": 2)")));
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    EXPECT_EQ(agent.remainingDistance(), 0.0f) << "no path yet";
    ASSERT_TRUE(agent.setDestination({0, 0, 5}));
    // Read before any frame has run: the distance is known as soon as setDestination succeeds.
    EXPECT_NEAR(agent.remainingDistance(), 10.0f, 0.05f);
    w.step(15);
    EXPECT_GT(agent.desiredVelocity().z, 1.0f) << "steering toward the goal";
    EXPECT_LE(agent.desiredVelocity().magnitude(), agent.speed + 1e-3f);
    // This reduces to 10 minus the distance walked from z = -5. At z = -3, for example, 8 m
    // remain.
    EXPECT_NEAR(agent.remainingDistance(), 5.0f + 5.0f - (w.object("walker").transform().position().z + 5.0f), 0.05f);
    w.stepSeconds(6);
    const float left = agent.remainingDistance();
    EXPECT_LE(left, 2.0f);
    EXPECT_GE(left, 1.0f) << "it stops near its stopping distance, not at the point";
    EXPECT_TRUE(agent.hasPath);
    // Exactly zero, not just small: a leftover velocity would make a body that follows it creep.
    EXPECT_EQ(agent.desiredVelocity(), Vector3::zero());
    EXPECT_LT(agent.velocity.magnitude(), 1e-3f);
    const Vector3 held = w.object("walker").transform().position();
    w.step(30);
    // Compared exactly, so even slight jitter around the stopping point fails.
    EXPECT_EQ(w.object("walker").transform().position(), held) << "it holds still there";

    agent.resetPath();
    EXPECT_FALSE(agent.hasPath);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST(NavAgent, FreezesAtTimeScaleZeroAndWhileStopped) {
    World w;
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, 0, -5})));
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    engine::Transform& t = w.object("walker").transform();
    ASSERT_TRUE(agent.setDestination({0, 0, 5}));
    w.step(10);
    const Vector3 before = t.position();
    const engine::Quaternion turned = t.rotation();
    w.engine.time().setTimeScale(0);
    // Frames still run here but with no time passing, so neither position nor rotation may change
    // by a single bit.
    w.step(30);
    EXPECT_EQ(t.position(), before);
    EXPECT_EQ(t.rotation(), turned);
    w.engine.time().setTimeScale(1);
    // Walking resumes without a new setDestination, so the freeze must have kept the path.
    w.step(5);
    EXPECT_GT(t.position().z, before.z);

    agent.isStopped = true;
    // Two seconds let the agent brake before its position is noted. Noting it at once could count
    // the slowing down as movement.
    w.stepSeconds(2);
    const Vector3 stopped = t.position();
    w.step(10);
    EXPECT_EQ(t.position(), stopped);
    EXPECT_TRUE(agent.hasPath) << "a stopped agent keeps its path";
    agent.isStopped = false;
    w.stepSeconds(5);
    EXPECT_LT(flatDistance(t.position(), {0, 0, 5}), 0.1f);
}

TEST(NavAgent, WarpPutsItOnTheMeshAtOnceWithoutAPath) {
    World w;
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, 0, -5})));
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    ASSERT_TRUE(agent.setDestination({0, 0, 5}));
    // Gets the agent moving first, so that warp has both a path and a velocity to drop.
    w.step(10);
    ASSERT_TRUE(agent.warp({3, 0, 3}));
    EXPECT_LT(flatDistance(w.object("walker").transform().position(), {3, 0, 3}), 1e-3f);
    EXPECT_FALSE(agent.hasPath);
    w.step(10);
    // Checked again after ten frames, because a leftover path or velocity would show only once
    // time passes.
    EXPECT_LT(flatDistance(w.object("walker").transform().position(), {3, 0, 3}), 1e-3f) << "warp leaves no path to walk";

    // The floor ends at 10, so no mesh is near this point. A failed warp returns false, logs the
    // reason and leaves the agent where it was.
    EXPECT_FALSE(agent.warp({100, 0, 100}));
    EXPECT_TRUE(logged(w, "walker: no navigation mesh near the warp point"));
    EXPECT_LT(flatDistance(w.object("walker").transform().position(), {3, 0, 3}), 1e-3f);
}

TEST(NavAgent, WithoutFollowingItPlansWhileTheBodyMovesItself) {
    World w;
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, 0, -5}, R"("updatePosition": false, "updateRotation": false)")));
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    engine::Transform& t = w.object("walker").transform();
    ASSERT_TRUE(agent.setDestination({0, 0, 5}));
    w.step(15);
    // Exact equality: with both update flags off, the agent must not write to the transform, even
    // while it moves internally.
    EXPECT_EQ(t.position(), Vector3(0, 0, -5));
    EXPECT_EQ(t.rotation(), engine::Quaternion::identity());
    EXPECT_GT(agent.nextPosition().z, -4.5f) << "the agent runs ahead on its own";

    // The body moves itself by the desired velocity and writes its position back.
    for (int frame = 0; frame < 30 * 6; ++frame) {
        // The order matters: move the body by the velocity from the last step, report where it got
        // to, then step so that the agent plans from there. Without the report the agent would run
        // ahead of the body, as it did above.
        t.setPosition(t.position() + agent.desiredVelocity() * (1.0f / 30.0f));
        agent.setNextPosition(t.position());
        w.step();
    }
    EXPECT_LT(flatDistance(t.position(), {0, 0, 5}), 0.3f);
    EXPECT_LT(flatDistance(agent.nextPosition(), t.position()), 0.2f);

    // Written far off the mesh, the next position stops at its edge.
    agent.setNextPosition({0, 0, 50});
    // The floor reaches z = 10, and the mesh stops somewhat short of its edge, so the clamped
    // position lies between 9 and 10.
    EXPECT_LT(agent.nextPosition().z, 10.0f);
    EXPECT_GT(agent.nextPosition().z, 9.0f);
}

TEST(NavAgent, FollowingTurnsTheBodyTowardItsTravel) {
    World w;
    // The body starts out facing +z and has to turn 90 degrees to +x. At 720 degrees a second that
    // takes an eighth of a second, about four of the twenty frames below.
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, 0, 0}, R"("angularSpeed": 720)")));
    ASSERT_TRUE(w.get<NavMeshAgent>("walker").setDestination({6, 0, 0}));
    w.step(20);
    const Vector3 facing = w.object("walker").transform().forward();
    EXPECT_NEAR(facing.x, 1.0f, 1e-3f);
    // The turn stays level; the body must not pitch up or down.
    EXPECT_NEAR(facing.y, 0.0f, 1e-3f);
}

TEST(NavAgent, AgentsStepBeforeTweensSoATweenMoveWins) {
    World w;
    engine::TweenSystem::current();
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, 0, -5})));
    ASSERT_TRUE(w.get<NavMeshAgent>("walker").setDestination({0, 0, 5}));
    w.step(5);
    // A duration of 0 puts the whole move into the next step. The agent is walking in that same
    // step, so landing on exactly (3, 0, 0) means the tween wrote last.
    engine::TweenSystem::current().move(w.object("walker").transform(), {3, 0, 0}, 0);
    w.step();
    EXPECT_EQ(w.object("walker").transform().position(), Vector3(3, 0, 0));
}

// Plays one crowded crossing and returns its full trace. The World is local, so the crowd is built
// anew for each call, and the caller can compare two runs from the same start.
std::vector<Vector3> crossingRun() {
    World w;
    std::string objects = navFloor() + "," + navWall();
    // Even agents start at z = -6 and odd ones at z = 6, with x from -4 to 3.5 in steps of 1.5.
    // Their goals mirror x and z, so agent 0 goes from (-4, -6) to (4, 6) and the routes have to
    // cross around the wall.
    for (int i = 0; i < 6; ++i)
        objects += "," + navAgent(("a" + std::to_string(i)).c_str(), {-4.0f + 1.5f * static_cast<float>(i), 0, i % 2 ? 6.0f : -6.0f});
    w.load(navScene(objects));
    for (int i = 0; i < 6; ++i)
        w.get<NavMeshAgent>("a" + std::to_string(i)).setDestination({4.0f - 1.5f * static_cast<float>(i), 0, i % 2 ? -6.0f : 6.0f});
    std::vector<Vector3> trace;
    for (int frame = 0; frame < 150; ++frame) {
        w.step();
        // Samples are stored frame by frame, six at a time: sample 14 is agent 2 in frame 2.
        for (int i = 0; i < 6; ++i) trace.push_back(w.object("a" + std::to_string(i)).transform().position());
    }
    return trace;
}

TEST(NavAgent, CrowdRunsAreIdenticalTwice) {
    const std::vector<Vector3> first = crossingRun();
    const std::vector<Vector3> second = crossingRun();
    ASSERT_EQ(first.size(), second.size());
    // No tolerance is allowed, because a tiny difference in a crowd can grow as the agents avoid
    // one another.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
}

} // namespace

namespace {

TEST(NavMesh, BadSettingsLeaveNoMeshAndNameTheSourceAndField) {
    World w;
    w.load(navScene(R"({ "id": "floor", "name": "floor", "components": [ { "type": "NavMeshSource",
        "fields": { "size": [20, 0.2, 20], "settings": { "agentRadius": -1 } } } ] },)" +
                    navAgent("walker", {0, 0, 0})));
    // One bad field stops the build, leaving the mesh empty rather than built with some other
    // radius.
    EXPECT_TRUE(NavSystem::current().mesh().empty());
    EXPECT_TRUE(logged(w, "floor: the navigation mesh cannot be built: settings.agentRadius must lie in [0.01, 100)"));
    EXPECT_FALSE(w.get<NavMeshAgent>("walker").isOnNavMesh());
    w.step(3);  // agents off the mesh step as nothing
}

} // namespace

namespace {

TEST(NavAgent, AnAgentLoadedWithAPathWalksIt) {
    World w;
    // The path comes from the loaded fields alone; with no setDestination call, the agent has to
    // plan it by itself after loading.
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, 0, -5}, R"("hasPath": true, "destination": [0, 0, 5])")));
    w.stepSeconds(5);
    EXPECT_LT(flatDistance(w.object("walker").transform().position(), {0, 0, 5}), 0.1f);
}

TEST(NavAgent, TheCrowdGrowsToTakeEveryAgentAndKeepsTheirPaths) {
    World w;
    std::string objects = navFloor();
    for (int i = 0; i < 100; ++i) {
        // A grid of ten by ten, 1.8 m apart, starting at -9: agent 37 stands at x = 3.6, z = -3.6.
        std::string agent = navAgent(("a" + std::to_string(i)).c_str(),
                                     {-9.0f + 1.8f * static_cast<float>(i % 10), 0, -9.0f + 1.8f * static_cast<float>(i / 10)});
        // Position 1 is just after the opening brace, so the flag becomes the object's first
        // member, and the trailing comma joins it to the rest.
        if (i >= 60) agent.insert(1, R"( "active": false,)");
        objects += "," + agent;
    }
    w.load(navScene(objects));
    const auto agent = [&w](int i) -> NavMeshAgent& { return w.get<NavMeshAgent>("a" + std::to_string(i)); };
    // Goals lie 1 m ahead while the rows are 1.8 m apart, so no two agents aim for the same spot.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(agent(i).setDestination(agent(i).transform().position() + Vector3{0, 0, 1.0f})) << i;
    w.step();
    // Forty more outgrow the crowd while the first sixty walk.
    for (int i = 60; i < 100; ++i) w.object("a" + std::to_string(i)).setActive(true);
    w.stepSeconds(3);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(agent(i).isOnNavMesh()) << i;
        // Ending within 0.5 m of a goal that was 1 m away means the agent kept walking while the
        // crowd grew. The late ones had no destination and must not pick up a path from another
        // agent.
        if (i < 60) EXPECT_LT(flatDistance(agent(i).transform().position(), agent(i).destination), 0.5f) << i << ": it set out from 1 m away";
        else EXPECT_FALSE(agent(i).hasPath) << i;
    }
}

} // namespace

namespace {

TEST(NavAgent, SpeedAndAccelerationChangesApplyWhileWalking) {
    World w;
    w.load(navScene(navFloor() + "," + navAgent("walker", {0, -0.0f, -9}, R"("acceleration": 2)")));
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    ASSERT_TRUE(agent.setDestination({0, 0, 9}));
    w.stepSeconds(0.5f);
    EXPECT_NEAR(agent.velocity.magnitude(), 1.0f, 0.1f) << "2 m/s² for half a second";
    // Changed in mid-walk, with no new destination. At 100 m/s² the new speed is reached almost at
    // once, so the second before the next check is ample.
    agent.acceleration = 100;
    agent.speed = 1.5f;
    w.stepSeconds(1);
    EXPECT_NEAR(agent.velocity.magnitude(), 1.5f, 0.02f);
    const float z = w.object("walker").transform().position().z;
    w.stepSeconds(2);
    // Two seconds at 1.5 m/s is 3 m. The goal is still far off by then, so slowing down on arrival
    // doesn't disturb the figure.
    EXPECT_NEAR(w.object("walker").transform().position().z - z, 3.0f, 0.05f);
}

} // namespace

namespace engine::test {

/// Drives its rigid body at the agent's desired velocity, as a walking body's root motion does.
class BodyDriver : public Behaviour {
public:
    // Expects a NavMeshAgent on any object that has a rigid body; an object without a body is left
    // alone.
    void update() override {
        if (auto* body = getComponent<Rigidbody>()) body->velocity = getComponent<NavMeshAgent>()->desiredVelocity();
    }
    static void describe(Describer<BodyDriver>&) {}
};
// Registering the type is what lets the scene text below create it by name; it describes no
// fields.
QMR_REGISTER(BodyDriver);

} // namespace engine::test

namespace {

TEST(NavAgent, AFollowingAgentOnAMovingBodyTakesTheBodysStepInsteadOfAddingItsOwn) {
    World w;
    const char* body = R"(, { "type": "Rigidbody", "fields": { "useGravity": false } }, { "type": "BodyDriver" })";
    std::string walker = navAgent("walker", {0, 0, -8}, R"("acceleration": 100)");
    // The last ']' closes the component list, so inserting before it appends the two components.
    // The fragment starts with a comma because the agent already stands in the list.
    walker.insert(walker.rfind(']'), body);
    w.load(navScene(navFloor() + "," + walker));
    NavMeshAgent& agent = w.get<NavMeshAgent>("walker");
    ASSERT_TRUE(agent.setDestination({0, 0, 8}));
    // Lets the body reach full speed, so the two seconds measured next are at a steady pace.
    w.stepSeconds(0.5f);
    const float z = w.object("walker").transform().position().z;
    w.stepSeconds(2);
    // If the agent added its own step to the body's, the distance would be near four times the
    // speed instead of two.
    EXPECT_NEAR(w.object("walker").transform().position().z - z, 2 * agent.speed, 0.2f) << "once the speed, not twice";
    // The agent's own position has to follow the body, or its planning would drift away from where
    // the body really is.
    EXPECT_LT(flatDistance(agent.nextPosition(), w.object("walker").transform().position()), 0.01f);

    // Kinematic, the body no longer moves itself: the agent steps it.
    w.get<engine::Rigidbody>("walker").isKinematic = true;
    const float z2 = w.object("walker").transform().position().z;
    w.stepSeconds(1);
    EXPECT_NEAR(w.object("walker").transform().position().z - z2, agent.speed, 0.2f);
}

} // namespace
