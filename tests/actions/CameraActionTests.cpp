// Action nodes that drive the camera rig: the quarter turn with its input lock, the follow toggle,
// the shake and the camera-quarter check.
#include "ActionGraph.h"

#include "actions/ActionCamera.h"
#include "actions/ActionCheck.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "gimmicks/GimmickInterfaces.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "render/Camera.h"
#include "support/GimmickKinds.h"
#include "tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::test {

namespace {

using engine::Vector3;

// The id doubles as the name, so a lookup by id and a log line that prints the object's name use
// the same word. The transform holds just a position, and the "tag" key is left out for an empty
// tag instead of being written as an empty string.
Json objectAt(const std::string& id, std::vector<Json> components, Vector3 at, const std::string& tag = "") {
    Json o = {{"id", id}, {"name", id}, {"components", components}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
    if (!tag.empty()) o["tag"] = tag;
    return o;
}
// Describes one component as scene data. Called without fields it writes an empty object, so the
// component keeps the defaults of its type.
Json kind(const std::string& type, Json fields = Json::object()) { return {{"type", type}, {"fields", std::move(fields)}}; }

/// One stage at a time.
class CamStage {
public:
    // sectionTag is static, so a value left by an earlier stage in the same process would carry
    // over. It is cleared here, before load() builds the GameManager.
    CamStage() { GameManager::sectionTag.clear(); }

    /// The stage frame with its input hub, the player at (4, 0, 0), the rig at the origin with its
    /// camera, a receiver object and the junction "after"; `withRig` false leaves the rig out.
    void load(std::vector<Json> extra, bool withRig = true) {
        // These ids, with "rig" and "cam" below, are taken before the extra objects are added, so
        // a test picks other ids for its own nodes.
        std::vector<Json> objects = {objectAt("gm", {kind("GameManager")}, {}), objectAt("hub", {kind("MovePoint")}, {}),
                                     objectAt("player", {}, {4, 0, 0}, "PLAYER"),
                                     objectAt("receiver", {kind("TestCamReceiver")}, {}),
                                     objectAt("target", {}, {0, 0, 6}), junction("after")};
        if (withRig) {
            Json rig = objectAt("rig", {kind("FollowCam")}, {}, "FOLLOWCAM");
            rig["children"] = Json::array(
                {objectAt("cam", {kind("Camera", {{"orthographic", true}})}, {}, "MainCamera")});
            objects.push_back(rig);
        }
        for (Json& o : extra) objects.push_back(std::move(o));
        world.load(graph(std::move(objects)));
        // The start has to run before the clean-up below, because the follower and the speed ramp
        // it removes do not exist until then.
        world.step();
        // The stage start hands the player to the rig; these tests start from rest.
        if (FollowCam* rig = FollowCam::instens.get()) {
            // Skipped on a stage without a rig, where there is no instance. The tweens are killed
            // before the speed is set, so no running ramp is left to overwrite the 0.1 in a later
            // step. killAll is not limited to the rig, so a test starts its own tweens after
            // load().
            rig->setFollower(nullptr);
            engine::TweenSystem::current().killAll();  // the start's follow-speed ramp
            rig->followSpeedChange(0.1f);
        }
    }
    FollowCam& rig() { return world.get<FollowCam>("rig"); }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    TestCamReceiver& receiver() { return world.get<TestCamReceiver>("receiver"); }
    template <class T> T& node(const char* id) { return world.get<T>(id); }
    // The angle reads as a positive number of degrees: a quarter to the left from rest gives 90,
    // and a quarter to the right gives 270, not -90.
    float yaw() { return world.object("rig").transform().eulerAngles().y; }
    // The cap of 200 steps turns a turn that does not end into a failed check in the caller
    // instead of a hanging run. It returns at once when nothing is turning, so the turn has to be
    // started first.
    void stepUntilTurned() {
        for (int i = 0; i < 200 && rig().turning; ++i) world.step();
    }

    World world;
};

// Joins the stage to the gtest fixture, so a TEST_F body calls load(), rig() and the others
// directly on one stage. Tests that loop over several set-ups use TEST with a local CamStage
// instead, which gives each pass a new world.
class CameraActionTest : public ::testing::Test, public CamStage {};

TEST(CameraTurnAction, ATurnLocksInputTurnsForItsReceiverAndChainsAtOnce) {
    struct Case {
        const char* name;
        bool onOwnObject;
        bool useTween;
    };
    const Case cases[] = {
        {"receiver named by camReceiver, stepped", false, false},
        {"receiver on the node's own object, tweened", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CamStage t;
        Json fields = {{"camRotationLeft", true}, {"camRotateCount", 1}, {"useTween", c.useTween},
                       {"tweenSet", {{"delayTime", 0.5}, {"ease", "Linear"}}}, {"nextAction", next({"after"})}};
        // In the other case the field stays unset, and the node has to find the receiver component
        // that sits beside it on its own object.
        if (!c.onOwnObject) fields["camReceiver"] = {{"ref", "receiver"}, {"component", "TestCamReceiver"}};
        std::vector<Json> components = {kind("ActionCamRotation", fields)};
        if (c.onOwnObject) components.push_back(kind("TestCamReceiver"));
        t.load({{{"id", "turn"}, {"name", "turn"}, {"components", components}}});
        // Both cases record into the same component type, but on different objects; the reference
        // picks the one that this case should have reached.
        TestCamReceiver& got = c.onOwnObject ? t.world.get<TestCamReceiver>("turn") : t.receiver();

        t.node<ActionCamRotation>("turn").action();
        EXPECT_TRUE(t.hub().isInputLock);
        EXPECT_EQ(trace(t.world), std::vector<std::string>{"after"}) << "the chain does not wait for the turn";
        // The lock and the trace were read before any step, which is what shows that both take
        // effect inside action() itself. From here on frames pass and the turn plays out.
        t.stepUntilTurned();
        EXPECT_EQ(t.yaw(), 90);
        // The whole list is compared, so a notice sent twice or in the wrong order fails as well
        // as a missing one.
        EXPECT_EQ(got.calls, (std::vector<std::string>{"before", "after end"}));
        EXPECT_TRUE(t.hub().isInputLock) << "the receiver, not the node, releases the lock";
    }
}

TEST_F(CameraActionTest, TheDirectionFlipsOnDirChangeAndComesBackOnResetAndThePlayerReachesTheReceiver) {
    load({nodeObject("turn", "ActionCamRotation",
                     {{"camReceiver", {{"ref", "receiver"}, {"component", "TestCamReceiver"}}},
                      {"camRotateCount", 1}, {"camRotationLeft", true}})});
    ActionCamRotation& turn = node<ActionCamRotation>("turn");
    // The node was loaded turning left; the flip makes the same action go from 0 to -90, which
    // reads as 270.
    turn.dirChange();
    turn.action();
    stepUntilTurned();
    EXPECT_EQ(yaw(), 270) << "turned right after the flip";
    // reset() has to bring back the loaded direction, not just flip again. The next check reads
    // the field directly, without a second turn.
    turn.reset();
    EXPECT_TRUE(turn.camRotationLeft);
    // The node passes the new player on to its receiver, and back() looks at the latest entry
    // because the turn has already added its own.
    turn.playerChange(&world.object("player").transform());
    EXPECT_EQ(receiver().calls.back(), "player player");
}

// With neither a camReceiver nor a receiver on its own object, the node must not take the lock,
// since the receiver is the one that releases it and input would stay blocked. The chain still
// runs.
TEST_F(CameraActionTest, ATurnWithoutAReceiverLogsLocksNothingAndChains) {
    load({nodeObject("turn", "ActionCamRotation", {{"camRotateCount", 1}, {"nextAction", next({"after"})}})});
    node<ActionCamRotation>("turn").action();
    EXPECT_FALSE(hub().isInputLock);
    EXPECT_FALSE(rig().turning);
    EXPECT_EQ(trace(world), std::vector<std::string>{"after"});
    EXPECT_EQ(world.log.count("turn: ActionCamRotation has no CamRotate receiver; the camera does not turn"), 1);
}

TEST(CameraTurnAction, ARefusedTurnGivesBackOnlyTheLockItTook) {
    for (bool heldBefore : {false, true}) {
        SCOPED_TRACE(heldBefore ? "input was locked already" : "input was free");
        CamStage t;
        t.load({nodeObject("turn", "ActionCamRotation",
                           {{"camReceiver", {{"ref", "receiver"}, {"component", "TestCamReceiver"}}},
                            {"camRotateCount", 1}, {"nextAction", next({"after"})}})});
        // Starts a turn on the rig directly, so the node's action meets a rig that is already
        // turning and is refused.
        t.rig().leftRotation();
        if (heldBefore) t.hub().inputLockOn();
        t.node<ActionCamRotation>("turn").action();
        // If input was free, the node has to undo the lock it took for the attempt. If someone
        // else held it, the lock must survive, so the expected value is the state from before the
        // call.
        EXPECT_EQ(t.hub().isInputLock, heldBefore);
        EXPECT_TRUE(t.receiver().calls.empty()) << "a refused turn tells its receiver nothing";
        EXPECT_EQ(trace(t.world), std::vector<std::string>{"after"});
    }
}

// One node serves both directions: isUseCheck records which way it went, and each call to action()
// goes the other way. With checkFollowArrive the flag and the chain wait for the rig's arrival.
TEST_F(CameraActionTest, TheFollowToggleWaitsForArrivalThenReturnsToThePlayer) {
    load({nodeObject("follow", "ActionChangeCamFollow",
                     {{"targetTran", ref("target")}, {"checkFollowArrive", true}, {"nextAction", next({"after"})}})});
    ActionChangeCamFollow& follow = node<ActionChangeCamFollow>("follow");
    follow.action();
    EXPECT_TRUE(rig().checkFollowObj(&world.object("target").transform()));
    EXPECT_TRUE(trace(world).empty()) << "the successors wait for the rig";
    while (!rig().followOn()) world.step();
    // The node may notice the arrival only in the step after the rig reports it, so one more step
    // passes before the trace and the flag are read.
    world.step();
    EXPECT_EQ(trace(world), std::vector<std::string>{"after"});
    EXPECT_TRUE(follow.isUseCheck);

    // The same call as before, but isUseCheck is now true, so the rig is sent to the player
    // instead of the target.
    follow.action();
    EXPECT_TRUE(rig().checkFollowObj(&world.object("player").transform()));
    EXPECT_TRUE(follow.isUseCheck) << "the return waits for the rig as well";
    while (!rig().followOn()) world.step();
    world.step();
    EXPECT_FALSE(follow.isUseCheck);
}

TEST_F(CameraActionTest, EachWayTakesItsOwnSpeedRampAndCameraSize) {
    // The two directions have no value in common: 0.2 to 0.5 in half a second and size 7 on the
    // way out, 0.6 to 0.9 in two seconds and size 3 on the way back. A mix-up between the two sets
    // of fields therefore shows in the numbers.
    load({nodeObject("follow", "ActionChangeCamFollow",
                     {{"targetTran", ref("target")}, {"changeFollowSpeed", true}, {"followSpeedMin", 0.2},
                      {"followSpeedMax", 0.5}, {"followSpeedDelay", 0.5}, {"ease", "Linear"},
                      {"changeFollowSpeedPlayer", true}, {"followSpeedMinPlayer", 0.6}, {"followSpeedMaxPlayer", 0.9},
                      {"followSpeedDelayPlayer", 2}, {"easePlayer", "Linear"}, {"changeFollowSize", true},
                      {"followTweenSettings", {{"endValue", 7}, {"delayTime", 0}}}, {"changeFollowSizePlayer", true},
                      {"followTweenSettingsPlayer", {{"endValue", 3}, {"delayTime", 0}}}})});
    ActionChangeCamFollow& follow = node<ActionChangeCamFollow>("follow");
    engine::Camera& cam = world.get<engine::Camera>("cam");
    follow.action();
    // Read before any step: the ramp puts its minimum on the rig at once.
    EXPECT_FLOAT_EQ(rig().followSpeed, 0.2f);
    // Just past the 0.5 second ramp, so the speed has settled on its maximum.
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(rig().followSpeed, 0.5f);
    EXPECT_FLOAT_EQ(cam.orthographicSize, 7);

    follow.action();  // back to the player, with the player's ramp and size
    EXPECT_TRUE(rig().checkFollowObj(&world.object("player").transform()));
    world.stepSeconds(2.1f);
    EXPECT_FLOAT_EQ(rig().followSpeed, 0.9f) << "the longer player ramp outlasts the one-second return ramp";
    EXPECT_FLOAT_EQ(cam.orthographicSize, 3);
}

TEST_F(CameraActionTest, AFullSpeedReturnJumpsToThePlayerOnceAndKeepsAGentlerSpeed) {
    load({nodeObject("follow", "ActionChangeCamFollow",
                     {{"changeFollowSpeed", true}, {"followSpeedMin", 1}, {"followSpeedMax", 1},
                      {"followSpeedDelay", 0}})});
    ActionChangeCamFollow& follow = node<ActionChangeCamFollow>("follow");
    follow.action();  // nothing else to follow: the return path
    // No step has run since action(), so the rig was placed on the player directly and did not
    // travel there.
    EXPECT_EQ(world.object("rig").transform().position(), Vector3(4, 0, 0));
    // The node's own field is lowered from 1 to 0.3, which is why a later call no longer asks for
    // full speed.
    EXPECT_FLOAT_EQ(follow.followSpeedMax, 0.3f);
    EXPECT_FLOAT_EQ(rig().followSpeed, 0.3f);
}

TEST(CameraShakeAction, AShakeMovesTheCameraAndChainsAndWithoutARigOnlyChains) {
    for (bool withRig : {true, false}) {
        SCOPED_TRACE(withRig ? "with a rig" : "without a rig");
        CamStage t;
        t.load({nodeObject("shake", "ActionCamImpact", {{"impactCountMax", 2}, {"nextAction", next({"after"})}})},
               withRig);
        t.node<ActionCamImpact>("shake").action();
        // The shake plays over frames, so the camera needs a few steps to leave its place.
        t.world.step(3);
        if (withRig) {
            // Checked only with a rig, because the "cam" object is loaded as its child and does
            // not exist otherwise.
            EXPECT_NE(t.world.object("cam").transform().localPosition(), Vector3(10, 15, -10));
        }
        EXPECT_EQ(trace(t.world), std::vector<std::string>{"after"});
    }
}

TEST_F(CameraActionTest, TheQuarterCheckRunsTheActionsOfTheCurrentQuarterAndChains) {
    load({junction("q0"), junction("q2a"), junction("q2b"),
          nodeObject("check", "ActionCheckCamAngle",
                     {{"angleSet",
                       {{{"type", "Angle_0"}, {"actions", next({"q0"})}},
                        {{"type", "Angle_180"}, {"actions", next({"q2a", "", "q2b"})}}}},
                      {"nextAction", next({"after"})}})});
    // The quarter is set by hand instead of by turning; 2 quarters of 90 degrees match the
    // "Angle_180" entry.
    rig().camRoatateNum = 2;
    node<ActionCheckCamAngle>("check").action();
    // The empty entry between q2a and q2b is passed over without ending the list, q0 stays out,
    // and the node's own successors come after the matched actions.
    EXPECT_EQ(trace(world), (std::vector<std::string>{"q2a", "q2b", "after"}));
}

} // namespace
} // namespace qmr::test
