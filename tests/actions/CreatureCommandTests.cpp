// Commands from graphs to creatures: an agent following a target with its pause and play by name,
// look-at, patrol and state commands reaching a creature through its interfaces, and hiding the
// ridden scorpion.
#include "player/PlayerScene.h"

#include "actions/ActionCreature.h"
#include "creatures/ScorpionCtrl.h"
#include "support/GimmickKinds.h"

#include <gtest/gtest.h>

namespace qmr::test {
namespace {

using engine::Vector3;

Json after() { return object("after", {component("Action_Base", {{"debugText", "after"}})}); }
Json chained(Json fields) {
    fields["nextAction"] = {ref("after")};
    return fields;
}

/// A dog on its own agent (stopping distance 0.5, 1 m/s) and a ball it follows with range 2, stopRange 1.
class FollowTest : public ::testing::Test, public PlayerStage {
protected:
    void SetUp() override {
        load({floorObject(),
              object("dog", {component("NavMeshAgent", {{"radius", 0.3}, {"stoppingDistance", 0.5}, {"speed", 1}}),
                             component("NavAgent")}, "", {0, 0, 0}),
              object("ball", {}, "", {1, 0, 0}),
              object("follow", {component("ActionAIFollowMove", chained({{"navAgent", ref("dog")}, {"target", ref("ball")},
                                                                         {"range", 2}, {"stopRange", 1}}))}),
              after()});
    }
    ActionAIFollowMove& follow() { return world.get<ActionAIFollowMove>("follow"); }
    engine::Transform& ball() { return world.object("ball").transform(); }
};

TEST_F(FollowTest, TheAgentIsReAimedOnlyWhileTheTargetIsBeyondRange) {
    follow().action();
    EXPECT_TRUE(logged("액션 발동 : after")) << "chains at once";
    EXPECT_TRUE(follow().isLife);
    EXPECT_FLOAT_EQ(follow().rmbStopRange, 0.5f);
    EXPECT_FLOAT_EQ(nav("dog").stoppingDistance, 1);
    world.step(10);
    EXPECT_FALSE(nav("dog").hasPath) << "within range";

    ball().setPosition({5, 0, 0});
    world.step();
    ASSERT_TRUE(nav("dog").hasPath) << "sent in the frame the target left the range";
    EXPECT_NEAR(nav("dog").destination.x, 5, 0.01);
    world.stepSeconds(6);
    EXPECT_NEAR(flatDistance(position("dog"), ball().position()), 1, 0.1) << "stops at stopRange";
}

TEST_F(FollowTest, NobodyIsReAimedWhileTimeStandsStill) {
    follow().action();
    world.engine.time().setTimeScale(0);
    ball().setPosition({5, 0, 0});
    world.step(5);
    EXPECT_FALSE(nav("dog").hasPath);
    world.engine.time().setTimeScale(1);
    world.step();
    EXPECT_TRUE(nav("dog").hasPath);
}

TEST_F(FollowTest, PauseStopsTheAgentPlayResumesAndStopEndsTheFollowByName) {
    follow().action();
    ball().setPosition({6, 0, 0});
    world.step(5);
    ASSERT_TRUE(nav("dog").hasPath);

    world.object("follow").sendMessage("pauseFollow");
    EXPECT_FALSE(nav("dog").hasPath) << "stopped at once";
    EXPECT_FLOAT_EQ(nav("dog").stoppingDistance, 0.5f) << "the distance it had before the follow";
    EXPECT_TRUE(follow().isMoveStop);
    const Vector3 paused = position("dog");
    world.step(10);
    EXPECT_FALSE(nav("dog").hasPath);
    EXPECT_LT(flatDistance(position("dog"), paused), 0.3f);

    world.object("follow").sendMessage("playFollow");
    EXPECT_FLOAT_EQ(nav("dog").stoppingDistance, 1);
    world.step();
    EXPECT_TRUE(nav("dog").hasPath) << "the same routine follows again";

    world.object("follow").sendMessage("stopFollow");
    world.get<NavAgent>("dog").ResetPath();
    ball().setPosition({-6, 0, 0});
    world.step(5);
    EXPECT_FALSE(follow().isLife);
    EXPECT_FALSE(nav("dog").hasPath);
    EXPECT_FLOAT_EQ(nav("dog").stoppingDistance, 1) << "stop leaves stopRange in place";
}

TEST(ActionAIFollowMove, WithoutAnAgentOrATargetNothingFollowsAndTheChainGoesOn) {
    struct Case {
        const char* name;
        Json fields;
        const char* line;
    };
    const Case cases[] = {
        {"no agent", {{"target", ref("ball")}}, "follow: ActionAIFollowMove has no navAgent; nothing follows"},
        {"no target", {{"navAgent", ref("dog")}}, "follow: ActionAIFollowMove has no target; nothing follows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        s.load({floorObject(), object("dog", {component("NavMeshAgent"), component("NavAgent")}), object("ball", {}, "", {5, 0, 0}),
                object("follow", {component("ActionAIFollowMove", chained(c.fields))}), after()});
        s.world.get<ActionAIFollowMove>("follow").action();
        s.world.step(3);
        EXPECT_TRUE(s.logged(c.line));
        EXPECT_TRUE(s.logged("액션 발동 : after"));
        EXPECT_FALSE(s.world.get<ActionAIFollowMove>("follow").isLife);
        EXPECT_FALSE(s.nav("dog").hasPath);
    }
}

// ---- look-at, patrol and state commands ----

TEST(CreatureCommands, EachReachesTheCreatureThroughItsInterfaceAndChains) {
    struct Case {
        const char* name;
        const char* type;
        Json fields;
        const char* model;     // the aiModel, "" for none
        bool throughTarget;    // run with actionTarget on the creature
        const char* call;      // what reached the creature, "" for nothing
        const char* line;      // the error logged, "" for none
    };
    const Case cases[] = {
        {"look-at", "ActionAILookAtSet", {{"lookAtTarget", ref("rock")}, {"lookAtAction", ref("after")}}, "beast", false,
         "lookAtTran rock after", ""},
        {"patrol", "ActionAIPatrolSet", {{"patrolTran", ref("rock")}, {"patrolAction", ref("after")}}, "beast", false,
         "changePatrolTarget rock after", ""},
        {"state by name", "ActionAIStateChange", {{"stateName", "Attack"}}, "beast", false, "changeState Attack", ""},
        {"state on the given target", "ActionAIStateChange", {{"stateName", "Move"}}, "", true, "changeState Move", ""},
        {"look-at on an object without the interface", "ActionAILookAtSet", {{"lookAtTarget", ref("rock")}}, "rock", false, "",
         "cmd: ActionAILookAtSet finds nothing on rock to command"},
        {"patrol without a creature", "ActionAIPatrolSet", {{"patrolTran", ref("rock")}}, "", false, "",
         "cmd: ActionAIPatrolSet has no aiModel; nothing is commanded"},
        {"state without a creature", "ActionAIStateChange", {{"stateName", "Idle"}}, "", false, "",
         "cmd: ActionAIStateChange has no aiModel; nothing is commanded"},
        {"state on a target without the interface", "ActionAIStateChange", {{"stateName", "Idle"}}, "beast", true, "",
         "cmd: ActionAIStateChange finds nothing on rock to command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Json fields = chained(c.fields);
        if (*c.model) fields["aiModel"] = ref(c.model);
        world.load(scene({object("beast", {component("TestCreature")}), object("rock", {}), object("cmd", {component(c.type, fields)}),
                          after()}));
        ActionEvent& node = *world.object("cmd").getComponent<ActionEvent>();
        if (c.throughTarget) node.actionTarget(&world.object(*c.call ? "beast" : "rock").transform());
        else node.action();
        const std::vector<std::string>& calls = world.get<TestCreature>("beast").calls;
        EXPECT_EQ(calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(world.log.contains(c.line), *c.line != 0) << c.line;
        EXPECT_TRUE(world.log.contains("액션 발동 : after")) << "chains either way";
    }
}

TEST(CreatureCommands, ADisabledOrInactiveNodeCommandsNothingAndDoesNotChain) {
    for (const char* type : {"ActionAILookAtSet", "ActionAIPatrolSet", "ActionAIStateChange"}) {
        for (const bool wholeObject : {false, true}) {
            SCOPED_TRACE(std::string(type) + (wholeObject ? " on an inactive object" : " disabled"));
            World world;
            Json fields = chained({{"aiModel", ref("beast")}});
            if (type == std::string("ActionAIStateChange")) fields["stateName"] = "Idle";
            world.load(scene({object("beast", {component("TestCreature")}), object("cmd", {component(type, fields)}), after()}));
            ActionEvent& node = *world.object("cmd").getComponent<ActionEvent>();
            if (wholeObject) world.object("cmd").setActive(false);
            else node.setEnabled(false);
            node.action();
            node.actionTarget(&world.object("beast").transform());
            EXPECT_TRUE(world.get<TestCreature>("beast").calls.empty());
            EXPECT_FALSE(world.log.contains("액션 발동 : after"));
        }
    }
}

// ---- ActionHide ----

TEST(ActionHide, TheNodesUseCheckHidesOrUnhidesTheRiddenScorpion) {
    PlayerStage s;
    s.load({object("scorpion", {component("TestRide"), component("ScorpionCtrl")}), object("camel", {component("TestRide")}),
            object("hide", {component("ActionHide", chained({{"isUseCheck", true}}))}),
            object("unhide", {component("ActionHide", chained({}))}), after()});
    ActionHide& hide = s.world.get<ActionHide>("hide");
    ActionHide& unhide = s.world.get<ActionHide>("unhide");
    ScorpionCtrl& scorpion = s.world.get<ScorpionCtrl>("scorpion");
    MovePoint& hub = s.world.get<MovePoint>("hub");

    hide.action();
    EXPECT_FALSE(scorpion.isHide) << "no ride under control";
    EXPECT_EQ(s.count("액션 발동 : after"), 1);

    hub.setRide(&s.world.get<TestRide>("scorpion"));
    hide.action();
    EXPECT_TRUE(scorpion.isHide);
    EXPECT_EQ(hide.scorpionCtrl.get(), &scorpion);
    hide.action();
    EXPECT_TRUE(scorpion.isHide) << "the node never flips the flag itself";
    unhide.action();
    EXPECT_FALSE(scorpion.isHide);

    hub.setRide(&s.world.get<TestRide>("camel"));
    hide.action();
    EXPECT_FALSE(scorpion.isHide) << "a ride that is no scorpion";
    EXPECT_FALSE(hide.scorpionCtrl);
    EXPECT_EQ(s.count("액션 발동 : after"), 5);
}

} // namespace
} // namespace qmr::test
