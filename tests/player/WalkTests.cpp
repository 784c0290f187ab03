// The walk feed, the walking body's step, and a whole walk around an obstacle on root motion.
#include "PlayerScene.h"

#include "anim/Animator.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "scene_io/SceneFile.h"


namespace qmr::test {
namespace {

using engine::Vector3;
constexpr float pi = engine::mathf::pi;

TEST(WalkFeed, TheWalkingBodyGetsTheAgentsVelocityOnlyWhileThereIsWayToGo) {
    // "zero" means the body's Move is called with no motion, "nothing" means it is not called at
    // all. The two differ because a zero move resets the amounts while a missing call leaves them
    // as they were.
    enum class Fed { walk, zero, nothing };
    struct Case {
        const char* name;
        Vector3 start;
        void (*setUp)(PlayerStage&);
        Fed fed;
    };
    // The floor covers z from -10 to 10, so a start at -40 has no mesh under it. The
    // stopping-distance case sets both distances equal, which pins the comparison: equal already
    // counts as arrived.
    const Case cases[] = {
        {"walking", {0, 0, -5}, [](PlayerStage&) {}, Fed::walk},
        {"frozen", {0, 0, -5}, [](PlayerStage& s) { s.player().rotationLockOn(); }, Fed::zero},
        {"off the mesh", {0, 0, -40}, [](PlayerStage&) {}, Fed::zero},
        {"remaining distance equal to the stopping distance", {0, 0, -5},
         [](PlayerStage& s) { s.nav().stoppingDistance = s.nav().remainingDistance(); }, Fed::zero},
        {"time stopped", {0, 0, -5}, [](PlayerStage&) { GameManager::instens->stopTime(); }, Fed::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stage per case, since the changes made by setUp, such as stopping the time, must not
        // carry over into the next one.
        PlayerStage stage;
        stage.load({floorObject(), playerObject("player", c.start)});
        ThirdPersonCharacter& body = stage.world.get<ThirdPersonCharacter>("player");
        stage.player().SetDestinationMove({0, 0, 5});
        // The walk must be under way before setUp interferes; otherwise a forward amount of 0
        // would prove nothing.
        stage.world.step(5);
        c.setUp(stage);
        const float before = body.m_ForwardAmount;
        stage.world.step();
        switch (c.fed) {
        case Fed::walk: EXPECT_GT(body.m_ForwardAmount, 0.5f); break;
        case Fed::zero:
            EXPECT_EQ(body.m_ForwardAmount, 0);
            EXPECT_EQ(body.m_TurnAmount, 0);
            EXPECT_TRUE(body.m_IsGrounded) << "the zero move still reaches the body";
            break;
        case Fed::nothing:
            ASSERT_GT(before, 0.5f);
            body.m_ForwardAmount = -7;  // any call would overwrite it
            stage.world.step(5);
            EXPECT_EQ(body.m_ForwardAmount, -7) << "not even a zero move";
            break;
        }
    }
}

/// A walking body on its own, without the player feeding it.
class WalkingBodyTest : public PlayerTest {
protected:
    // There is no PlayerCtrl or agent on this object, so only the Move calls in the tests drive
    // it. The multiplier of 1.5 makes the playback speed of a moving body differ from the resting
    // value 1.
    void SetUp() override {
        load({floorObject(), object("body", {component("CapsuleCollider", {{"height", 1.6}, {"center", {0, 0.8, 0}}}),
                                             component("Rigidbody"),
                                             component("Animator", {{"runtimeAnimatorController",
                                                                     {{"asset", "Animators/PlayerLocomotion"}}}}),
                                             component("ThirdPersonCharacter", {{"m_AnimSpeedMultiplier", 1.5}})})});
    }
    ThirdPersonCharacter& body() { return world.get<ThirdPersonCharacter>("body"); }
    engine::Animator& animator() { return world.get<engine::Animator>("body"); }
    engine::Transform& transform() { return world.object("body").transform(); }
    // Reads in the range 0 to 360, so a small turn to the left appears as 360 minus the angle.
    float yaw() { return transform().eulerAngles().y; }
};

TEST_F(WalkingBodyTest, AMoveBecomesForwardAndTurnAmountsAndTurnsTheBody) {
    struct Case {
        const char* name;
        Vector3 move;
        float forward;
        float turn;
        float yaw;  // degrees turned by the one step
        float playback;
    };
    const float frame = 1.0f / 30;
    // A move longer than 1 is cut to length 1, so 3 ahead gives forward 1. The turn amount is the
    // angle to the move in radians, whatever its length: 0.5 to the left still gives -pi/2. One
    // frame then turns the body by pi/2 * 1000 / 30, about 52.4 degrees.
    const Case cases[] = {
        {"straight ahead, longer than 1", {0, 0, 3}, 1, 0, 0, 1.5f},
        {"to the right at a stand", {1, 0, 0}, 0, pi / 2, pi / 2 * 1000 * frame, 1.5f},
        {"slowly to the left", {-0.5f, 0, 0}, 0, -pi / 2, 360 - pi / 2 * 1000 * frame, 1.5f},
        {"no move", {0, 0, 0}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves are given in world space but the amounts are relative to the heading, so every
        // case must start facing +z.
        transform().setRotation(engine::Quaternion::identity());
        body().Move(c.move, false, false);
        EXPECT_NEAR(body().m_ForwardAmount, c.forward, 1e-5f);
        EXPECT_NEAR(body().m_TurnAmount, c.turn, 1e-5f);
        EXPECT_NEAR(yaw(), c.yaw, 1e-3f);
        EXPECT_FLOAT_EQ(animator().speed, c.playback);
        // Only the size is compared; the sign of the parameter is left open.
        EXPECT_FLOAT_EQ(std::abs(animator().getFloat("JumpLeg")), c.forward) << "the leading leg at the forward amount";
    }
    EXPECT_TRUE(body().m_IsGrounded);
    EXPECT_TRUE(animator().applyRootMotion);
}

TEST_F(WalkingBodyTest, ForwardAndTurnAreDampedAndAGripHoldsTheTurn) {
    for (int i = 0; i < 3; ++i) {
        // Each move turns the body, so without this reset the same world direction would ask for a
        // smaller turn the next time.
        transform().setRotation(engine::Quaternion::identity());
        body().Move({1, 0, 0}, false, false);
    }
    const float turn = animator().getFloat("Turn");
    EXPECT_GT(turn, 0.1f);
    EXPECT_LT(turn, pi / 2) << "damped over 0.1 s, not set at once";

    // The last move left the body about 52 degrees to the right. A move along world +z would
    // normally ask for a turn back to the left; the grip keeps pi/2 instead. Forward still
    // follows, at about cos(52.4 degrees) = 0.61.
    body().gripObjectIs = true;
    const float heading = yaw();
    for (int i = 0; i < 10; ++i) body().Move({0, 0, 3}, false, false);
    EXPECT_NEAR(body().m_TurnAmount, pi / 2, 1e-5f) << "the turn amount holds";
    EXPECT_GT(animator().getFloat("Turn"), turn) << "and the animator keeps heading for it";
    EXPECT_GT(animator().getFloat("Forward"), 0.5f) << "while forward follows the move";
    EXPECT_FLOAT_EQ(yaw(), heading) << "the body does not turn";
}

TEST_F(WalkingBodyTest, GroundedOnlyFromTheFirstMove) {
    // The fixture has already run a frame, so passing frames alone do not ground the body.
    EXPECT_FALSE(body().m_IsGrounded);
    body().Move({0, 0, 0}, false, false);
    EXPECT_TRUE(body().m_IsGrounded);
}

TEST(WalkingBody, APlayerIsNotGroundedBeforeItsFirstFeed) {
    PlayerStage stage;
    // Done by hand rather than with stage.load, because that also runs the first frame and the
    // test has to look before it.
    ASSERT_TRUE(stage.world.installContent(QMR_SOURCE_DIR "/content"));
    std::vector<Json> objects = stageFrame();
    objects.push_back(floorObject());
    objects.push_back(playerObject("player", {0, 0, -5}));
    stage.world.load(scene(objects));
    EXPECT_FALSE(stage.player().onGround());
    stage.world.step();
    EXPECT_TRUE(stage.player().onGround());
}

TEST(WalkingBody, TheScorpionControllerIgnoresEveryMove) {
    TempFolder content;
    // The file is called "Scorpion"; the name field inside carries the longer controller name. The
    // parameters are declared so that the 0 read for "Forward" below comes from the ignored move,
    // not from a missing parameter.
    writeControllerContent(content.path, "Scorpion", Json::parse(R"([{ "name": "Forward" }, { "name": "Turn" }, { "name": "JumpLeg" }])"),
                           "ScorpionPlayerController");
    World world;
    ASSERT_TRUE(world.installContent(content.path));
    world.load(scene({object("rider", {component("Rigidbody"),
                                       component("Animator", {{"runtimeAnimatorController", {{"asset", "Scorpion"}}}}),
                                       component("ThirdPersonCharacter")})}));
    world.step();
    ThirdPersonCharacter& body = world.get<ThirdPersonCharacter>("rider");
    EXPECT_FALSE(body.isEnableCheck);
    body.Move({1, 0, 1}, false, false);
    EXPECT_FALSE(body.m_IsGrounded);
    EXPECT_EQ(body.m_ForwardAmount, 0);
    EXPECT_EQ(world.get<engine::Animator>("rider").getFloat("Forward"), 0);
    EXPECT_EQ(world.object("rider").transform().rotation(), engine::Quaternion::identity());
}

TEST_F(PlayerTest, AWalkAroundAnObstacleEndsWithinTheStoppingDistanceAtWalkingSpeed) {
    load({floorObject(), obstacleObject(), playerObject("player", {0.5f, 0, -4})});
    const Vector3 goal{0, 0, 4};
    player().SetDestinationMove(goal);
    float fastest = 0;
    Vector3 last = position();
    int arrived = -1;
    // Twenty seconds of frames. The loop goes on after the arrival, so that drifting on or
    // overshooting would show in the final position.
    for (int frame = 0; frame < 30 * 20; ++frame) {
        world.step();
        const Vector3 p = position();
        // The box reaches 3 in x and 0.5 in z; adding the body's radius of 0.3 gives the limits
        // 3.3 and 0.8 for its centre.
        ASSERT_FALSE(std::abs(p.x) < 3.3f && std::abs(p.z) < 0.8f) << "inside the obstacle at frame " << frame;
        fastest = std::max(fastest, flatDistance(p, last) * 30);
        last = p;
        if (arrived < 0 && flatDistance(p, goal) <= nav().stoppingDistance + 0.05f) arrived = frame;
    }
    ASSERT_GE(arrived, 0) << "ended at " << last.x << ", " << last.z;
    // 11 m at 1.6 m/s takes nearly 7 s, about 206 frames, so arriving within 150 would mean the
    // body moved too fast.
    EXPECT_GT(arrived, 30 * 5) << "a walk of some 11 m at 1.6 m/s";
    EXPECT_LT(fastest, 2.0f) << "the body walks at its root-motion speed, never twice it";
    EXPECT_LT(flatDistance(position(), goal), nav().stoppingDistance + 0.05f) << "and stays there: no overshoot";
    EXPECT_NEAR(position().y, 0, 0.1f);
}

Json slowWalk() {
    PlayerStage stage;
    stage.load({floorObject(), obstacleObject(), playerObject("player", {0.5f, 0, -4})});
    // Has to stay alive until the dump is taken, since a record that goes away is dropped from the
    // player's list.
    SpeedReduction slow;
    slow.reductionSpeed = 0.3f;
    stage.player().reductionSpeedAdd(slow);
    stage.player().SetDestinationMove({0, 0, 4});
    stage.world.stepSeconds(3);
    return engine::dumpState(stage.world.engine);
}

TEST(WalkDump, TheSameWalkRunTwiceDumpsTheSame) {
    const Json first = slowWalk();
    EXPECT_EQ(first, slowWalk());
    // The long number is the float 0.3 widened to double. Finding it proves that the compared
    // dumps really hold the player's state.
    EXPECT_NE(first.dump().find(R"("speedReductions":[{"fading":false,"reductionSpeed":0.30000001192092896}])"), std::string::npos);
}

} // namespace
} // namespace qmr::test
