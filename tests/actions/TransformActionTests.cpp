// Action nodes that place, turn, scale and re-parent objects: per-axis and whole-vector changes,
// copies of a placement, moves onto a point, slides from a centre, teleports and re-parenting.
#include "ActionProbes.h"

#include "actions/ActionTransform.h"
#include "core/Transform.h"
#include "player/FollowCam.h"
#include "player/PlayerCtrl.h"
#include "tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qmr::test {

/// A character-switch button that records the sections it is told.
class TestSectionBtn : public engine::Behaviour, public PlayerChangeBtn {
public:
    // Tags from the overload without a player, in the order of the calls. The other overload has
    // its own list, so a test can tell which of the two a node used.
    std::vector<std::string> sections;
    // The camera setters must exist to satisfy the interface, but they record nothing; a test
    // cannot learn from this class whether they were called.
    void camSettingSpeed(float) override {}
    void camSettingSize(float) override {}
    void camSettingFollow(engine::Transform*) override {}
    void sectionSet(const std::string& sectionTag) override { sections.push_back(sectionTag); }
    void sectionSet(PlayerCtrl* player, const std::string& sectionTag) override {
        playerSections.emplace_back(player, sectionTag);
    }
    // The player pointers are kept as plain observers and are valid only while the world that owns
    // the players lives.
    std::vector<std::pair<PlayerCtrl*, std::string>> playerSections;
    // No fields are described, so scene data can add this component but has nothing to set on it.
    static void describe(engine::Describer<TestSectionBtn>&) {}
};
// Registration lets scene data create the component by its type name, as the teleport test does
// for its button.
QMR_REGISTER(TestSectionBtn);

