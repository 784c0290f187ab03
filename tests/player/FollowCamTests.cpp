// The camera rig: quarter turns (stepped and tweened) against stopped time, the quarter snap, the
// shake, following and its movement reports, the camera size, and stick input in camera space.
#include "player/PlayerScene.h"

#include "anim/Animator.h"
#include "gimmicks/DoTweenSet.h"
#include "gimmicks/GimmickInterfaces.h"
#include "input/Input.h"
#include "input/InputScript.h"
#include "player/BackGroundMoveInterface.h"
#include "player/FollowCam.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "support/GimmickKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qmr::test {

/// A background layer: adds up every movement report.
class ParallaxProbe : public engine::Behaviour, public BackGroundMoveInterface {
public:
    int reports = 0;
    // The vectors are summed with their signs, so a test can compare the result with the rig's own
    // displacement and catch a report that points the wrong way.
    engine::Vector3 total;
    void playerMoveCheck(engine::Vector3 moveRange) override {
        ++reports;
        total = total + moveRange;
    }
    static void describe(engine::Describer<ParallaxProbe>&) {}
};
QMR_REGISTER(ParallaxProbe);

namespace {

using engine::Vector3;

/// The rig at the origin with its stick direction object and its orthographic camera (with an
/// animator that knows the slow-motion look and the snap's speed parameter).
Json rigObject(Json rigFields = Json::object(), bool withNav = true, Json navRotation = {0, 0, 0}) {
    // The order matters here: the camera is the rig's first child and the Animator its second
    // component, because FollowCamStick::loadStick removes the animator by these indices.
    Json camera = object("cam",
                         {component("Camera", {{"orthographic", true}, {"orthographicSize", 5}}),
                          component("Animator", {{"runtimeAnimatorController", {{"asset", "CamRig"}}}})},
                         "MainCamera");
    Json rig = object("rig", {component("FollowCam", std::move(rigFields))}, "FOLLOWCAM");
    rig["children"] = Json::array({camera});
    // Leaving the direction object out is a case of its own: the stick then has nothing to be
    // turned by.
    if (withNav) {
        Json nav = object("JoyPadCamDir", {});
        nav["transform"]["rotation"] = navRotation;
        rig["children"].push_back(nav);
    }
    return rig;
}

/// A stage frame without the input hub (so nothing hands the rig a target), the rig, a player
/// object and two requesters. One at a time.
class RigStage {
public:
    // The tag is static and outlives a stage, so it is emptied here; otherwise a value set by an
    // earlier test would carry over into this one.
    RigStage() { GameManager::sectionTag.clear(); }

    // Installs the controller content first, because the camera's animator refers to the CamRig
    // asset by name, then loads the scene and runs one frame. The ASSERT leaves only this
    // function, so a calling test goes on after a failed install.
    void load(Json rigFields = Json::object(), std::vector<Json> extra = {}) {
        writeControllerContent(content.path, "CamRig",
                               Json::parse(R"([{ "name": "SlowEffect", "type": "Bool" }, { "name": "RotateSpeed" }])"));
        ASSERT_TRUE(world.installContent(content.path));
        std::vector<Json> objects = {object("gm", {component("GameManager")}), rigObject(std::move(rigFields)),
                                     object("player", {}, "PLAYER", {5, 0, 0}),
                                     object("asker", {component("TestCamReceiver")}),
                                     object("other", {component("TestCamReceiver")})};
        for (Json& o : extra) objects.push_back(std::move(o));
        world.load(scene(std::move(objects)));
        world.step();
    }
    FollowCam& rig() { return world.get<FollowCam>("rig"); }
    // Dereferences the static instance pointer, so it may be called only after load has created
    // the "gm" object.
    GameManager& gm() { return *GameManager::instens; }
    TestCamReceiver& asker(const char* id = "asker") { return world.get<TestCamReceiver>(id); }
    float yaw() { return world.object("rig").transform().eulerAngles().y; }
    float timeScale() { return world.engine.time().timeScale(); }
    /// Steps until the rig's turn has ended (at most `limit` frames); the frames it took.
    int stepUntilTurned(int limit = 400) {
        // A rig that is not turning gives 0. Reaching the limit is no failure in itself: it only
        // keeps an endless turn from hanging the run, and the caller's checks on yaw or frame
        // count have to notice it.
        int frames = 0;
        while (rig().turning && frames < limit) {
            world.step();
            ++frames;
        }
        return frames;
    }

