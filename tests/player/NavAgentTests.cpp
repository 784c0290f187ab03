// The navigation agent wrapper: the hand-over between path-finding and tween moves, planned
// positions, the early first setting, the debug panel and a missing engine agent.
#include "PlayerScene.h"

#include "devtools/TestGizmo.h"
#include "physics/Rigidbody.h"
#include "tween/TweenSystem.h"

namespace qmr::test {
namespace {

using engine::Vector3;

/// A walker that is not the player: an engine agent and the wrapper, no rigid body.
Json walker(Vector3 at, Json wrapperFields = Json::object()) {
    // At speed 2 the agent needs about 5 s for 10 m; the waiting times in the tests below leave
    // room beyond that for speeding up and turning.
    return object("walker", {component("NavMeshAgent", {{"radius", 0.3}, {"speed", 2}}), component("NavAgent", wrapperFields)},
                  "", at);
}

class NavAgentTest : public PlayerTest {
protected:
    NavAgent& wrapper(const char* id = "walker") { return world.get<NavAgent>(id); }
};

TEST_F(NavAgentTest, DestinationAfterATweenMoveStopsTheTweenWhereItIsAndWalksFromThere) {
    load({floorObject(), walker({0, 0, -5})});
    NavAgent& w = wrapper();
    // Ten metres in 2 s. Half-way through, the walker is expected somewhere between -4 and 4, a
    // range wide enough for an eased tween.
    engine::Tween move = w.DOMove({0, 0, 5}, 2);
    EXPECT_FALSE(nav("walker").enabled()) << "the tween move switches the agent off";
    world.stepSeconds(1);
    const Vector3 midway = position("walker");
    ASSERT_GT(midway.z, -4.0f);
    ASSERT_LT(midway.z, 4.0f);

    EXPECT_TRUE(w.SetDestination(Vector3{5, 0, -5}));
    EXPECT_FALSE(move.valid()) << "the tween is stopped";
    EXPECT_TRUE(nav("walker").enabled());
    world.step();
    EXPECT_LT(flatDistance(position("walker"), midway), 0.2f) << "the walk starts where the tween stopped";
    // From around the origin the goal is about 7 m away, some 3.5 s at full speed.
    world.stepSeconds(8);
    EXPECT_LT(flatDistance(position("walker"), {5, 0, -5}), 0.1f);
}

TEST_F(NavAgentTest, AFinishedTweenMoveLeavesTheAgentOffUntilTheNextDestination) {
    load({floorObject(), walker({0, 0, -5})});
    NavAgent& w = wrapper();
    w.DOMove({2, 0, -5}, 0.5f);
    world.stepSeconds(1);
    EXPECT_LT(flatDistance(position("walker"), {2, 0, -5}), 0.01f);
    EXPECT_FALSE(nav("walker").enabled());
    // A reset must not wake the agent; only the next destination does, further down.
    w.ResetPath();  // nothing: the agent is off
    EXPECT_FALSE(nav("walker").enabled());
    world.stepSeconds(1);
    EXPECT_FALSE(nav("walker").enabled());

    w.SetDestination(Vector3{2, 0, 3});
    EXPECT_TRUE(nav("walker").enabled());
    world.stepSeconds(6);
    EXPECT_LT(flatDistance(position("walker"), {2, 0, 3}), 0.1f);
}

TEST_F(NavAgentTest, ADestinationForAnAgentSwitchedOffIsDroppedButAnswersTrue) {
    load({floorObject(), walker({0, 0, -5})});
    // Switches the agent off with no tween move behind it. That is the difference from the tests
    // above: a destination switches on only an agent that a tween move had switched off.
    wrapper().rotateLockOn();
    EXPECT_TRUE(wrapper().SetDestination(Vector3{0, 0, 5}));
    EXPECT_FALSE(nav("walker").hasPath);
    world.stepSeconds(1);
    EXPECT_LT(flatDistance(position("walker"), {0, 0, -5}), 0.01f);
}

TEST_F(NavAgentTest, NextPosResetAnswersThePositionPlannedBeforeTheReset) {
    load({floorObject(), walker({0, 0, -5})});
    NavAgent& w = wrapper();
    w.dontMove(false, false);  // the body stays; the agent plans ahead of it
    w.SetDestination(Vector3{0, 0, 5});
    world.stepSeconds(1);
    const Vector3 body = position("walker");
    const Vector3 planned = nav("walker").nextPosition();
    // Makes sure plan and body have really drifted apart; otherwise the answer could not be told
    // from the body's position.
    ASSERT_GT(flatDistance(planned, body), 0.5f);

    // The answer is the old plan, while the agent's own next position is already back at the body
    // when the call returns.
    const Vector3 answered = w.nextPosReset();
    EXPECT_LT(flatDistance(answered, planned), 0.001f);
    EXPECT_LT(flatDistance(nav("walker").nextPosition(), body), 0.05f) << "the plan starts again from the body";
}

TEST_F(NavAgentTest, DontMoveBeforeTheFirstFrameStillFindsTheAgent) {
    ASSERT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
    // Loads through the world directly instead of the fixture's load(), so that no frame has run
    // and the wrapper has not done its setting yet.
    world.load(scene({floorObject(), walker({0, 0, -5})}));
    NavAgent& w = wrapper();
    ASSERT_FALSE(w.isSetting);
    // Needs the engine agent at once, so the call does the setting itself. Without arguments it
    // turns off both position and rotation updates.
    w.dontMove();
    EXPECT_TRUE(w.isSetting);
    EXPECT_EQ(w.realNavAgent.get(), &nav("walker"));
    EXPECT_FALSE(nav("walker").updatePosition);
    EXPECT_FALSE(nav("walker").updateRotation);
    world.step();
    EXPECT_EQ(w.realNavAgent.get(), &nav("walker")) << "the first frame's setting does not run twice";
}

TEST_F(NavAgentTest, ThePlayersTweenMoveGoesThroughItsFreezeAndADestinationReleasesIt) {
    Parts p;
    p.animator = false;
    load({floorObject(), playerObject("player", {0, 0, -5}, p)});
    NavAgent& w = wrapper("player");
    auto& body = world.get<engine::Rigidbody>("player");

    // For the player the move also makes the body kinematic, so physics does not pull against the
    // tween.
    w.DOMove({0, 0, -3}, 0.5f);
    EXPECT_TRUE(logged("플레이어네요 회전잠금을 합니다"));
    EXPECT_TRUE(body.isKinematic);
    EXPECT_FALSE(nav().enabled());
    EXPECT_FALSE(player().navRotateLockOff) << "a tween move is not the freeze";
    world.stepSeconds(1);
    // Undoes what the tween move did, body and agent both, and only then is the path accepted.
    w.SetDestination(Vector3{0, 0, 3});
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(nav().enabled());
    EXPECT_TRUE(nav().hasPath);
}

TEST_F(NavAgentTest, AFrozenPlayerStaysFrozenWhenADestinationEndsItsTweenMove) {
    Parts p;
    p.animator = false;
    load({floorObject(), playerObject("player", {0, 0, -5}, p)});
    NavAgent& w = wrapper("player");
    // The freeze comes before the tween move, so two reasons keep the agent off. The destination
    // ends only the tween's; the path is dropped until the freeze is released.
    player().rotationLockOn();
    w.DOMove({0, 0, -3}, 0.5f);
    world.stepSeconds(1);
    w.SetDestination(Vector3{0, 0, 3});
    EXPECT_FALSE(nav().enabled()) << "only the freeze's own release switches the agent on again";
    EXPECT_TRUE(world.get<engine::Rigidbody>("player").isKinematic);
    EXPECT_FALSE(nav().hasPath);
    player().rotationLockOff();
    EXPECT_TRUE(nav().enabled());
}

TEST_F(NavAgentTest, TheDebugPanelChasesItsTargetOrSaysItHasNone) {
    load({floorObject(), walker({0, 0, -5}), object("goal", {}, "", {4, 0, -5})});
    NavAgent& w = wrapper();
    // No target is set yet, so the button only logs and starts no path.
    w.chaseButton();
    EXPECT_TRUE(logged("타겟 없음 확인후 재시도 바람"));
    EXPECT_FALSE(nav("walker").hasPath);

    w.targetTran = &world.object("goal").transform();
    w.chaseButton();
    EXPECT_TRUE(logged("추격시도"));
    EXPECT_TRUE(nav("walker").hasPath);

    w.stopButton();
    EXPECT_TRUE(logged("회전 이동 중지해 보자"));
    EXPECT_FALSE(nav("walker").updatePosition);
}

TEST_F(NavAgentTest, TheDebugRoutinePlacesOneRedMarkerAheadOfTheWalkAndEndsWhenSwitchedOff) {
    // The range is the distance in metres at which the marker is kept ahead of the walker.
    load({floorObject(), walker({0, 0, -5}, {{"isDebug", true}, {"gizmoRange", 2}})});
    NavAgent& w = wrapper();
    w.SetDestination(Vector3{0, 0, 5});
    world.stepSeconds(1);
    ASSERT_TRUE(w.testGizmo);
    TestGizmo& gizmo = *w.testGizmo;
    EXPECT_EQ(gizmo.gameObject().name(), "NavAgent_testGizmo");
    EXPECT_EQ(gizmo.color, engine::Color::red());
    EXPECT_NEAR(gizmo.transform().position().z - position("walker").z, 2, 0.3f) << "range 2 along the walk";

    w.isDebug = false;
    // Two frames let the routine notice the flag. The walker is still on its 10 m way for the next
    // second, so a marker that stays exactly in place proves that nothing updates it.
    world.step(2);
    const Vector3 left = gizmo.transform().position();
    world.stepSeconds(1);
    EXPECT_EQ(gizmo.transform().position(), left) << "the routine has ended";
}

TEST_F(NavAgentTest, WithoutAnEngineAgentCallsAreLoggedAndNothingBreaks) {
    load({floorObject(), object("lonely", {component("NavAgent")}, "", {0, 0, -5})});
    NavAgent& w = wrapper("lonely");
    EXPECT_TRUE(loggedPart("lonely: NavAgent has no NavMeshAgent"));
    // Answers true even with no agent to send, the same answer as for one that is switched off.
    EXPECT_TRUE(w.SetDestination(Vector3{0, 0, 5}));
    w.ResetPath();
    w.SetSpeed(3);
    w.dontMove(true, false);
    // With no plan to report, the call hands back the position it was given.
    EXPECT_EQ(w.nextPosReset({1, 0, 1}), (Vector3{1, 0, 1}));
    w.rotateLockOn();
    w.DOMove({0, 0, -4}, 0.5f);
    world.stepSeconds(1);
    EXPECT_LT(flatDistance(position("lonely"), {0, 0, -4}), 0.01f) << "a tween move needs no agent";
}

} // namespace
} // namespace qmr::test