namespace {

using engine::Vector3;

Json vec(Vector3 v) { return {v.x, v.y, v.z}; }
// Also used for switches that are not axes: in pos_rot_scal and checkTranChange, x stands for
// position, y for rotation and z for scale. So axes(true, true, false) there means position and
// rotation without scale.
Json axes(bool x, bool y, bool z) { return {{"x", x}, {"y", y}, {"z", z}}; }
/// A vector set that changes to `goal`, tweened over `tweenTime` seconds (linear) when not negative.
Json change(Vector3 goal, float tweenTime = -1, bool local = false) {
    // The sign of tweenTime picks the mode: the default -1 gives isUse false and a change at once,
    // while 0 still counts as a tween, of zero length. The length travels in delayTime, which is
    // not the node's own delayTime before it chains.
    return {{"isChange", true},
            {"isLocal", local},
            {"changeVector", vec(goal)},
            {"tweenSettings", {{"isUse", tweenTime >= 0}, {"delayTime", tweenTime}, {"ease", "Linear"}}}};
}
// The order of the ids is kept. It matters where a node holds on to the tween of its last target.
Json refs(const std::vector<std::string>& ids) {
    Json a = Json::array();
    for (const std::string& id : ids) a.push_back(ref(id));
    return a;
}

// The default tolerance suits finished movements. Checks made in mid-movement pass a wider one,
// since the time stepped need not end exactly on the wanted moment.
void expectNear(Vector3 got, Vector3 want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

/// Degrees between two headings, the short way.
float headingGap(float a, float b) {
    // For 350 and 10 the plain difference is 340, and 360 - 340 gives the short way of 20. The
    // fmod first removes whole turns, so 725 against 0 gives 5.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

/// The stage: manager, input hub, the player at (0, 1, 0) with its controller, the junction "after",
/// and `extra`.
class Stage {
public:
    // Call this once per stage, before any accessor. Passing withPlayer as false leaves out the
    // player object, for nodes that must cope without one.
    void load(std::vector<Json> extra, bool withPlayer = true) {
        std::vector<Json> objects = {nodeObject("gm", "GameManager"), nodeObject("hub", "MovePoint"), junction("after")};
        if (withPlayer) {
            Json player = placed("player", {0, 1, 0}, {component("PlayerCtrl")});
            player["tag"] = "PLAYER";
            objects.push_back(player);
        }
        for (Json& o : extra) objects.push_back(std::move(o));
        world.load(graph(std::move(objects)));
        // One frame runs before a test touches a node, so the frame counts in the tests start
        // after it.
        world.step();
    }
    engine::Transform& tran(const char* id) { return world.object(id).transform(); }
    // This is the world position; tests of local placement read localPosition from tran instead.
    Vector3 at(const char* id) { return tran(id).position(); }
    template <class T> T& node(const char* id) { return world.get<T>(id); }
    // Counts runs of the junction "after", so it stays 0 unless the tested node names "after" in
    // its nextAction.
    int chained() { return runsOf(world, "after"); }

    World world;
};

// Gives a test one ready stage whose members it uses directly. Tests that loop over cases use
// plain TEST and build a Stage per case, because a fixture would share one world among them.
class TransformActions : public ::testing::Test, public Stage {};

// ---- ActionChangeTransform ----

TEST_F(TransformActions, PerAxisSetAtOnceChangesOnlyTheFlaggedAxisOfTargetAndIgnoresTargets) {
    // Both objects start at the same place, so the difference afterwards comes from how they are
    // listed. With just z flagged, the goal (7, 8, 9) turns (1, 2, 3) into (1, 2, 9) for the
    // target.
    load({placed("box", {1, 2, 3}), placed("other", {1, 2, 3}),
          nodeObject("change", "ActionChangeTransform",
                     {{"target", ref("box")}, {"targets", refs({"other"})}, {"isAxisChange", true},
                      {"pos", change({7, 8, 9})}, {"axisCheck", {{"posAxis", axes(false, false, true)}}},
                      {"nextAction", next({"after"})}})});
    node<ActionChangeTransform>("change").action();
    expectNear(at("box"), {1, 2, 9});
    expectNear(at("other"), {1, 2, 3});
    EXPECT_EQ(chained(), 1);
}

TEST(ActionChangeTransformTarget, AnEmptyTargetBecomesTheNodesOwnObjectOrThePlayerAndStays) {
    for (bool playerOnly : {false, true}) {
        SCOPED_TRACE(playerOnly ? "isPlayerOnly" : "own object");
        Stage t;
        t.load({nodeObject("change", "ActionChangeTransform", {{"isPlayerOnly", playerOnly}, {"pos", change({2, 0, 2})},
                                                               {"delayTime", 0.5}, {"nextAction", next({"after"})}})});
        ActionChangeTransform& change = t.node<ActionChangeTransform>("change");
        change.action();
        const char* moved = playerOnly ? "player" : "change";
        expectNear(t.at(moved), {2, 0, 2});
        // The object chosen for an empty target is written back to the field, so a later run finds
        // it set and does not choose again.
        EXPECT_EQ(change.target.get(), &t.tran(moved));
        // No time has been stepped since the action, so the 0.5 s delay cannot have run out; the
        // single chain counted below comes from this call.
        change.callByName("nextAction");
        EXPECT_EQ(t.chained(), 1) << "the delayed chain is reachable by name";
    }
}

// A whole-vector change drives the entries of targets and leaves target alone, the reverse of the
// per-axis case.
TEST_F(TransformActions, AWholeVectorTweenChangesEveryEntryOfTargetsAndHoldsTheLast) {
    load({placed("a", {0, 0, 0}), placed("b", {1, 0, 0}), placed("c", {2, 0, 0}), placed("box", {9, 0, 0}),
          nodeObject("change", "ActionChangeTransform",
                     {{"target", ref("box")}, {"targets", refs({"a", "b", "c"})}, {"pos", change({0, 0, 5}, 1)}})});
    ActionChangeTransform& change = node<ActionChangeTransform>("change");
    change.action();
    // One tween per entry of targets; "box" would have made it four.
    EXPECT_EQ(engine::TweenSystem::current().tweenCount(), 3);
    EXPECT_TRUE(change.pos.tweenSettings.isInUse);
    // The settings have room for one handle, and each started tween replaces the one before.
    // Killing it therefore stops "c" before it has moved, while "a" and "b" can no longer be
    // reached this way and run to their goal.
    change.pos.tweenSettings.tweener.kill();  // only the third stops
    world.stepSeconds(1.2f);
    expectNear(at("a"), {0, 0, 5});
    expectNear(at("b"), {0, 0, 5});
    EXPECT_LT(at("c").z, 1) << "the held tween was the third's";
    expectNear(at("box"), {9, 0, 0});
}

TEST(ActionChangeTransformDelay, ChainsLaterByScaledTimeAndZeroChainsBeforeAnyTweenMoved) {
    struct Case {
        float delayTime;
        bool stopTime;
        float stepped;
        int chainsBefore;  // at `stepped` - 0.1 s
        int chainsAfter;   // at `stepped` + 0.1 s
    };
    // The 2 s delay is probed at 1.9 s and 2.1 s. In the stopped case 3.1 s pass without a chain,
    // because the delay counts scaled time.
    const Case cases[] = {{0, false, 0.1f, 1, 1}, {2, false, 2, 0, 1}, {2, true, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delayTime " << c.delayTime << (c.stopTime ? ", time stopped" : ""));
        Stage t;
        t.load({placed("box", {0, 0, 0}),
                nodeObject("change", "ActionChangeTransform",
                           {{"target", ref("box")}, {"pos", change({0, 0, 4}, 1)}, {"delayTime", c.delayTime},
                            {"nextAction", next({"after"})}})});
        // Time stops after the load, which steps a frame itself, and before the action, so the
        // whole wait falls into stopped time.
        if (c.stopTime) t.world.engine.time().setTimeScale(0);
        t.node<ActionChangeTransform>("change").action();
        if (c.delayTime == 0) {
            // Checked before any step: a zero delay chains inside the call, when the one-second
            // tween has been started but has not moved the box.
            EXPECT_EQ(t.chained(), 1);
            expectNear(t.at("box"), {0, 0, 0});
        }
        t.world.stepSeconds(c.stepped - 0.1f);
        EXPECT_EQ(t.chained(), c.chainsBefore);
        t.world.stepSeconds(0.2f);
        EXPECT_EQ(t.chained(), c.chainsAfter);
    }
}

// checkTranChange picks which goals the centre replaces. Scale from the centre is 2 * 0 = 0 in
// place of the stored 3; position is (2, 0, 2) + (0, 1, 0) = (2, 1, 2). A goal not asked for keeps
// its stored value, as the scale of 3 does in the second case.
TEST(ActionChangeTransformCentre, TheCentreSuppliesTheGoalsItIsAskedFor) {
    struct Case {
        const char* name;
        Json fields;
        Vector3 position, scale;
        bool logsNoCentre;
    };
    const Json centre = ref("centre");
    const Case cases[] = {
        {"scale times the zero correctionScale is zero",
         {{"centerTran", centre}, {"scale", change({3, 3, 3})}, {"checkTranChange", axes(false, false, true)}},
         {5, 0, 0}, {0, 0, 0}, false},
        {"position plus correctionPos; scale not asked for",
         {{"centerTran", centre}, {"pos", change({})}, {"scale", change({3, 3, 3})}, {"correctionPos", vec({0, 1, 0})},
          {"checkTranChange", axes(true, false, false)}},
         {2, 1, 2}, {3, 3, 3}, false},
        {"the player as centre", {{"isCenterPlayer", true}, {"pos", change({})}, {"checkTranChange", axes(true, false, false)}},
         {0, 1, 0}, {1, 1, 1}, false},
        {"no centre keeps the stored goals",
         {{"pos", change({4, 4, 4})}, {"checkTranChange", axes(true, false, false)}}, {4, 4, 4}, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage t;
        // The case table is const, so the fields common to all cases are added to a copy.
        Json fields = c.fields;
        fields["target"] = ref("box");
        fields["centerChange"] = true;
        Json centreObject = placed("centre", {2, 0, 2});
        centreObject["transform"]["scale"] = {2, 2, 2};
        t.load({placed("box", {5, 0, 0}), centreObject, nodeObject("change", "ActionChangeTransform", fields)});
        t.node<ActionChangeTransform>("change").action();
        expectNear(t.at("box"), c.position);
        expectNear(t.tran("box").localScale(), c.scale);
        // Logged when centerChange is on but there is neither a centerTran nor the player to act
        // as centre. The text has to match exactly, and the change still goes ahead with the
        // stored goals.
        EXPECT_EQ(t.world.log.count("와 모델도 안넣고 바꿔달라고? 안돼 돌아가 안바꿔줘"), c.logsNoCentre ? 1 : 0);
    }
}

// Both boxes go from 350 to 10 degrees. The per-axis change treats these as plain numbers and
// passes (350 + 10) / 2 = 180 halfway; the whole-vector tween turns 20 degrees through 0.
TEST_F(TransformActions, PerAxisRotationPassesThroughTheMiddleWhileTheWholeTweenTurnsTheShortWay) {
    load({placed("stepped", {0, 0, 0}, {}, {0, 350, 0}), placed("tweened", {0, 0, 0}, {}, {0, 350, 0}),
          nodeObject("perAxis", "ActionChangeTransform",
                     {{"target", ref("stepped")}, {"isAxisChange", true}, {"rot", change({0, 10, 0}, 1)},
                      {"axisCheck", {{"rotAxis", axes(false, true, false)}}}}),
          nodeObject("whole", "ActionChangeTransform", {{"target", ref("tweened")}, {"rot", change({0, 10, 0}, 1)}})});
    // A straight curve makes half the time half the way, which the 180 below depends on. It is set
    // on the loaded component, before the action reads it.
    node<ActionChangeTransform>("perAxis").axisCheck.rotCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
    node<ActionChangeTransform>("perAxis").action();
    node<ActionChangeTransform>("whole").action();
    world.stepSeconds(0.5f);
    EXPECT_NEAR(tran("stepped").eulerAngles().y, 180, 3);
    // Near 0 the angle may read as slightly above 0 or slightly below 360, so the gap is measured
    // around the circle.
    EXPECT_LT(headingGap(tran("tweened").eulerAngles().y, 0), 3);
    world.stepSeconds(0.6f);
    EXPECT_NEAR(tran("stepped").eulerAngles().y, 10, 1e-3);
    EXPECT_NEAR(tran("tweened").eulerAngles().y, 10, 1e-3);
    // Two nodes ran, but one line is logged: the closing write of the exact end value happens for
    // one of them.
    EXPECT_EQ(world.log.count("순차변환 끝나고 마지막 값 입력"), 1);
}

// ---- ActionSetTransform ----

TEST(ActionSetTransformRun, WithThePlayerItChainsAtTheThirdFrameEndWhileItsTweensRunOn) {
    for (bool endRotateOff : {false, true}) {
        SCOPED_TRACE(endRotateOff ? "endRotateOff" : "endRotateOff off");
        Stage t;
        t.load({placed("base", {4, 7, 4}, {}, {0, 90, 0}), placed("box", {0, 0, 0}),
                nodeObject("copy", "ActionSetTransform",
                           {{"baseTran", ref("base")}, {"targets", refs({"box"})}, {"isPlayer", true}, {"delay", 1},
                            {"endRotateOff", endRotateOff}, {"pos_rot_scal", axes(true, true, false)},
                            {"nextAction", next({"after"})}})});
        ActionSetTransform& copy = t.node<ActionSetTransform>("copy");
        copy.action();
        // The lock is set within the action call itself, before any frame has passed.
        EXPECT_TRUE(t.world.get<PlayerCtrl>("player").navRotateLockOff) << "turning locked for the run";
        // Chaining is tied to frames here, not to the one-second delay, which is the length of the
        // tweens. Two frames are too few and the third is enough.
        t.world.step(2);
        EXPECT_EQ(t.chained(), 0);
        t.world.step();
        EXPECT_EQ(t.chained(), 1);
        EXPECT_LT(t.at("box").x, 4) << "still on its way";
        // With isPlayer the player joins the targets for the run and is taken out again. If it
        // stayed, each run would leave one more entry in the scene's list.
        EXPECT_EQ(copy.targets.size(), 1u) << "the player is no longer listed";
        // With endRotateOff the node releases the lock when it chains; without it the player stays
        // locked and something else has to release it.
        EXPECT_EQ(t.world.get<PlayerCtrl>("player").navRotateLockOff, !endRotateOff);
        // The tweens outlive the node's run, so targets go on moving after the chain and after the
        // player has left the list.
        t.world.stepSeconds(1);
        expectNear(t.at("box"), {4, 1, 4});  // the height is the player's
        expectNear(t.at("player"), {4, 1, 4});
        EXPECT_NEAR(t.tran("box").eulerAngles().y, 90, 1e-3);
    }
}

// The base stands at height 7 and the player at 1. With isSinkY a player found on the stage gives
// (4, 1, 4); with none the base's own height stays, giving (4, 7, 4), and the chain still runs.
TEST(ActionSetTransformRun, SinkYWithoutThePlayerFlagTakesTheStagePlayersHeightOrKeepsTheBases) {
    for (bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer ? "a player on the stage" : "no player");
        Stage t;
        t.load({placed("base", {4, 7, 4}), placed("box", {0, 0, 0}),
                nodeObject("copy", "ActionSetTransform",
                           {{"baseTran", ref("base")}, {"targets", refs({"box"})}, {"isSinkY", true},
                            {"pos_rot_scal", axes(true, false, false)}, {"nextAction", next({"after"})}})},
               withPlayer);
        t.node<ActionSetTransform>("copy").action();
        t.world.step(3);
        expectNear(t.at("box"), {4, withPlayer ? 1.0f : 7.0f, 4});
        EXPECT_EQ(t.chained(), 1);
    }
}

TEST(ActionSetTransformRun, ALocalCopyTakesTheBasesLocalPlacementWhetherTweenedOrNot) {
    for (float delay : {0.0f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "delay " << delay);
        Stage t;
        // The turned parent makes local and world placement differ: the base has a local yaw of 30
        // but a world yaw of 90 + 30 = 120. A copy of the world values would fail the checks
        // below.
        Json turned = placed("turned", {10, 0, 0}, {}, {0, 90, 0});
        turned["children"] = Json::array({placed("base", {1, 2, 3}, {}, {0, 30, 0})});
        Json holder = placed("holder", {0, 0, -5});
        holder["children"] = Json::array({placed("box", {0, 0, 0})});
        t.load({turned, holder,
                nodeObject("copy", "ActionSetTransform",
                           {{"baseTran", ref("base")}, {"targets", refs({"box"})}, {"isLocal", true}, {"delay", delay},
                            {"pos_rot_scal", axes(true, true, false)}})});
        t.node<ActionSetTransform>("copy").action();
        // Long enough for both cases, the immediate copy and the 0.5 s tween.
        t.world.stepSeconds(0.7f);
        expectNear(t.tran("box").localPosition(), {1, 2, 3});
        EXPECT_NEAR(t.tran("box").localEulerAngles().y, 30, 1e-3);
    }
}

// ---- ActionSetTransformSink ----

TEST_F(TransformActions, SinkCarriesTheOffsetThroughThePivotKeepsLockedAxesAndChainsInThePlacementFrame) {
    // The pivot stands far away on purpose: its scale and turn shape the offset, its position must
    // not. The offset (1, 0, 0) doubles to (2, 0, 0), turns by 90 degrees to (0, 0, -2), and added
    // to the sink (1, 0, 1) gives (1, 0, -1). The locked y keeps the box's own 5.
    Json pivot = placed("pivot", {50, 50, 50}, {}, {0, 90, 0});
    pivot["transform"]["scale"] = {2, 2, 2};
    load({placed("sink", {1, 0, 1}), pivot, placed("box", {9, 5, 9}),
          nodeObject("sinkNode", "ActionSetTransformSink",
                     {{"sinkTran", ref("sink")}, {"pivotTran", ref("pivot")}, {"offsetVector", vec({1, 0, 0})},
                      {"targets", refs({"box"})}, {"isLocal", true}, {"xyzLock", axes(false, true, false)},
                      {"nextAction", next({"after"})}})});
    node<ActionSetTransformSink>("sinkNode").action();
    // Nothing moves or chains in the call; both happen in the next frame, so a chained node finds
    // the box already placed.
    expectNear(at("box"), {9, 5, 9});
    EXPECT_EQ(chained(), 0);
    world.step();
    expectNear(at("box"), {1, 5, -1});
    EXPECT_EQ(chained(), 1);
}

// ---- ActionChangePositionLocal ----

TEST(ActionChangePositionLocalRun, TheDistanceFollowsTheChangerAndCorrectionsCountOnlyWhenNotZero) {
    struct Case {
        const char* name;
        Vector3 target, correctionPos;
        Vector3 half, end;
    };
    // The changer ends at distance 4. A box at 2 along x keeps its direction and is at 3 halfway.
    // The correction moves y from 0 to 3, so 1.5 halfway. A box on the centre has no direction to
    // slide along and stays, though corrections still apply to it.
    const Case cases[] = {
        {"zero correctionPos ignores the correction axes", {2, 0, 0}, {}, {3, 0, 0}, {4, 0, 0}},
        {"a correction moves its axis to the correction", {2, 0, 0}, {0, 3, 0}, {3, 1.5f, 0}, {4, 3, 0}},
        {"a target on the centre stays there", {0, 0, 0}, {}, {0, 0, 0}, {0, 0, 0}},
        {"a target on the centre takes the corrections", {0, 0, 0}, {0, 3, 0}, {0, 1.5f, 0}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage t;
        t.load({placed("centre", {0, 0, 0}), placed("box", {c.target.x, c.target.y, c.target.z}),
                nodeObject("slide", "ActionChangePositionLocal",
                           {{"targetTran", ref("box")}, {"centerTran", ref("centre")},
                            {"changer", {{"end", 4}, {"time", 1}}}, {"correctionPos", vec(c.correctionPos)},
                            {"corectionAxis", axes(false, true, false)}, {"nextAction", next({"after"})}})});
        ActionChangePositionLocal& slide = t.node<ActionChangePositionLocal>("slide");
        // The straight curve is what puts the box midway at half time; the expected half positions
        // rely on it.
        slide.changer.changeCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
        slide.action();
        t.world.stepSeconds(0.5f);
        expectNear(t.at("box"), c.half, 0.15f);
        // The chain waits for the end of the slide, here 1 s, unlike the copy node, which chains
        // while its targets still move.
        EXPECT_EQ(t.chained(), 0);
        t.world.stepSeconds(0.6f);
        expectNear(t.at("box"), c.end);
        EXPECT_EQ(t.chained(), 1);
    }
}

// ---- ActionTellPos ----

TEST_F(TransformActions, TellPosMovesThePlayerSwitchesTheNavigationTellsTheSectionAndBringsTheCamera) {
    Json rig = placed("rig", {0, 0, 0}, {component("FollowCam")});
    rig["tag"] = "FOLLOWCAM";
    // The camera is a child of the rig, so moving the rig carries it along; the node is expected
    // to move the rig, not the camera.
    rig["children"] = Json::array({{{"id", "cam"}, {"name", "cam"}, {"tag", "MainCamera"},
                                    {"components", {component("Camera", {{"orthographic", true}})}}}});
    Json navB = placed("navB", {0, 0, 0});
    // Starts inactive so that finding it active afterwards proves the switch.
    navB["active"] = false;
    load({rig, placed("navA", {0, 0, 0}), navB, placed("point", {3, 0, 4}),
          {{"id", "btn"}, {"name", "btn"}, {"components", {component("TestSectionBtn")}}},
          nodeObject("tell", "ActionTellPos",
                     {{"tellPoint", ref("point")}, {"camTell", true}, {"agoNav", ref("navA")}, {"nextNav", ref("navB")},
                      {"nextSectionTag", "upper"}, {"changer", {{"ref", "btn"}, {"component", "TestSectionBtn"}}},
                      {"nextAction", next({"after"})}})});
    node<ActionTellPos>("tell").action();
    // No frame is stepped between the action and these checks: the whole teleport, chain included,
    // is done in the call. The player takes the point's height too, going from y = 1 to y = 0.
    expectNear(at("player"), {3, 0, 4});
    EXPECT_TRUE(world.object("navB").activeSelf());
    EXPECT_FALSE(world.object("navA").activeSelf());
    // Exactly one call is expected, through the overload without a player.
    EXPECT_EQ(world.get<TestSectionBtn>("btn").sections, std::vector<std::string>{"upper"});
    expectNear(at("rig"), {3, 0, 4});
    EXPECT_EQ(world.get<FollowCam>("rig").followObj.get(), &tran("player"));
    // The teleport must leave the player free to turn.
    EXPECT_FALSE(world.get<PlayerCtrl>("player").navRotateLockOff);
    EXPECT_EQ(chained(), 1);
}

// ---- ActionChangeParent ----

TEST(ActionChangeParentRun, ResetPutsTheChildrenBackAfterOneRunOrTwo) {
    // On the second run the children already hang under "hand". If that run recorded their parent
    // afresh, the reset would put them back under "hand" and not where the scene had them.
    for (int runs : {1, 2}) {
        SCOPED_TRACE(testing::Message() << runs << " runs");
        Stage t;
        Json holder = placed("holder", {5, 0, 0});
        holder["children"] = Json::array({placed("inner", {1, 0, 0})});
        t.load({holder, placed("loose", {0, 0, 3}), placed("hand", {0, 2, 0}),
                nodeObject("grab", "ActionChangeParent", {{"parent", ref("hand")}, {"children", refs({"inner", "loose"})}})});
        ActionChangeParent& grab = t.node<ActionChangeParent>("grab");
        for (int i = 0; i < runs; ++i) grab.action();
        EXPECT_EQ(t.tran("inner").parent(), &t.tran("hand"));
        // The child sits at 5 + 1 = 6 along x in the world. Moving it under "hand" keeps that
        // place, so its local position is what changes.
        expectNear(t.at("inner"), {6, 0, 0});  // the world placement stays
        grab.reset();
        EXPECT_EQ(t.tran("inner").parent(), &t.tran("holder"));
        // An object that had no parent is remembered as such and returns to the top level.
        EXPECT_EQ(t.tran("loose").parent(), nullptr);
        // The memory is emptied by the reset, so a later run records the parents as they are then.
        EXPECT_TRUE(grab.rememberParent.empty());
        EXPECT_TRUE(grab.isReset);
    }
}

// An empty children list moves nothing, yet the node still counts as run: it chains, and isReset
// goes from false to true on reset.
TEST_F(TransformActions, ChangeParentWithoutChildrenOnlyResetsTheChain) {
    load({placed("hand", {0, 2, 0}), nodeObject("grab", "ActionChangeParent", {{"parent", ref("hand")},
                                                                               {"nextAction", next({"after"})}})});
    ActionChangeParent& grab = node<ActionChangeParent>("grab");
    grab.action();
    EXPECT_EQ(chained(), 1);
    EXPECT_FALSE(grab.isReset);
    grab.reset();
    EXPECT_TRUE(grab.isReset);
    EXPECT_EQ(tran("player").parent(), nullptr);
}

TEST_F(TransformActions, ChangeParentTakesThePlayersBodyPartGlidesHomeAndPlayerChangeReplacesTheChildren) {
    load({placed("cup", {3, 0, 0}), placed("plate", {0, 0, 4}),
          nodeObject("grab", "ActionChangeParent",
                     {{"isPlayerIK", true}, {"IK", "PlayerPivot"}, {"children", refs({"cup"})}, {"isPosZeroTime", 0.5}})});
    ActionChangeParent& grab = node<ActionChangeParent>("grab");
    grab.action();
    // No parent is set in the data; isPlayerIK looks it up on the player by the IK name, and here
    // that leads to the player's own transform.
    EXPECT_EQ(tran("cup").parent(), &tran("player"));
    world.stepSeconds(0.6f);
    // Within 0.5 s the cup's local position runs to zero, which puts it at the player's place (0,
    // 1, 0).
    expectNear(at("cup"), {0, 1, 0});
    grab.playerChange(&tran("plate"));
    ASSERT_EQ(grab.children.size(), 1u);
    EXPECT_EQ(grab.children[0].get(), &tran("plate"));
    // The remembered parents belonged to the old list. Kept, they could be applied to the wrong
    // child on the next reset.
    EXPECT_TRUE(grab.rememberParent.empty());
    grab.reset();
    EXPECT_EQ(tran("cup").parent(), &tran("player")) << "nothing remembered for the new child list";
}

// ---- missing references ----

TEST(TransformMissingReferences, AreLoggedThePlacementIsSkippedAndTheChainKeepsItsSchedule) {
    struct Case {
        const char* name;
        const char* type;
        Json fields;
        // How many frames after the action the chain is due with the reference missing; 0 means
        // inside the call.
        int framesToChain;
        const char* logged;
    };
    const Case cases[] = {
        {"copy with the player and no baseTran", "ActionSetTransform",
         {{"isPlayer", true}, {"targets", refs({"box"})}, {"pos_rot_scal", axes(true, false, false)}}, 3,
         "ActionSetTransform has no baseTran to copy"},
        {"sink with the player and no sinkTran", "ActionSetTransformSink", {{"isPlayer", true}, {"targets", refs({"box"})}},
         1, "ActionSetTransformSink has no sinkTran"},
        {"local sink without pivotTran", "ActionSetTransformSink",
         {{"sinkTran", ref("point")}, {"isLocal", true}, {"targets", refs({"box"})}}, 1,
         "ActionSetTransformSink has no pivotTran"},
        {"teleport without tellPoint", "ActionTellPos", Json::object(), 0, "ActionTellPos has no tellPoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage t;
        Json fields = c.fields;
        fields["nextAction"] = next({"after"});
        t.load({placed("box", {9, 9, 9}), placed("point", {3, 0, 3}), nodeObject("node", c.type, fields)});
        t.node<ActionEvent>("node").action();
        if (c.framesToChain > 0) {
            // Stops one frame short, so the chain must arrive in exactly the expected frame and
            // neither earlier nor later.
            t.world.step(c.framesToChain - 1);
            EXPECT_EQ(t.chained(), 0);
            t.world.step();
        }
        EXPECT_EQ(t.chained(), 1);
        // Matches a part of the line, so the message may carry more text around it.
        EXPECT_TRUE(t.world.log.containsPart(c.logged));
        expectNear(t.at("box"), {9, 9, 9});
        // Two of the cases include the player as a target, so it too must stay where the stage put
        // it.
        expectNear(t.at("player"), {0, 1, 0});
    }
}

} // namespace
} // namespace qmr::test
