// The player's focus: focus points parented to targets, the weight routines of the head and the
// hands sharing three slots, the full-body solver switched on and off with the hands, and the
// look-at override that borrows the head solver.
#include "PlayerScene.h"

#include "anim/IKSolvers.h"
#include "player/FocusIK.h"
#include "player/PlayerLookAtIkCtrl.h"

#include <gtest/gtest.h>

namespace qmr::test {
namespace {

using engine::Vector3;

// The length of one `world.step()` in seconds; the expected fades below are counted in these
// steps.
constexpr float frame = 1.0f / 30;

/// The player at the origin with a model child carrying the head and full-body solvers, and focus
/// points HeadIK, LeftHandIK, RightHandIK and EyeIK; "box" stands at (0, 0, 2), "far" at (0, 0, 9).
class FocusTest : public PlayerTest {
protected:
    // `extra` adds root objects beside the standard ones, which the look-at tests use to bring in
    // their override component.
    void loadFocus(std::vector<Json> extra = {}) {
        Parts p;
        p.ctrlFields = {{"focusIKs", {ref("HeadIK"), ref("LeftHandIK"), ref("RightHandIK"), ref("EyeIK")}}};
        Json player = playerObject("player", {0, 0, 0}, p);
        // The solvers aim at the focus points and never directly at a target. Moving a point under
        // another parent is therefore enough to redirect the head or a hand.
        Json model = object("model", {component("HeadLookAtIK", {{"target", ref("HeadIK")}, {"head", ref("model")}}),
                                      component("FullBodyIK", {{"leftHandEffector", {{"target", ref("LeftHandIK")}}},
                                                               {"rightHandEffector", {{"target", ref("RightHandIK")}}}})});
        // The points are siblings of the model under the player. Being let go means returning to
        // the player as parent, which many tests below check.
        player["children"] = {model, object("HeadIK", {}, "", {0, 1.6f, 0.2f}), object("LeftHandIK", {}),
                              object("RightHandIK", {}), object("EyeIK", {})};
        std::vector<Json> objects = {floorObject(), player, object("box", {}, "", {0, 0, 2}),
                                     object("far", {}, "", {0, 0, 9})};
        for (Json& o : extra) objects.push_back(std::move(o));
        load(std::move(objects));
    }
    engine::HeadLookAtIK& head() { return world.get<engine::HeadLookAtIK>("model"); }
    engine::FullBodyIK& body() { return world.get<engine::FullBodyIK>("model"); }
    engine::Transform& point(const char* id) { return world.object(id).transform(); }
    engine::Transform& at(const char* id) { return world.object(id).transform(); }
    float leftWeight() { return body().leftHandEffector.positionWeight; }
    // Builds one entry of a request list. A null `target` stands for a release, which has no
    // object to go to.
    FocusIK request(const char* target, PlayerIK ik, float range) {
        FocusIK f;
        f.focus = target ? &at(target) : nullptr;
        f.ik = ik;
        f.Range = range;
        return f;
    }
};

// The player finds both solvers on its model child without a reference in the scene data.
TEST_F(FocusTest, TheSolversAreFoundAndTheFullBodyStartsOff) {
    loadFocus();
    EXPECT_EQ(player().headLookAt.get(), &head());
    EXPECT_EQ(player().bodyIK.get(), &body());
    EXPECT_FALSE(body().enabled());
}

TEST_F(FocusTest, ARequestListReportsTheWaitItsShortestRangeNeeds) {
    loadFocus();
    struct Case {
        const char* what;
        std::vector<FocusIK> list;
        float wait;
    };
    // A negative range is a fade-in of that many seconds, a positive one a follow radius, and 0 a
    // release. The first list has -1.5 as its smallest range and needs 1.2; lists whose smallest
    // range is 0 or 3 both give 0.8. An empty list gives -1, so a caller must not use the result
    // as a time unchecked.
    const std::vector<Case> cases = {
        {"grip -1.5 and follow 2", {request("box", PlayerIK::LeftHandIK, -1.5f), request("box", PlayerIK::HeadIK, 2)}, 1.2f},
        {"one release", {request(nullptr, PlayerIK::RightHandIK, 0)}, 0.8f},
        {"only follows", {request("box", PlayerIK::HeadIK, 3)}, 0.8f},
        {"empty", {}, -1},
    };
    // The cases share one world on purpose: the checks after the loop look at what the first list
    // did, and no later list touches the left hand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(player().setFocus(c.list), c.wait);
    }
    EXPECT_TRUE(logged("포커스 요청이 비었어요"));
    EXPECT_EQ(point("LeftHandIK").parent(), &at("box")) << "the grip request ran";
    EXPECT_NE(player().read_IsIK.leftHCor, 0u);
}

TEST_F(FocusTest, PointsAreParentedToTargetsAndBackWhateverTheSlot) {
    loadFocus();
    // EyeIK has a focus point but no weight slot, HeadIK has both. Parenting must work the same
    // for each.
    player().getFocus({request("box", PlayerIK::EyeIK, 0), request("far", PlayerIK::HeadIK, 0)});
    EXPECT_EQ(point("EyeIK").parent(), &at("box"));
    EXPECT_EQ(point("HeadIK").parent(), &at("far"));
    EXPECT_TRUE(engine::approximately(point("HeadIK").position(), Vector3{0, 0, 9}, 1e-5f));
    EXPECT_FLOAT_EQ(head().weight, 0) << "getFocus moves points only";
    // `getFocus` words its complaint about an empty list differently from `setFocus`, so the two
    // log strings cannot be swapped.
    player().getFocus({});
    EXPECT_TRUE(logged("포커스 요청이 비어써요"));

    player().setFocus(&at("box"), "Nothing", -1);
    EXPECT_TRUE(loggedPart("no focus point named \"Nothing\""));

    player().setFocus(&at("box"), "EyeIK", -1);
    EXPECT_EQ(player().read_IsIK.headCor, 0u) << "a slotless name starts no routine";
    player().resetPlayer("All");
    for (const char* id : {"HeadIK", "LeftHandIK", "RightHandIK", "EyeIK"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(point(id).parent(), &world.object("player").transform());
    }
    // The point had been carried to the box at (0, 0, 2). Keeping its local place instead would
    // have put it back on the player at the origin.
    EXPECT_TRUE(engine::approximately(point("EyeIK").position(), Vector3{0, 0, 2}, 1e-5f)) << "its world place is kept";
}

// While following, the weight is worked out from the distance on each step. Once the target is
// beyond the radius, the point is released and the weight fades on its own.
TEST_F(FocusTest, AHeadFollowWeighsByDistanceAndFadesOutWhenTheTargetLeaves) {
    loadFocus();
    at("box").setPosition({0, 0, 2});
    player().setFocus(&at("box"), "HeadIK", 4);
    EXPECT_TRUE(player().headFocusOn);
    world.step();
    // With radius 4 both expected weights fit 1.3 - distance / 4: 0.8 at 2 m and 1.2 at 0.4 m. The
    // weight may therefore exceed 1 near the target.
    EXPECT_NEAR(head().weight, 0.8f, 1e-3f);
    at("box").setPosition({0, 0, 0.4f});
    world.step();
    EXPECT_NEAR(head().weight, 1.2f, 1e-3f);

    at("box").setPosition({0, 0, 5});
    float expected = head().weight;
    // The fade speeds up: frame k takes away k / 30, so three frames remove 1/30 + 2/30 + 3/30 =
    // 0.2 and bring 1.2 down to about 1.
    for (int k = 1; k <= 3; ++k) {
        world.step();
        expected -= static_cast<float>(k) * frame;
        EXPECT_NEAR(head().weight, expected, 1e-4f) << "frame " << k;
    }
    EXPECT_EQ(point("HeadIK").parent(), &world.object("player").transform()) << "let go at once";
    world.stepSeconds(1);
    EXPECT_FLOAT_EQ(head().weight, 0);
    EXPECT_FALSE(player().headFocusOn);
    // After the fade the point rests on the player's own origin, not at the (0, 1.6, 0.2) it had
    // in the scene.
    EXPECT_TRUE(engine::approximately(point("HeadIK").position(), Vector3::zero(), 1e-5f));
}

TEST_F(FocusTest, AHeadFollowWaitsOutsideTheRadiusAndHoldsWhileTimeIsStopped) {
    loadFocus();
    // The target is 9 m away with a radius of 4. The follow must stay alive and wait, not end as
    // it does when a target leaves after having been inside.
    player().setFocus(&at("far"), "HeadIK", 4);
    world.step(10);
    EXPECT_FLOAT_EQ(head().weight, 0) << "waiting for the target to come in";
    EXPECT_TRUE(player().headFocusOn);

    player().isTimeStop = true;
    // The target comes into range while time is stopped, so only the stop can be what holds the
    // weight at 0.
    at("far").setPosition({0, 0, 2});
    world.step(5);
    EXPECT_FLOAT_EQ(head().weight, 0) << "held while time is stopped";
    player().isTimeStop = false;
    world.step(2);
    EXPECT_NEAR(head().weight, 0.8f, 1e-3f);

    player().setFocus(nullptr, "HeadIK", 0);
    EXPECT_FALSE(player().headFocusOn) << "a release ends the follow";
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(head().weight, 0);
}

TEST_F(FocusTest, HeadFadeInRunsOnlyFromZeroAndReleaseFallsAtEightPerSecond) {
    loadFocus();
    // The weight is set by hand to put the head in a half-raised state without any routine
    // running.
    head().weight = 0.5f;
    player().setFocus(&at("box"), "HeadIK", -1);
    world.step(10);
    EXPECT_FLOAT_EQ(head().weight, 0.5f) << "a fade-in from 0.5 does nothing";

    player().setFocus(&at("box"), "HeadIK", 0);
    world.step();
    // One step at 8 per second takes 8 / 30, about 0.267, from 0.5. The second step would pass
    // below 0, so the weight must stop there exactly.
    EXPECT_NEAR(head().weight, 0.5f - 8 * frame, 1e-5f);
    world.step(3);
    EXPECT_FLOAT_EQ(head().weight, 0);
    EXPECT_EQ(point("HeadIK").parent(), &world.object("player").transform());

    player().setFocus(&at("box"), "HeadIK", -1);
    world.step(15);
    EXPECT_NEAR(head().weight, 0.5f, 1e-4f) << "half way through a one-second fade-in";
    world.stepSeconds(1);
    EXPECT_GE(head().weight, 1);

    head().weight = 0;
    player().setFocus(&at("far"), "HeadIK", 0);
    world.step(3);
    // Compare the release from 0.5 above, which gave the point back to the player. Here `setFocus`
    // has already moved the point to the new target, and the routine ends before it returns
    // anything.
    EXPECT_EQ(point("HeadIK").parent(), &at("far")) << "a release from 0 ends at once, leaving the point";
}

TEST_F(FocusTest, AGripRisesToOneAndAReleaseHalfWayFadesFromWhereItGot) {
    loadFocus();
    player().setFocus(&at("box"), "LeftHandIK", -1);
    EXPECT_TRUE(body().enabled()) << "a hand routine turns the full body on";
    world.stepSeconds(0.5f);
    // The bounds are wide because the test relies only on the grip being partly done after half of
    // its one second, not on the shape of its easing.
    const float reached = leftWeight();
    EXPECT_GT(reached, 0.3f);
    EXPECT_LT(reached, 0.7f);
    // Both handles are copied before the next request, because that request puts a new routine in
    // the same slot and the old one could no longer be reached through it.
    const engine::Tween grip = player().read_IsIK.leftHTween;
    const engine::RoutineId gripRoutine = player().read_IsIK.leftHCor;

    player().setFocus(nullptr, "LeftHandIK", 1);
    EXPECT_FALSE(player().isRoutineRunning(gripRoutine));
    EXPECT_FALSE(grip.isPlaying()) << "the grip's tween is paused";
    world.step();
    // The release has to continue from the reached weight; starting from 1 would make the hand
    // jump toward the target first.
    EXPECT_LE(leftWeight(), reached);
    EXPECT_GT(leftWeight(), 0.9f * reached) << "the fade starts from the reached weight";
    world.stepSeconds(1.2f);
    EXPECT_FLOAT_EQ(leftWeight(), 0);
    EXPECT_EQ(player().read_IsIK.leftHCor, 0u);
    EXPECT_FALSE(body().enabled()) << "both hands empty";
    EXPECT_TRUE(logged("IK 닫기 LeftHandIK : true , true"));

    // A full grip writes its final 1 and keeps the body on.
    player().setFocus(&at("box"), "RightHandIK", -0.5f);
    world.stepSeconds(0.8f);
    EXPECT_FLOAT_EQ(body().rightHandEffector.positionWeight, 1);
    EXPECT_TRUE(body().enabled());
    // A finished grip keeps its slot filled, unlike a finished release. A filled slot therefore
    // means the hand is holding, even when its weight no longer changes.
    EXPECT_NE(player().read_IsIK.rightHCor, 0u);
}

TEST_F(FocusTest, TheFullBodyStaysOnWhileAnyHandHolds) {
    loadFocus();
    player().setFocus(&at("box"), "LeftHandIK", -0.2f);
    player().setFocus(&at("box"), "RightHandIK", -0.2f);
    world.stepSeconds(0.5f);
    // Releasing one hand empties only its own slot; the solver may go off only when the other
    // hand's slot is empty too.
    player().setFocus(nullptr, "LeftHandIK", 0.2f);
    world.stepSeconds(0.5f);
    EXPECT_TRUE(body().enabled()) << "the right hand still holds";
    player().setFocus(nullptr, "RightHandIK", 0.2f);
    world.stepSeconds(0.5f);
    EXPECT_FALSE(body().enabled());

    // A head routine with both hands empty turns the body on too, and nothing but a hand release turns it off.
    player().setFocus(&at("box"), "HeadIK", 4);
    EXPECT_TRUE(body().enabled());
}

TEST_F(FocusTest, StoppedTimeFreezesAGripAndARelease) {
    loadFocus();
    player().setFocus(&at("box"), "LeftHandIK", -1);
    world.stepSeconds(0.3f);
    const float held = leftWeight();
    player().isTimeStop = true;
    world.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(leftWeight(), held);

    player().setFocus(nullptr, "LeftHandIK", 1);
    // The count is taken as a difference because the frozen grip may already have logged the same
    // text. Four lines in four steps also show that only the new release is still running.
    const int before = count("시간정지중");
    world.step(4);
    EXPECT_EQ(count("시간정지중") - before, 4) << "once per frame";
    EXPECT_FLOAT_EQ(leftWeight(), held);
}

TEST_F(FocusTest, AReleaseFromZeroFinishesOnItsFirstStep) {
    loadFocus();
    player().setFocus(&at("box"), "RightHandIK", 0);
    EXPECT_TRUE(body().enabled());
    world.step();
    EXPECT_EQ(point("RightHandIK").parent(), &world.object("player").transform());
    // The routine returns the point in its first step but clears its slot in the second. The full
    // body also goes off only then, so code that checks the slot right after the first step still
    // sees the hand as busy.
    EXPECT_NE(player().read_IsIK.rightHCor, 0u) << "the slot empties a frame later";
    world.step();
    EXPECT_EQ(player().read_IsIK.rightHCor, 0u);
    EXPECT_FALSE(body().enabled());
}

TEST_F(FocusTest, TheLookAtOverrideImposesItsSettingsAndPutsBackWhatItTook) {
    Json ctrl = object("look", {component("PlayerLookAtIkCtrl", {{"lookTarget", ref("far")},
                                                                 {"weight", 0.7},
                                                                 {"head_weight", 0.4},
                                                                 {"clamp_Smoothing", 3}})});
    // The override starts disabled so that the test can give the solver known values before
    // enabling it.
    ctrl["components"][0]["enabled"] = false;
    loadFocus({ctrl});
    engine::HeadLookAtIK& h = head();
    // Both values differ from the override's 0.4 and 0.7, so a value that was imposed can be told
    // from one that was put back.
    h.headWeight = 0.9f;
    h.weight = 0.25f;
    auto& look = world.get<PlayerLookAtIkCtrl>("look");
    look.setEnabled(true);
    EXPECT_EQ(look.player.get(), &player());
    EXPECT_EQ(h.target.get(), &at("far"));
    // Enabling switches the target at once, while the weights and the clamp are checked only after
    // a step.
    world.step();
    EXPECT_FLOAT_EQ(h.weight, 0.7f);
    EXPECT_FLOAT_EQ(h.headWeight, 0.4f);
    EXPECT_EQ(h.clampSmoothing, 3);

    look.isPause = true;
    h.headWeight = 0.1f;
    world.step();
    EXPECT_FLOAT_EQ(h.headWeight, 0.1f) << "paused: nothing written";

    // Disabling puts back what was saved on enabling: 0.9 returns, not the 0.1 written during the
    // pause, and the clamp goes back to the 2 it had before.
    look.setEnabled(false);
    EXPECT_EQ(h.target.get(), &point("HeadIK"));
    EXPECT_FLOAT_EQ(h.headWeight, 0.9f);
    EXPECT_EQ(h.clampSmoothing, 2);
    EXPECT_FLOAT_EQ(h.weight, 0.7f) << "the overall weight is left to the head release";
    // Disabling also starts a head release, which lowers the weight from the 0.7 the override left
    // behind.
    world.step();
    EXPECT_LT(h.weight, 0.7f);
}

TEST_F(FocusTest, TheLookAtOverrideWithoutASolverTouchesNothingOnDisable) {
    Json ctrl = object("look", {component("PlayerLookAtIkCtrl", {{"lookTarget", ref("far")}})});
    ctrl["components"][0]["enabled"] = false;
    loadFocus({ctrl});
    // Only the player's reference is cleared; the solver component stays on the model, so the last
    // check can still show that its target was not changed.
    player().headLookAt = nullptr;
    auto& look = world.get<PlayerLookAtIkCtrl>("look");
    look.setEnabled(true);
    EXPECT_TRUE(loggedPart("finds no head look-at solver"));
    look.setEnabled(false);
    EXPECT_FALSE(logged("HeadIK")) << "no head release for what was never taken";
    EXPECT_EQ(head().target.get(), &point("HeadIK"));
}

} // namespace
} // namespace qmr::test
