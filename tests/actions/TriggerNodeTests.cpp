// Nodes that act on what stands in their trigger: agents sent to a point with an arrival check,
// players rotation-locked, and the lists kept by contacts (two colliders, exits, destroyed,
// switched-off and disabled entrants).
#include "ActionProbes.h"

#include "actions/ActionTrigger.h"
#include "nav/NavMeshAgent.h"
#include "player/NavAgent.h"
#include "player/PlayerCtrl.h"

#include <cmath>

namespace qmr::test {
namespace {

/// A 20 x 20 m walkable floor whose top is at y = 0.
Json floor() { return placed("floor", {0, -0.1f, 0}, {component("NavMeshSource", {{"size", {20, 0.2f, 20}}})}); }

/// A kinematic body with the given components and one ball collider (or the colliders given).
Json body(const std::string& id, std::vector<float> at, std::vector<Json> parts, std::vector<Json> colliders = {}) {
    // An empty list stands for one ball of 0.4 m. Colliders that are given replace it, so a test
    // decides exactly how many contacts its body makes with the zone.
    if (colliders.empty()) colliders.push_back(component("SphereCollider", {{"radius", 0.4f}}));
    for (Json& c : colliders) parts.push_back(std::move(c));
    // The zone has only a trigger collider, so the Rigidbody of each contact comes from here.
    // Kinematic keeps gravity and pushes from moving the body; only the test or the body's own
    // agent does.
    parts.push_back(component("Rigidbody", {{"isKinematic", true}}));
    return placed(id, std::move(at), std::move(parts));
}

// Both components are needed to walk: the zone lists the NavAgent, while hasPath() reads the
// NavMeshAgent. A NavAgent alone is enough to be listed, as the crab below shows.
Json walker(const std::string& id, std::vector<float> at) {
    return body(id, std::move(at), {component("NavMeshAgent"), component("NavAgent")});
}

/// The node on a 6 x 4 x 6 m trigger box at the origin, chaining to "next".
Json zone(const std::string& type, Json fields) {
    // Replaces any nextAction in `fields`, so a scene with a zone also needs an object "next". The
    // box reaches 3 m from the origin along x and z: a body at (1, 0, 0) is inside, one at (10, 0,
    // 0) is not.
    fields["nextAction"] = next({"next"});
    return placed("zone", {0, 0, 0},
                  {component("BoxCollider", {{"isTrigger", true}, {"size", {6, 4, 6}}}), component(type, std::move(fields))});
}

bool hasPath(World& world, const std::string& id) { return world.get<engine::NavMeshAgent>(id).hasPath; }

// The goal at (6, 6) lies beyond the zone's 3 m half-width, so the agent walks out of the trigger
// on its way. The arrival check therefore has to go on after the exit has taken the agent off the
// list.
TEST(ActionTriggerMoving, SendsTheAgentsInsideAndResetsThePathOfThoseThatArrive) {
    struct Case {
        const char* name;
        float stopRange;
        float goalY;
        bool ySync;
        bool pathKept;  // the agent inside still has its path once it stands at the goal
    };
    // Height counts towards the range. With the goal at y = 1 an agent on the floor stays at least
    // 1 m away, more than 0.3, and keeps its path; ySync swaps the 1 for the agent's own height,
    // so the distance can shrink to 0.
    const Case cases[] = {
        {"an agent within range has its path reset", 0.3f, 0, false, false},
        {"a range of 0 sends without watching", 0, 0, false, true},
        {"a goal above the floor is never reached", 0.3f, 1, false, true},
        {"with ySync the goal is taken at the agent's height", 0.3f, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({floor(), placed("goal", {6, c.goalY, 6}), junction("next"), walker("inside", {1, 0, 0}),
                          walker("outside", {-8, 0, -8}),
                          zone("ActionTriggerMoving", {{"moveTran", ref("goal")}, {"stopRange", c.stopRange}, {"ySync", c.ySync}})}));
        // Contacts are found while stepping, so one step has to fill navAgents before action()
        // reads it.
        world.step();
        ActionTriggerMoving& node = world.get<ActionTriggerMoving>("zone");
        ASSERT_EQ(node.navAgents.size(), 1u);
        node.action();
        EXPECT_EQ(runsOf(world, "next"), 1) << "chains at once";
        EXPECT_TRUE(hasPath(world, "inside"));
        EXPECT_FALSE(hasPath(world, "outside")) << "only the agents inside are sent";
        // The walk from (1, 0) to (6, 6) is about 7.8 m, and the five seconds must also cover the
        // check that follows the arrival.
        world.stepSeconds(5);
        const engine::Vector3 at = world.object("inside").transform().position();
        EXPECT_NEAR(std::hypot(at.x - 6, at.z - 6), 0, 0.3f) << "it walked to the goal";
        EXPECT_EQ(hasPath(world, "inside"), c.pathKept);
    }
}

TEST(ActionTriggerMoving, AnAgentIsListedOncePerColliderInsideAndEachExitTakesOneListingAway) {
    World world;
    // At the origin the balls cover z from -0.5 to 0.5 and from 1 to 2, both inside the box that
    // ends at 3. Moved to z = 2.3 they cover 1.8 to 2.8 and 3.3 to 4.3, so just the second one
    // leaves.
    const std::vector<Json> twoBalls = {component("SphereCollider", {{"radius", 0.5f}}),
                                        component("SphereCollider", {{"radius", 0.5f}, {"center", {0, 0, 1.5f}}})};
    world.load(graph({junction("next"), placed("goal", {0, 0, 0}), body("crab", {0, 0, 0}, {component("NavAgent")}, twoBalls),
                      zone("ActionTriggerMoving", {{"moveTran", ref("goal")}})}));
    world.step();
    ActionTriggerMoving& node = world.get<ActionTriggerMoving>("zone");
    const NavAgent* crab = world.object("crab").getComponent<NavAgent>();
    ASSERT_EQ(node.navAgents.size(), 2u);
    EXPECT_EQ(node.navAgents[0], crab);
    EXPECT_EQ(node.navAgents[1], crab);
    world.object("crab").transform().setPosition({0, 0, 2.3f});  // the far ball leaves, the near one stays
    world.step();
    EXPECT_EQ(node.navAgents.size(), 1u);
    world.object("crab").transform().setPosition({0, 0, 10});
    world.step();
    EXPECT_TRUE(node.navAgents.empty());
}

TEST(ActionTriggerMoving, GoneAndSwitchedOffAgentsLeaveTheListAndADestroyedAgentsCheckEnds) {
    World world;
    // stopRange is left out, so the log line expected below also shows that the node's default
    // range does watch the agents it sends.
    world.load(graph({floor(), placed("goal", {6, 1, 6}), junction("next"), walker("doomed", {1, 0, 0}),
                      walker("sleeper", {-1, 0, 0}), walker("idle", {0, 0, 1}),
                      zone("ActionTriggerMoving", {{"moveTran", ref("goal")}})}));
    world.step();
    ActionTriggerMoving& node = world.get<ActionTriggerMoving>("zone");
    ASSERT_EQ(node.navAgents.size(), 3u);
    // No step runs between these two switches and action(), so the list has to be right without
    // waiting for another round of contacts.
    world.object("sleeper").setActive(false);
    world.get<NavAgent>("idle").setEnabled(false);
    node.action();
    ASSERT_EQ(node.navAgents.size(), 2u) << "the switched-off object is dropped";
    EXPECT_EQ(node.navAgents[1], world.object("idle").getComponent<NavAgent>()) << "a disabled agent stays listed";
    EXPECT_FALSE(hasPath(world, "idle")) << "but is not sent";
    EXPECT_TRUE(hasPath(world, "doomed"));

    world.stepSeconds(0.5f);
    engine::destroy(world.object("doomed"));
    // The log count of 1 after three frames shows that the check ends when it finds the agent
    // gone, rather than logging again each frame.
    world.step(3);
    EXPECT_EQ(world.log.count("zone: an agent ActionTriggerMoving watched is gone; its arrival check ends"), 1);
    node.action();
    ASSERT_EQ(node.navAgents.size(), 1u);
    EXPECT_EQ(runsOf(world, "next"), 2);
}

TEST(ActionTriggerMoving, WithoutADestinationNobodyIsSentAndTheChainGoesOn) {
    World world;
    world.load(graph({floor(), junction("next"), walker("inside", {1, 0, 0}), zone("ActionTriggerMoving", Json::object())}));
    world.step();
    world.get<ActionTriggerMoving>("zone").action();
    world.step(3);
    EXPECT_EQ(world.log.count("zone: ActionTriggerMoving has no moveTran; nobody is sent"), 1);
    EXPECT_FALSE(hasPath(world, "inside"));
    EXPECT_EQ(runsOf(world, "next"), 1);
}

TEST(ActionTriggerPlayerRotateLock, LocksOrReleasesThePlayersInsideByIsUseCheck) {
    struct Case {
        const char* name;
        std::vector<float> playerAt;
        bool isUseCheck;
        int locks;
        int releases;
    };
    const Case cases[] = {
        {"nobody inside: it only chains", {10, 0, 0}, false, 0, 0},
        {"a player inside is locked", {1, 0, 0}, false, 1, 0},
        {"with isUseCheck a player inside is released", {1, 0, 0}, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({junction("next"), body("player", c.playerAt, {component("PlayerCtrl")}),
                          zone("ActionTriggerPlayerRotateLock", {{"isUseCheck", c.isUseCheck}})}));
        world.step();
        ActionTriggerPlayerRotateLock& node = world.get<ActionTriggerPlayerRotateLock>("zone");
        // Drops whatever loading and the first step logged, so the counts below come from the two
        // calls alone.
        world.log.clear();
        node.action();
        // The second call must act again in full: the node keeps no memory of having locked or
        // released a player, hence the factor 2 in the counts.
        node.action();
        EXPECT_EQ(world.log.count("회전 잠금"), 2 * c.locks);
        EXPECT_EQ(world.log.count("회전 해제"), 2 * c.releases);
        EXPECT_EQ(node.isUseCheck, c.isUseCheck) << "the node never flips it";
        EXPECT_EQ(runsOf(world, "next"), 2);
    }
}

TEST(ActionTriggerPlayerRotateLock, APlayerThatLeftOrWasDestroyedIsNoLongerTouched) {
    World world;
    world.load(graph({junction("next"), body("walker", {1, 0, 0}, {component("PlayerCtrl")}),
                      body("doomed", {-1, 0, 0}, {component("PlayerCtrl")}), zone("ActionTriggerPlayerRotateLock", Json::object())}));
    world.step();
    ActionTriggerPlayerRotateLock& node = world.get<ActionTriggerPlayerRotateLock>("zone");
    ASSERT_EQ(node.players.size(), 2u);
    world.object("walker").transform().setPosition({10, 0, 0});
    engine::destroy(world.object("doomed"));
    // One step has to take in both the move out of the box and the destruction. The list is read
    // only after action(), so the test does not fix at which of the two moments an entry goes.
    world.step();
    world.log.clear();
    node.action();
    EXPECT_TRUE(node.players.empty());
    EXPECT_EQ(world.log.count("회전 잠금"), 0);
}

} // namespace
} // namespace qmr::test
