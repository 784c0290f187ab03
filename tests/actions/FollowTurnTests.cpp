// Nodes that keep moving or turning after the chain: follow, turn and look-at, their stops by
// name, the player's look-at pivot, frames that stop time, and references that are missing or go.
#include "ActionProbes.h"

#include "actions/ActionFollowTurn.h"
#include "core/Scene.h"
#include "math/Mathf.h"

#include <algorithm>

namespace qmr::test {
namespace {

Json followNode(Json fields) {
    fields["nextAction"] = next({"next"});
    return nodeObject("follow", "ActionAutoFollow", std::move(fields));
}

/// Euler angles of `id`'s transform, local or world.
engine::Vector3 eulerOf(World& world, const std::string& id, bool local = true) {
    engine::Transform& t = world.object(id).transform();
    return local ? t.localEulerAngles() : t.eulerAngles();
}

int objectsNamed(const engine::Scene& scene, const std::string& name) {
    int n = 0;
    scene.visit([&](engine::GameObject& o) {
        if (o.name() == name) ++n;
        return true;
    });
    return n;
}

constexpr float angleTolerance = 0.01f;

TEST(ActionAutoFollow, MovesTheFollowerTheFractionOfTheWayEachFrame) {
    struct Case {
        const char* name;
        float followSpeed;
        bool lockY;
        engine::Vector3 afterOneFrame;
        engine::Vector3 afterTwoFrames;
    };
    const Case cases[] = {
        {"speed 1 snaps onto the leader", 1, false, {4, 2, 0}, {4, 2, 0}},
        {"a speed above 1 counts as 1", 1.5f, false, {4, 2, 0}, {4, 2, 0}},
        {"speed 0 never moves", 0, false, {0, 0, 0}, {0, 0, 0}},
        {"half the remaining way per frame", 0.5f, false, {2, 1, 0}, {3, 1.5f, 0}},
        {"a locked y keeps the follower's height", 1, true, {4, 0, 0}, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({placed("leader", {4, 2, 0}), placed("follower", {0, 0, 0}), junction("next"),
                          followNode({{"leaderTran", ref("leader")},
                                      {"followTran", ref("follower")},
                                      {"followSpeed", c.followSpeed},
                                      {"xyzLock", {{"y", c.lockY}}}})}));
        world.get<ActionAutoFollow>("follow").action();
        EXPECT_EQ(runsOf(world, "next"), 1) << "chains at once";
        EXPECT_EQ(world.object("follower").transform().position(), engine::Vector3()) << "no step inside the call";
        world.step();
        EXPECT_EQ(world.object("follower").transform().position(), c.afterOneFrame);
        world.step();
        EXPECT_EQ(world.object("follower").transform().position(), c.afterTwoFrames);
    }
}

TEST(ActionAutoFollow, TwoRunsStepTwiceAFrameAndStopFollowByNameEndsBothBeforeAnotherStep) {
    World world;
    world.load(graph({placed("leader", {8, 0, 0}), placed("follower", {0, 0, 0}), junction("next"),
                      followNode({{"leaderTran", ref("leader")}, {"followTran", ref("follower")}, {"followSpeed", 0.5f}})}));
    ActionAutoFollow& follow = world.get<ActionAutoFollow>("follow");
    follow.action();
    follow.action();
    world.step();
    EXPECT_EQ(world.object("follower").transform().position(), engine::Vector3(6, 0, 0));
    EXPECT_EQ(follow.nextPos, engine::Vector3(8, 0, 0));

    EXPECT_TRUE(world.object("follow").sendMessage("stopFollow"));
    EXPECT_FALSE(follow.isFollow);
    world.step(3);
    EXPECT_EQ(world.object("follower").transform().position(), engine::Vector3(6, 0, 0));
}

TEST(ActionTurn, AnInstantTurnAddsTheEndAngleToTheYawAndKeepsPitchAndRoll) {
    struct Case {
        const char* name;
        bool leftTurn;
        float yaw;
    };
    const Case cases[] = {{"right", false, 120}, {"left", true, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({placed("box", {0, 0, 0}, {}, {10, 30, 20}), junction("next"),
                          nodeObject("turn", "ActionTurn",
                                     {{"isChanger", false},
                                      {"target", ref("box")},
                                      {"turnOption", {{"end", 90}}},
                                      {"leftTurn", c.leftTurn},
                                      {"nextAction", next({"next"})}})}));
        world.get<ActionTurn>("turn").action();
        const engine::Vector3 e = eulerOf(world, "box");
        EXPECT_NEAR(e.y, c.yaw, angleTolerance);
        EXPECT_NEAR(e.x, 10, angleTolerance);
        EXPECT_NEAR(e.z, 20, angleTolerance);
        EXPECT_EQ(runsOf(world, "next"), 1);
    }
}

TEST(ActionTurn, ATurnAlongTheChangerEndsAtItsEndAngleAndTakesInForeignTurns) {
    struct Case {
        const char* name;
        bool leftTurn;
        float foreignTurn;  // degrees another component turns the box halfway through
        float endYaw;
    };
    const Case cases[] = {
        {"30 turned by 90 ends at 120", false, 0, 120},
        {"a foreign 10 degrees halfway adds to the turn", false, 10, 130},
        {"a left turn from 30 ends at 300", true, 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({placed("box", {0, 0, 0}, {}, {0, 30, 0}), junction("next"),
                          nodeObject("turn", "ActionTurn",
                                     {{"target", ref("box")},
                                      {"isDebug", true},
                                      {"leftTurn", c.leftTurn},
                                      {"turnOption", {{"end", 90}, {"time", 1}, {"changeCurve", {{"keys", {{0, 0}, {1, 1}}}}}}},
                                      {"nextAction", next({"next"})}})}));
        world.get<ActionTurn>("turn").action();
        EXPECT_EQ(runsOf(world, "next"), 1) << "chains while the turn goes on";
        world.stepSeconds(0.5f);
        const float halfway = eulerOf(world, "box").y;
        EXPECT_NEAR(engine::mathf::deltaAngle(30, halfway), c.leftTurn ? -45 : 45, 4);
        if (c.foreignTurn != 0) world.object("box").transform().rotate({0, c.foreignTurn, 0});
        world.stepSeconds(0.6f);
        EXPECT_NEAR(eulerOf(world, "box").y, c.endYaw, angleTolerance);
        EXPECT_EQ(world.log.count("회전이 종료 되었습니다. " + engine::toString(eulerOf(world, "box"))), 1);
        world.stepSeconds(0.5f);
        EXPECT_NEAR(eulerOf(world, "box").y, c.endYaw, angleTolerance) << "nothing turns after the end";
    }
}

TEST(ActionTurn, AForeignTurnJustBeforeTheLastStepStillCounts) {
    World world;
    world.load(graph({placed("box", {0, 0, 0}, {}, {0, 30, 0}),
                      nodeObject("turn", "ActionTurn",
                                 {{"target", ref("box")},
                                  {"turnOption", {{"end", 90}, {"time", 0.01f}, {"changeCurve", {{"keys", {{0, 0}, {1, 1}}}}}}}})}));
    world.step();
    world.get<ActionTurn>("turn").action();  // one step of a frame covers the whole change time
    world.object("box").transform().rotate({0, 10, 0});
    world.step();
    EXPECT_NEAR(eulerOf(world, "box").y, 130, angleTolerance);
}

TEST(ActionTurn, AnEmptyTargetTurnsTheNodesOwnObject) {
    World world;
    world.load(graph({nodeObject("turn", "ActionTurn", {{"isChanger", false}, {"turnOption", {{"end", 45}}}})}));
    world.get<ActionTurn>("turn").action();
    EXPECT_NEAR(eulerOf(world, "turn").y, 45, angleTolerance);
}

Json lookNode(Json fields) {
    fields["nextAction"] = next({"next"});
    return nodeObject("look", "ActionChangeAutoLookAt", std::move(fields));
}

TEST(ActionChangeAutoLookAt, LookersFaceThePointAndLookAxisYTurnsThemAboutTheVerticalOnly) {
    struct Case {
        const char* name;
        bool lockY;
        std::vector<float> point;
        engine::Vector3 euler;
    };
    const Case cases[] = {
        {"a point to the right and above", false, {5, 5, 0}, {315, 90, 0}},
        {"with y locked the looker stays level", true, {5, 5, 0}, {0, 90, 0}},
        {"with y locked a point straight above turns nothing", true, {0, 5, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({placed("point", c.point), placed("eye", {0, 0, 0}), junction("next"),
                          lookNode({{"lookPoint", ref("point")}, {"targets", next({"eye"})}, {"lookAxis", {{"y", c.lockY}}}})}));
        ActionChangeAutoLookAt& look = world.get<ActionChangeAutoLookAt>("look");
        look.action();
        EXPECT_EQ(runsOf(world, "next"), 1);
        world.step();
        EXPECT_TRUE(look.isLooking);
        const engine::Vector3 e = eulerOf(world, "eye", false);
        EXPECT_NEAR(e.x, c.euler.x, angleTolerance);
        EXPECT_NEAR(e.y, c.euler.y, angleTolerance);
        EXPECT_NEAR(e.z, c.euler.z, angleTolerance);
    }
}

TEST(ActionChangeAutoLookAt, LookingEndStopsTheLookingAndDoesNothingWhenNotLooking) {
    World world;
    world.load(graph({placed("point", {5, 0, 0}), placed("eye", {0, 0, 0}), junction("next"),
                      lookNode({{"lookPoint", ref("point")}, {"targets", next({"eye"})}})}));
    ActionChangeAutoLookAt& look = world.get<ActionChangeAutoLookAt>("look");
    EXPECT_TRUE(world.object("look").sendMessage("lookingEnd"));
    EXPECT_FALSE(look.isLooking);

    look.action();
    look.action();  // a second routine beside the first
    world.step();
    EXPECT_NEAR(eulerOf(world, "eye").y, 90, angleTolerance);
    world.object("look").sendMessage("lookingEnd");
    EXPECT_FALSE(look.isLooking);
    world.object("point").transform().setPosition({-5, 0, 0});
    world.step(2);
    EXPECT_NEAR(eulerOf(world, "eye").y, 90, angleTolerance) << "neither routine turns it any more";
    EXPECT_EQ(runsOf(world, "next"), 2);
}

TEST(ActionChangeAutoLookAt, ThePlayerTurnsUnderOnePivotAndGoesBackToTheRootWhenTheLookingEnds) {
    World world;
    Json player = placed("player", {2, 0, 3});
    player["tag"] = "PLAYER";
    engine::Scene& scene =
        world.load(graph({placed("gm", {0, 0, 0}, {component("GameManager")}), player, placed("point", {12, 0, 3}),
                          junction("next"), lookNode({{"lookPoint", ref("point")}, {"isPlayerTarget", true}})}));
    world.step();
    ActionChangeAutoLookAt& look = world.get<ActionChangeAutoLookAt>("look");
    engine::Transform& playerTran = world.object("player").transform();

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run, after the player walked");
        look.action();
        ASSERT_TRUE(look.playerPivot);
        EXPECT_EQ(objectsNamed(scene, "PlayerLookAtPivot"), 1) << "the pivot is made once, in the scene";
        EXPECT_EQ(playerTran.parent(), look.playerPivot.get());
        EXPECT_EQ(look.playerPivot->position(), playerTran.position()) << "the pivot stands where the player is";
        EXPECT_EQ(std::count(look.targets.begin(), look.targets.end(), look.playerPivot), 1);
        const engine::Vector3 standing = playerTran.position();
        world.step();
        EXPECT_NEAR(playerTran.eulerAngles().y, 90, angleTolerance);
        EXPECT_NEAR(engine::distance(playerTran.position(), standing), 0, 1e-4f) << "turning in place";

        look.lookingEnd();
        EXPECT_EQ(playerTran.parent(), nullptr);
        EXPECT_NEAR(playerTran.eulerAngles().y, 90, angleTolerance) << "keeps its world placement";
        playerTran.setPosition({5, 0, 3});
        playerTran.setEulerAngles({0, 0, 0});
    }

    look.action();
    world.step();
    playerTran.setPosition({6, 0, 3});  // walks while it looks
    look.action();
    EXPECT_EQ(playerTran.position(), engine::Vector3(6, 0, 3)) << "firing again does not carry the player off";
    EXPECT_EQ(objectsNamed(scene, "PlayerLookAtPivot"), 1);
}

TEST(FollowAndLookAt, NothingStepsInAFrameThatStopsTime) {
    World world;
    world.load(graph({placed("leader", {4, 0, 0}), placed("follower", {0, 0, 0}), placed("eye", {0, 0, 0}), junction("next"),
                      followNode({{"leaderTran", ref("leader")}, {"followTran", ref("follower")}, {"followSpeed", 0.5f}}),
                      lookNode({{"lookPoint", ref("leader")}, {"targets", next({"eye"})}})}));
    world.engine.time().setTimeScale(0);
    world.get<ActionAutoFollow>("follow").action();
    world.get<ActionChangeAutoLookAt>("look").action();
    world.step(3);
    EXPECT_EQ(world.object("follower").transform().position(), engine::Vector3());
    EXPECT_NEAR(eulerOf(world, "eye").y, 0, angleTolerance);
    world.engine.time().setTimeScale(1);
    world.step();
    EXPECT_EQ(world.object("follower").transform().position(), engine::Vector3(2, 0, 0));
    EXPECT_NEAR(eulerOf(world, "eye").y, 90, angleTolerance);
}

TEST(FollowTurnAndLookAt, AMissingOrVanishedReferenceIsLoggedOnceAndTheChainGoesOn) {
    struct Case {
        const char* name;
        std::vector<Json> objects;
        const char* node;
        int fires;  // runs before the destroy; 0: one run after it
        const char* destroyAfterFirstFrame;  // "" for none
        const char* line;
    };
    const Json spinningTurn = nodeObject("turn", "ActionTurn", {{"target", ref("box")},
                                                                {"turnOption", {{"end", 90}, {"time", 1}, {"changeCurve", {{"keys", {{0, 0}, {1, 1}}}}}}},
                                                                {"nextAction", next({"next"})}});
    const Case cases[] = {
        {"a follow without a leader", {placed("follower", {0, 0, 0}), followNode({{"followTran", ref("follower")}})},
         "follow", 1, "", "follow: ActionAutoFollow has no leaderTran; nothing follows"},
        {"a follow whose leader is destroyed",
         {placed("leader", {1, 0, 0}), placed("follower", {0, 0, 0}),
          followNode({{"leaderTran", ref("leader")}, {"followTran", ref("follower")}, {"followSpeed", 0.5f}})},
         "follow", 2, "leader", "follow: the leaderTran of ActionAutoFollow is gone; the follow ends"},
        {"a turn whose target is destroyed", {placed("box", {0, 0, 0}), spinningTurn}, "turn", 1, "box",
         "turn: the target of ActionTurn is gone; the turn ends"},
        {"a turn whose target was destroyed before it ran", {placed("box", {0, 0, 0}), spinningTurn}, "turn", 0, "box",
         "turn: the target of ActionTurn is gone; nothing turns"},
        {"a look-at with no point and no player", {placed("eye", {0, 0, 0}), lookNode({{"targets", next({"eye"})}})}, "look",
         1, "", "look: ActionChangeAutoLookAt has no lookPoint; nothing turns"},
        {"a look-at whose point is destroyed",
         {placed("point", {1, 0, 0}), placed("eye", {0, 0, 0}), lookNode({{"lookPoint", ref("point")}, {"targets", next({"eye"})}})},
         "look", 2, "point", "look: the lookPoint of ActionChangeAutoLookAt is gone; the looking ends"},
        {"a look-at whose looker is destroyed",
         {placed("point", {1, 0, 0}), placed("eye", {0, 0, 0}), lookNode({{"lookPoint", ref("point")}, {"targets", next({"eye"})}})},
         "look", 1, "eye", "look: ActionChangeAutoLookAt drops 1 target(s) that are gone"},
        {"a look-at for the player with no player",
         {placed("point", {1, 0, 0}), lookNode({{"lookPoint", ref("point")}, {"isPlayerTarget", true}})}, "look", 1, "",
         "look: ActionChangeAutoLookAt finds no player to turn; only its targets turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<Json> objects = c.objects;
        objects.push_back(junction("next"));
        world.load(graph(objects));
        ActionEvent* node = world.object(c.node).getComponent<ActionEvent>();
        for (int i = 0; i < c.fires; ++i) node->action();
        world.step();
        if (*c.destroyAfterFirstFrame) engine::destroy(world.object(c.destroyAfterFirstFrame));
        world.step(40);
        if (c.fires == 0) node->action();
        EXPECT_EQ(world.log.count(c.line), 1);
        EXPECT_EQ(runsOf(world, "next"), std::max(c.fires, 1));
        EXPECT_NEAR(eulerOf(world, c.node).y, 0, angleTolerance) << "the node's own object never turns instead";
    }
}

} // namespace
} // namespace qmr::test