    // Members are destroyed in reverse order, so the content folder is declared before the world
    // in order to outlive it.
    TempFolder content;
    World world;
};

class FollowCamTest : public ::testing::Test, public RigStage {};

TEST(FollowCamTurn, ASteppedQuarterTurnStartsAFrameLaterTakesASecondAndLandsExactlyOnTheQuarter) {
    // Frame rates whose steps do not add up to 90 exactly in floats.
    for (int fps : {30, 7, 60}) {
        SCOPED_TRACE(fps);
        RigStage t;
        t.load();
        t.world.engine.time().setTargetFrameRate(fps);
        // The third argument picks the side: true ends at 90 here, while false ends at 270 in the
        // pause test. The last one, when true, leaves time running during the turn.
        ASSERT_TRUE(t.rig().camRotatoin(&t.asker(), 1, true, false, -1, false));
        EXPECT_EQ(t.asker().calls, std::vector<std::string>{"before"});
        EXPECT_FLOAT_EQ(t.timeScale(), 1) << "time stops only when the turn starts, one frame later";
        EXPECT_EQ(t.yaw(), 0);

        // Unscaled time is needed because the turn sets the time scale to 0, and scaled time would
        // show no progress.
        const double startedAt = t.world.engine.time().unscaledTime();
        t.world.step();
        EXPECT_FLOAT_EQ(t.timeScale(), 0);
        t.stepUntilTurned();
        // The allowance is one and a half frames, for the late start and for a last step that ends
        // past the full second. At 7 frames a second that is about 0.21 s.
        EXPECT_NEAR(t.world.engine.time().unscaledTime() - startedAt, 1.0, 1.5 / fps);
        // The comparison is exact on purpose: a sum of float steps that merely comes near 90
        // fails, so the turn has to set its end angle itself.
        EXPECT_EQ(t.yaw(), 90) << "positive yaw for a left turn, and exactly on the quarter";
        EXPECT_EQ(t.rig().camRoatateNum, 1);
        EXPECT_EQ(t.rig().angleType, CamAngleType::Angle_90);
        EXPECT_FLOAT_EQ(t.timeScale(), 1);
        EXPECT_EQ(t.asker().calls, (std::vector<std::string>{"before", "after end"}));
        EXPECT_EQ(t.world.log.count("회전을 완료합니다"), 1);
    }
}

TEST(FollowCamTurn, ATweenedTurnTakesTheShortestWayAndLandsOnTheQuarter) {
    struct Case {
        const char* name;
        int count;
        bool left;
        float midYaw;  // after half the time; negative: not checked
        float endYaw;
        int quarter;
    };
    // The middle value gives away the path. Three quarters left is 270 degrees; going there
    // directly would pass 135 at half time, while the short way runs from 360 down to 270 and
    // passes 315. Half a turn is equally long both ways, so its middle is left open, and four
    // quarters come back to 0 without moving.
    const Case cases[] = {
        {"one quarter left", 1, true, 45, 90, 1},
        {"three quarters left turn one quarter back", 3, true, 315, 270, 3},
        {"two quarters right make half a turn", 2, false, -1, 180, 2},
        {"four quarters do not turn", 4, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigStage t;
        t.load();
        ASSERT_TRUE(t.rig().camRotatoinTween(&t.asker(), c.count, c.left, true, 1, engine::Ease::Linear, false));
        EXPECT_FLOAT_EQ(t.timeScale(), 0) << "a tweened turn stops time at once";
        // Fifteen frames are half of the one-second tween at 30 frames a second. One frame covers
        // 3 degrees for a quarter, so a tolerance of 1 degree notices a tween that is a frame
        // early or late.
        t.world.step(15);
        if (c.midYaw >= 0) {
            EXPECT_NEAR(t.yaw(), c.midYaw, 1.0f);
        }
        t.stepUntilTurned();
        EXPECT_EQ(t.yaw(), c.endYaw);
        EXPECT_EQ(t.rig().camRoatateNum, c.quarter);
        EXPECT_FLOAT_EQ(t.timeScale(), 1);
        EXPECT_EQ(t.asker().calls, (std::vector<std::string>{"before", "after keep"}));
    }
}

TEST_F(FollowCamTest, APauseDuringATurnHoldsItAndTimeComesBackOnlyWhenTheTurnEnds) {
    load();
    rig().camRotatoin(&asker(), 1, false, false, -1, false);
    world.step(10);
    const float held = yaw();
    // Two things now hold time: the pause and the turn. Ending the pause clears turningStop and
    // lets the turn move on, but the time scale may return to 1 only when the turn is over as
    // well.
    gm().stopTime();  // the pause menu
    EXPECT_TRUE(rig().turningStop);
    world.step(10);
    EXPECT_EQ(yaw(), held);

    gm().startTime();
    EXPECT_FALSE(rig().turningStop);
    EXPECT_FLOAT_EQ(timeScale(), 0) << "the turn keeps time stopped";
    world.step();
    EXPECT_NE(yaw(), held);
    stepUntilTurned();
    EXPECT_EQ(yaw(), 270);
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

TEST_F(FollowCamTest, ATurnThatDoesNotStopTimeLeavesTimeAloneAndTakesItsFullTime) {
    load(Json::object(), {object("probe", {component("GameObjectParent")})});
    rig().camRotatoinTween(&asker(), 1, true, false, 1, engine::Ease::Linear, true);
    // Both the time scale and the probe's flag are checked in each frame, since a stop in the
    // middle of the turn could be gone again by its end.
    for (int i = 0; i < 15; ++i) {
        world.step();
        ASSERT_FLOAT_EQ(timeScale(), 1);
        ASSERT_FALSE(world.get<GameObjectParent>("probe").isTimeStop);
    }
    EXPECT_NEAR(yaw(), 45, 1.0f) << "half way after half the time, though game time runs too";
    stepUntilTurned();
    EXPECT_EQ(yaw(), 90);
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

TEST_F(FollowCamTest, APauseAndResumeDuringATurnThatDoesNotStopTimeLetsTimeRunAgainAfterIt) {
    load();
    rig().camRotatoin(&asker(), 1, true, false, -1, true);
    world.step(5);
    // The turn itself left time running, so the stop comes from the pause alone. Resuming in
    // mid-turn still leaves the scale at 0, and the end of the turn has to bring it back to 1 even
    // though this turn did not stop it.
    gm().stopTime();
    world.step(5);
    gm().startTime();
    EXPECT_FLOAT_EQ(timeScale(), 0);
    stepUntilTurned();
    EXPECT_FLOAT_EQ(timeScale(), 1) << "the held restore must not be lost with the turn";
}

TEST_F(FollowCamTest, ASecondTurnWhileTurningIsRefusedBeforeItsRequesterHearsAnything) {
    load();
    ASSERT_TRUE(rig().camRotatoin(&asker(), 1, true, false, -1, false));
    // Both kinds of turn are tried against a running stepped one. The refused requester must not
    // even get its "before" call, and the final yaw of 90 shows that no second quarter was added.
    EXPECT_FALSE(rig().camRotatoinTween(&asker("other"), 1, true, false, 1, engine::Ease::Linear, false));
    EXPECT_FALSE(rig().camRotatoin(&asker("other"), 1, true, false, -1, false));
    stepUntilTurned();
    EXPECT_TRUE(asker("other").calls.empty());
    EXPECT_EQ(yaw(), 90);
}

TEST(FollowCamTurn, TurnsThatCouldNeverEndEndAtOnce) {
    struct Case {
        const char* name;
        float rotateSpeed;
        bool tween;
        float delayTime;
    };
    const Case cases[] = {
        {"a stepped turn at speed 0", 0, false, 0},
        {"a tweened turn of negative duration", 90, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigStage t;
        t.load({{"rotateSpeed", c.rotateSpeed}});
        if (c.tween) t.rig().camRotatoinTween(&t.asker(), 1, true, false, c.delayTime, engine::Ease::Linear, false);
        else t.rig().camRotatoin(&t.asker(), 1, true, false, -1, false);
        // Speed 0 would add nothing per frame, so without special handling the count would run to
        // the limit of 400. Two frames are allowed because a stepped turn starts one frame after
        // the call. The quarter must still be reached and time released.
        EXPECT_LE(t.stepUntilTurned(), 2);
        EXPECT_EQ(t.yaw(), 90);
        EXPECT_FLOAT_EQ(t.timeScale(), 1);
    }
}

TEST_F(FollowCamTest, TheQuarterComesFromTheTruncatedYawAndABadIndexReadsAsNone) {
    load();
    // Cut to 89, this yaw belongs to quarter 0; rounded to 90 it would give 1. The following call
    // adds no quarters, takes no time and has no requester, so all it does is bring the quarter
    // index up to date.
    world.object("rig").transform().setLocalEulerAngles({0, 89.9f, 0});
    rig().camRotatoinTween(nullptr, 0, true, false, 0, engine::Ease::Linear, true);
    stepUntilTurned();
    EXPECT_EQ(rig().camRoatateNum, 0);
    // The valid indices are 0 to 3. One outside them must give none and a single log entry that
    // names the index.
    rig().camRoatateNum = 7;
    EXPECT_EQ(rig().getAngleType(), CamAngleType::none);
    EXPECT_EQ(world.log.count("캠 앵글이 이상해 7"), 1);
}

TEST(FollowCamSnap, TheQuarterSnapLeansAsTheRemainderAndTheLeanSayAndRunsWhileTimeIsStopped) {
    struct Case {
        const char* name;
        float yaw;
        int checkAddAngle;
        int index;
        float endYaw;
        // The sign does not follow the direction of the yaw: 350 going up and 60 going down both
        // expect 1, while 30 going up expects -1.
        float rotateSpeed;  // the handle's parameter; 0: untouched
    };
    // The remainder within the quarter decides unless the lean overrules it. 350 is 80 past 270,
    // so it goes up to 360, which reads as 0. 60 alone would go up to 90, but -1 sends it down to
    // 0; 30 alone would go down, but 1 sends it up to 90.
    const Case cases[] = {
        {"350 goes up to 360 and ends at 0", 350, 0, 0, 0, 1},
        {"60 held back by the lean", 60, -1, 0, 0, 1},
        {"30 pushed on by the lean", 30, 1, 1, 90, -1},
        {"on a quarter it stays", 180, 1, 2, 180, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigStage t;
        t.load();
        t.world.object("rig").transform().setEulerAngles({0, c.yaw, 0});
        // Time is stopped before the snap begins and is not started again, so a snap that relied
        // on scaled time would not finish within the frames below.
        t.gm().stopTime();
        engine::Animator& handle = t.world.get<engine::Animator>("cam");
        std::vector<int> heard;
        t.rig().angleReset(0.1f, &handle, [&](int i) { heard.push_back(i); }, c.checkAddAngle);
        t.world.step();
        // A lerp straight to 0 would lower the yaw at once, so the first step must already lie
        // above 350.
        if (c.yaw == 350) {
            EXPECT_GT(t.yaw(), 350) << "the yaw is lerped, never wrapped back through 180";
        }
        t.world.step(30);
        EXPECT_FALSE(t.rig().isAngleReset);
        EXPECT_EQ(t.yaw(), c.endYaw);
        // Comparing with a list of one element also proves that the callback ran exactly once.
        EXPECT_EQ(heard, std::vector<int>{c.index});
        EXPECT_EQ(handle.getFloat("RotateSpeed"), c.rotateSpeed);
    }
}

TEST_F(FollowCamTest, ASnapWhileOneRunsIsIgnoredAndACancelEndsItWithoutTheLastStep) {
    load();
    world.object("rig").transform().setEulerAngles({0, 30, 0});
    std::vector<int> heard;
    rig().angleReset(0.1f, nullptr, [&](int i) { heard.push_back(i); }, 0);
    // The second callback adds 100 so that its result could not be mistaken for the first one's.
    // Its lean of 1 would also send 30 up to 90 instead of down to 0.
    rig().angleReset(0.1f, nullptr, [&](int i) { heard.push_back(100 + i); }, 1);
    world.step(2);
    rig().angleResetCancle();
    const float left = yaw();
    world.step(30);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(yaw(), left);
    // The target was 0, so a yaw still above it shows that the cancel left the rig where it was
    // instead of jumping to the end.
    EXPECT_GT(left, 0);

    // A snap with no speed lands at once instead of blocking every later snap.
    rig().angleReset(0, nullptr, [&](int i) { heard.push_back(i); }, 0);
    world.step(2);
    EXPECT_EQ(heard, std::vector<int>{0});
    EXPECT_FALSE(rig().isAngleReset);
}

TEST_F(FollowCamTest, AShakeHoldsWhileTimeIsStoppedAndComesBackToRest) {
    load({{"followRange", {1, 2, 3}}});
    engine::Transform& cam = world.object("cam").transform();
    EXPECT_EQ(cam.localPosition(), Vector3(1, 2, 3)) << "the camera is put at followRange on creation";
    rig().camImpact(3, 0.6f, 0.4f);
    world.step(3);
    EXPECT_NE(cam.localPosition(), Vector3(1, 2, 3));
    gm().stopTime();
    const Vector3 held = cam.localPosition();
    world.step(30);
    EXPECT_EQ(cam.localPosition(), held);
    gm().startTime();
    world.stepSeconds(1);
    // The comparison is exact, so the shake has to end on the rest position itself; a leftover
    // offset, however small, would fail.
    EXPECT_EQ(cam.localPosition(), Vector3(1, 2, 3));

    rig().camImpact(0, 1, 1);
    world.step(5);
    EXPECT_EQ(cam.localPosition(), Vector3(1, 2, 3)) << "a shake of no legs shakes nothing";
}

TEST_F(FollowCamTest, TheRigFollowsAfterEveryFrameAndReportsMovementOnlyOnceItFirstReachedItsTarget) {
    load(Json::object(), {object("layer", {component("ParallaxProbe")})});
    // The layer has to be registered before the rig starts to follow, or the check for no early
    // reports would prove nothing.
    gm().setMoveCheck(world.get<ParallaxProbe>("layer"));
    engine::Transform& self = world.object("rig").transform();
    rig().setFollower(&world.object("player").transform());
    world.step();
    EXPECT_NEAR(self.position().x, 0.5f, 1e-5f) << "a tenth of the way per frame";
    gm().stopTime();
    world.step();
    // The rig covers a tenth of what is left: from 0.5 the gap to 5 is 4.5, so it moves 0.45 on to
    // 0.95.
    EXPECT_NEAR(self.position().x, 0.95f, 1e-5f) << "it follows while time is stopped";
    gm().startTime();

    while (!rig().followOn()) world.step();
    EXPECT_EQ(world.get<ParallaxProbe>("layer").reports, 0) << "no reports before the target was reached";
    EXPECT_TRUE(rig().isFirstUpdate);

    // Reports begin only from here, so the rig's displacement is measured from this point and not
    // from the origin.
    const Vector3 reached = self.position();
    world.object("player").transform().setPosition({5, 0, 4});
    world.step(60);
    const ParallaxProbe& layer = world.get<ParallaxProbe>("layer");
    EXPECT_GT(layer.reports, 0);
    const Vector3 moved = self.position() - reached;
    EXPECT_NEAR(layer.total.z, -moved.z, 1e-3f) << "each report is the opposite of the rig's movement";
    EXPECT_TRUE(rig().checkFollowObj(&world.object("player").transform()));
}

TEST_F(FollowCamTest, TheCameraSizeEasesEveryCallAndTweensOnRealTime) {
    load();
    engine::Camera& cam = world.get<engine::Camera>("cam");
    DoTweenSet settings;
    settings.startValue = 2;
    settings.endValue = 8;
    settings.delayTime = 1;
    settings.ease = engine::Ease::Linear;
    gm().stopTime();
    rig().camSizeChange(settings);
    // The camera was loaded with size 5, so reading 2 before any frame has run proves that the
    // start value is applied within the call.
    EXPECT_FLOAT_EQ(cam.orthographicSize, 2);
    EXPECT_TRUE(settings.tweener.valid());
    world.stepSeconds(0.5f);
    // Half way from 2 to 8 is 5. The size grows by 6 a second, or 0.2 a frame at 30 frames a
    // second, so the tolerance is a little over one frame.
    EXPECT_NEAR(cam.orthographicSize, 5, 0.25f) << "real time: it runs while time is stopped";

    // Each call moves the size a tenth of the way to its argument, so from about 5 it becomes
    // about 5.5. The unchanged size after the next frame shows that the tween, which was aiming at
    // 8, no longer writes to it.
    rig().setCamSize(10);
    const float afterOne = cam.orthographicSize;
    world.step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, afterOne) << "the ease stopped the tween";
    rig().setCamSize(10);
    EXPECT_FLOAT_EQ(cam.orthographicSize, afterOne + (10 - afterOne) * 0.1f);
    EXPECT_FLOAT_EQ(rig().isCamSize(), cam.orthographicSize);

    DoTweenSet atOnce;  // a duration of -1, as a new record has
    atOnce.endValue = 3;
    rig().camSizeChange(atOnce);
    world.step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 3);
}

TEST_F(FollowCamTest, TheSlowMotionLookSwitchesTheCameraAnimator) {
    load();
    rig().slowEffectOn();
    EXPECT_TRUE(world.get<engine::Animator>("cam").getBool("SlowEffect"));
    rig().slowEffectOff();
    EXPECT_FALSE(world.get<engine::Animator>("cam").getBool("SlowEffect"));
}

class FollowCamStick : public PlayerTest {
protected:
    void loadStick(bool withNav) {
        // A yaw of 90 makes the object's forward point along world x, so a stick direction that
        // was not turned would show up as movement along z.
        Json rig = rigObject(Json::object(), withNav, {0, 90, 0});
        rig["children"][0]["components"].erase(1);  // the bundled content has no camera animator
        load({floorObject(), playerObject("player", {0, 0, 0}), rig});
        // The input type is set after loading because the hub does not exist before. Unlike
        // RigStage, this stage has a hub, and it is what gives the rig its target.
        world.get<MovePoint>("hub").inputType = InputTypeState::joypad;
    }
    // The ASSERT leaves only this helper. After a parse error the test goes on without input, so
    // its later checks may fail too; the first parser message tells why.
    void play(const std::string& text) {
        std::vector<std::string> errors;
        auto script = engine::InputScript::parse(text, "stick.txt", errors);
        ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
        engine::Input::current().play(*script);
    }
};

TEST_F(FollowCamStick, TheStageHandsThePlayerToTheRigAndTheStickIsTurnedByItsDirectionObject) {
    loadStick(true);
    FollowCam& cam = world.get<FollowCam>("rig");
    EXPECT_EQ(cam.followObj.get(), &world.object("player").transform());
    const Vector3 turned = cam.camAngleDir({0, 0, 1});
    EXPECT_NEAR(turned.x, 1, 1e-5f);
    EXPECT_NEAR(turned.z, 0, 1e-5f);

    play("0.1 axis moveY 1\n");
    world.stepSeconds(1.5f);
    // Only moveY is pushed, yet the hub holds the value on x: it stores the direction after the
    // rig has turned it.
    EXPECT_NEAR(world.get<MovePoint>("hub").axisValue.x, 1, 1e-4f);
    EXPECT_GT(position().x, 0.5f) << "up on the stick walks along the direction object's forward";
    EXPECT_NEAR(position().z, 0, 0.2f);
}

TEST_F(FollowCamStick, WithoutADirectionObjectTheStickMovesNothing) {
    loadStick(false);
    play("0.1 axis moveY 1\n");
    world.stepSeconds(1);
    EXPECT_EQ(world.get<MovePoint>("hub").axisValue, Vector3::zero());
    EXPECT_LT(flatDistance(position(), {0, 0, 0}), 0.05f);
}

} // namespace
} // namespace qmr::test
