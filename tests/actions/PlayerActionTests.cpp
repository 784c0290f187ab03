// Player actions on a real stage: turning the player toward things, focus requests with their
// waits, crouching, handing control back, and handing the player to a timeline and back.
#include "player/PlayerScene.h"

#include "actions/ActionCall.h"
#include "actions/ActionPlayer.h"
#include "gimmicks/EventTriggerCatch.h"
#include "anim/Animator.h"
#include "anim/IKSolvers.h"
#include "math/Mathf.h"
#include "physics/Rigidbody.h"
#include "support/GimmickKinds.h"
#include "tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qmr::test {
namespace {

using engine::Vector3;

/// The floor, the player at the origin facing +z (with focus points and a full-body solver), a
/// ceiling object, "target" at (5, 0, 0), "stage" at (3, 0, 3), the stage frame with its hub, and
/// the node under test "node" chaining into the junction "after".
class PlayerActionTest : public PlayerTest {
protected:
    // Builds the stage around one node of the given type. `extra` objects are appended last, and
    // the node may refer to them by id, as the timeline test does. World state and log start fresh
    // for each test.
    void loadNode(const std::string& type, Json fields = Json::object(), std::vector<Json> extra = {}) {
        Parts p;
        // The controller knows the focus points and the ceiling by reference, so these ids must
        // match the objects created below.
        p.ctrlFields = {{"focusIKs", {ref("HeadIK"), ref("LeftHandIK")}}, {"ceilingObj", ref("ceiling")}};
        Json player = playerObject("player", {0, 0, 0}, p);
        // The solvers sit on the model while the points they aim at are its siblings under the
        // player. That is why tests expect LeftHandIK to have the player as parent again once a
        // focus is released.
        Json model = object("model", {component("HeadLookAtIK", {{"target", ref("HeadIK")}}),
                                      component("FullBodyIK", {{"leftHandEffector", {{"target", ref("LeftHandIK")}}}})});
        player["children"] = {model, object("HeadIK", {}), object("LeftHandIK", {})};
        Json ceiling = object("ceiling", {});
        // Starts inactive, so an active ceiling object in a test means that the node switched it
        // on.
        ceiling["active"] = false;
        // Overwrites any nextAction the caller gave: the node under test always chains into
        // "after", which is what afters() counts.
        fields["nextAction"] = {ref("after")};
        std::vector<Json> objects = {floorObject(),
                                     player,
                                     ceiling,
                                     object("target", {}, "", {5, 0, 0}),
                                     object("stage", {}, "", {3, 0, 3}),
                                     object("node", {component(type, fields)}),
                                     object("after", {component("Action_Base", {{"debugText", "after"}})})};
        for (Json& o : extra) objects.push_back(std::move(o));
        load(std::move(objects));
    }
    template <class T> T& node() { return world.get<T>("node"); }
    // Counts from the start of the test, because the log is not cleared in between. Later checks
    // therefore expect running totals.
    int afters() const { return count("액션 발동 : after"); }
    // Degrees about the vertical axis: 0 faces +z and 90 faces +x, which is where "target" stands
    // at first.
    float yaw() { return world.object("player").transform().eulerAngles().y; }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    engine::Transform& at(const char* id) { return world.object(id).transform(); }
};

// Measures the shorter way round, so 359 and 1 are 2 degrees apart and not 358.
float yawGap(float a, float b) { return std::abs(engine::mathf::deltaAngle(a, b)); }

TEST_F(PlayerActionTest, LookAtBySpeedEndsOnATapFacingTheTarget) {
    loadNode("ActionPlayerLookAt", {{"targetTran", ref("target")}, {"rotateSpeed", 30}});
    node<ActionPlayerLookAt>().action();
    // Six frames make 0.2 seconds at 30 frames per second, so 30 degrees per second gives 6
    // degrees. The turn needs 90, so it is far from done when the tap comes.
    world.step(6);
    EXPECT_NEAR(yaw(), 6, 0.5f) << "30 degrees per second";
    EXPECT_EQ(afters(), 0);
    // The turn has put one callback of its own into the hub, and the tap below reaches the node
    // through it.
    EXPECT_EQ(hub().moveCheck.size(), 1u);
    hub().followObjStop(true);  // a tap
    // Gives the turn a frame to react to the stop before the facing and the chain are checked.
    world.step();
    EXPECT_LT(yawGap(yaw(), 90), 0.01f) << "snapped to face the target";
    EXPECT_EQ(afters(), 1);
    EXPECT_TRUE(hub().moveCheck.empty());
}

TEST_F(PlayerActionTest, LookAtByTweenWhenAlreadyFacingSetsTheFacingAndChains) {
    loadNode("ActionPlayerLookAt",
             {{"targetTran", ref("target")}, {"isTween", true}, {"tweenerSet", {{"delayTime", 1}, {"ease", "Linear"}}}});
    // One degree short of the target at 90 still counts as facing it. The node then sets 90
    // directly and chains within the same call, without a tween.
    at("player").setEulerAngles({0, 89, 0});
    // The tween system may already hold tweens of other objects, so the count is compared with its
    // earlier value and not with zero.
    const int tweensBefore = engine::TweenSystem::current().tweenCount();
    node<ActionPlayerLookAt>().action();
    EXPECT_EQ(afters(), 1) << "no turn to wait for";
    EXPECT_EQ(engine::TweenSystem::current().tweenCount(), tweensBefore);
    EXPECT_LT(yawGap(yaw(), 90), 0.01f);
    EXPECT_FALSE(node<ActionPlayerLookAt>().tweener.valid());
}

TEST_F(PlayerActionTest, LookAtTrackingTheRealPositionEndsFacingWhereTheTargetWent) {
    loadNode("ActionPlayerLookAt", {{"targetTran", ref("target")},
                                    {"isTween", true},
                                    {"isRealPos", true},
                                    {"tweenerSet", {{"delayTime", 0.5}, {"ease", "Linear"}}}});
    node<ActionPlayerLookAt>().action();
    EXPECT_TRUE(node<ActionPlayerLookAt>().tweener.valid());
    // Five of the 15 frames that 0.5 seconds take, so a linear turn stands near 30 degrees. The
    // wide bounds only ask for a turn that has begun and not ended.
    world.step(5);
    EXPECT_GT(yaw(), 10);
    EXPECT_LT(yaw(), 80);
    // Moves the target in mid-turn: from the origin, (5, 0, 5) lies at 45 degrees instead of 90.
    at("target").setPosition({5, 0, 5});
    // Twelve frames in total are 0.4 seconds, still before the end. The next five bring it to 17,
    // past the 15 frames of the tween.
    world.step(7);
    EXPECT_EQ(afters(), 0);
    world.step(5);
    EXPECT_EQ(afters(), 1);
    EXPECT_LT(yawGap(yaw(), 45), 0.01f) << "the end followed the target";
    EXPECT_FALSE(node<ActionPlayerLookAt>().tweener.valid());
}

TEST_F(PlayerActionTest, LookAtThePlayerItselfStopsTheChain) {
    // A target equal to the player gives no direction to turn to. The node logs this and stops the
    // chain, unlike the node with unset references in the last test, which carries on.
    loadNode("ActionPlayerLookAt", {{"targetTran", ref("player")}});
    node<ActionPlayerLookAt>().action();
    world.step(3);
    EXPECT_TRUE(logged("타겟과 플레이어가 같음"));
    EXPECT_EQ(afters(), 0);
}

TEST(PlayerActionStage, PlayerIKWaitsWhatTheFocusReportsUnlessToldHowLong) {
    struct Case {
        const char* what;
        float waitTime;
        float expected;
    };
    // A waitTime of 0 means that the node takes the 1.2 seconds the focus reports; any other value
    // here, 0.3, replaces it.
    for (const Case& c : {Case{"the focus's wait", 0, 1.2f}, Case{"its own wait", 0.3f, 0.3f}}) {
        SCOPED_TRACE(c.what);
        // A stage per case: the focus routines of one must not reach the next.
        PlayerStage s;
        Parts p;
        p.ctrlFields = {{"focusIKs", {ref("LeftHandIK")}}};
        Json player = playerObject("player", {0, 0, 0}, p);
        player["children"] = {object("model", {component("FullBodyIK")}), object("LeftHandIK", {})};
        Json fields = {{"isWait", true},
                       {"waitTime", c.waitTime},
                       {"focus", {{{"focus", ref("target")}, {"ik", "LeftHandIK"}, {"Range", -1.5}}}},
                       {"nextAction", {ref("after")}}};
        s.load({floorObject(), player, object("target", {}, "", {1, 1, 1}),
                object("node", {component("ActionPlayerIK", fields)}),
                object("after", {component("Action_Base", {{"debugText", "after"}})})});
        ActionPlayerIK& ik = s.world.get<ActionPlayerIK>("node");
        ik.action();
        // Both the wait and the new parent are set inside action(), before any frame has run.
        EXPECT_FLOAT_EQ(ik.maxTime, c.expected);
        EXPECT_EQ(s.world.object("LeftHandIK").transform().parent(), &s.world.object("target").transform());
        // The two steps bracket the end of the wait: for 1.2 seconds the checks come at 1.15 and
        // 1.25, for 0.3 at 0.25 and 0.35.
        s.world.stepSeconds(c.expected - 0.05f);
        EXPECT_EQ(s.count("액션 발동 : after"), 0);
        s.world.stepSeconds(0.1f);
        EXPECT_EQ(s.count("액션 발동 : after"), 1);

        // Switched on, the same list releases every entry.
        ik.isUseCheck = true;
        // Back to 0 so that the second case also takes the reported time. Releasing reports 0.8
        // seconds, shorter than the 1.2 for focusing.
        ik.waitTime = 0;
        ik.isWait = false;
        ik.action();
        EXPECT_FLOAT_EQ(ik.maxTime, 0.8f);
        // Well beyond the 0.8 seconds, so the hand's weight has faded to 0 and the point is back
        // under the player.
        s.world.stepSeconds(1.5f);
        EXPECT_FLOAT_EQ(s.world.get<engine::FullBodyIK>("model").leftHandEffector.positionWeight, 0);
        EXPECT_EQ(s.world.object("LeftHandIK").transform().parent(), &s.world.object("player").transform());
    }
}

TEST_F(PlayerActionTest, CeilingTogglesOnAlternateUsesOrCrouchesForADelay) {
    loadNode("ActionPlayerCeiling");
    auto& ceiling = node<ActionPlayerCeiling>();
    engine::GameObject& low = world.object("ceiling");
    ceiling.action();
    EXPECT_TRUE(low.activeSelf());
    EXPECT_EQ(afters(), 1);
    // The node remembers that it was used, so the same call now undoes the first one. With
    // nextStyle none this second use does not chain.
    ceiling.action();
    EXPECT_FALSE(low.activeSelf());
    EXPECT_EQ(afters(), 1) << "the second use chains only for rotation or recall";
    EXPECT_EQ(ceiling.nextStyle, NextActionStyle::none);

    // Returns the toggle to its first use before the node is switched to the timed way of working.
    ceiling.reset();
    ceiling.delayTime = 0.5f;
    // Two rounds show that a delay replaces the toggling: each use crouches and then stands up by
    // itself, where a toggle would have left the ceiling off in the second round.
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        ceiling.action();
        EXPECT_TRUE(low.activeSelf());
        // The checks fall at 0.45 and 0.55 seconds, just before and just after the delay of 0.5.
        world.stepSeconds(0.45f);
        EXPECT_TRUE(low.activeSelf());
        world.stepSeconds(0.1f);
        EXPECT_FALSE(low.activeSelf());
    }
    // One from the toggling part and one from each timed use.
    EXPECT_EQ(afters(), 3);
}

TEST_F(PlayerActionTest, MoveResetWithDefaultsClearsTheLockATenthOfASecondLater) {
    loadNode("ActionPlayerMoveReset");
    // Gives the reset something to undo: a hand focus that has had 0.3 seconds to take hold, and
    // an input lock set by hand.
    player().setFocus(&at("target"), "LeftHandIK", -0.2f);
    world.stepSeconds(0.3f);
    hub().inputLockOn();
    node<ActionPlayerMoveReset>().action();
    // The chain does not wait for the unlock. Successors already run while the lock is still on,
    // which lasts until 0.1 seconds after the call.
    EXPECT_EQ(afters(), 1);
    world.stepSeconds(0.05f);
    EXPECT_TRUE(hub().getMoveLockCheck());
    world.stepSeconds(0.1f);
    EXPECT_FALSE(hub().getMoveLockCheck());
    // The hand is let go gradually, so its parent is checked only after more time than the unlock
    // needs.
    world.stepSeconds(1.2f);
    EXPECT_EQ(world.object("LeftHandIK").transform().parent(), &world.object("player").transform()) << "IK reset";
}

TEST(PlayerActionStage, LookAtThatLocksInputOnlyWhenItTookThePlayer) {
    struct Case {
        const char* what;
        bool playerSet;
        bool lockedDuringTurn;
    };
    for (const Case& c : {Case{"takes the player", false, true}, Case{"player set in the scene", true, false}}) {
        SCOPED_TRACE(c.what);
        PlayerStage s;
        Json fields = {{"target", ref("target")}, {"turnTime", 0.5}, {"nextAction", {ref("after")}}};
        // playerTran decides the case: when the scene leaves it empty, the node takes the player
        // itself and locks input for the turn.
        if (c.playerSet) fields["playerTran"] = ref("player");
        s.load({floorObject(), playerObject("player", {0, 0, 0}), object("target", {}, "", {5, 0, 0}),
                object("node", {component("ActionLookAtThat", fields)}),
                object("after", {component("Action_Base", {{"debugText", "after"}})})});
        MovePoint& h = s.world.get<MovePoint>("hub");
        s.world.get<ActionLookAtThat>("node").action();
        // 0.2 seconds lie within the turn of 0.5, and the further 0.4 end it, so the lock is seen
        // both during and after the turn.
        s.world.stepSeconds(0.2f);
        EXPECT_EQ(h.getMoveLockCheck(), c.lockedDuringTurn);
        s.world.stepSeconds(0.4f);
        EXPECT_FALSE(h.getMoveLockCheck());
        EXPECT_EQ(s.count("액션 발동 : after"), 1);
        EXPECT_LT(yawGap(s.world.object("player").transform().eulerAngles().y, 90), 0.01f);
        // A second run keeps the player it took and turns without locking.
        s.world.object("target").transform().setPosition({0, 0, 5});
        s.world.get<ActionLookAtThat>("node").action();
        s.world.stepSeconds(0.2f);
        EXPECT_FALSE(h.getMoveLockCheck());
    }
}

TEST_F(PlayerActionTest, TheTimelineHandOverPairLendsThePlayerAndTakesItBack) {
    Json enter = object("enter", {component("ActionPlayerTimelineSet", {{"timeParentTran", ref("stage")},
                                                                         {"isZeroSet", true},
                                                                         {"aniCtrl", {{"asset", "Animators/LeverPull"}}}})});
    Json leave = object("leave", {component("ActionPlayerTimelineSet", {{"isUseCheck", true},
                                                                         {"timelinePlayer", ref("director")},
                                                                         {"isInputLockOff", true}})});
    Json director = object("director", {component("TimelinePlayer")});
    // Names "enter" as the node's playerSet, so running the timeline call also hands the player
    // over. "leave" is not wired to anything here and is run by hand below.
    loadNode("ActionCallTimeLine", {{"director", ref("director")}, {"playerSet", ref("enter")}}, {enter, leave, director});
    engine::Animator& animator = world.get<engine::Animator>("player");
    // Keeps the address of the player's own controller, to tell by identity that it is replaced
    // and later that the very same one returns.
    engine::AnimatorController* own = animator.runtimeAnimatorController.get();

    node<ActionCallTimeLine>().action();
    EXPECT_EQ(at("player").parent(), &at("stage"));
    // isZeroSet clears the local position, so under the stage the player stands at the stage's own
    // (3, 0, 3).
    EXPECT_TRUE(engine::approximately(at("player").localPosition(), Vector3::zero(), 1e-5f));
    EXPECT_TRUE(player().navRotateLockOff);
    EXPECT_NE(animator.runtimeAnimatorController.get(), own);
    EXPECT_TRUE(world.get<engine::TimelinePlayer>("director").enabled());

    // The hand-over did not need this lock; it is set so that isInputLockOff has a lock to
    // release.
    hub().inputLockOn();
    world.get<ActionPlayerTimelineSet>("leave").action();
    // Detaching keeps the world position. If the local one were kept instead, the player would
    // jump to the origin.
    EXPECT_EQ(at("player").parent(), nullptr);
    EXPECT_TRUE(engine::approximately(at("player").position(), Vector3{3, 0, 3}, 1e-3f)) << "where the timeline left it";
    EXPECT_FALSE(player().navRotateLockOff);
    EXPECT_EQ(animator.runtimeAnimatorController.get(), own);
    EXPECT_FALSE(world.get<engine::TimelinePlayer>("director").enabled());
    EXPECT_FALSE(hub().getMoveLockCheck());
}

TEST_F(PlayerActionTest, DivingSlidesTheOwnGimmicksPlayerAndLetsTheGimmickLoose) {
    // All four components share one object because the dive node has no references in the scene:
    // it works on the gimmick, the body and the gate beside it. The body starts kinematic and
    // constrained so that the release can be seen.
    Json gap = object("gap", {component("TestGimmick", {{"playerCtrl", ref("player")}}),
                              component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}, {"constraints", 126}}),
                              component("EventTriggerGate"),
                              component("ActionDiving", {{"isDive", true}, {"nextAction", {ref("after")}}})});
    // The fixture's own node is a plain junction and is not run here; the dive on "gap" chains
    // into the same "after".
    loadNode("Action_Base", {}, {gap});
    auto& dive = world.get<ActionDiving>("gap");
    EXPECT_EQ(dive.eventObject.get(), &world.get<TestGimmick>("gap"));
    // With isDive set, one call locks input, takes the walking agent off the player and frees the
    // gimmick's body, then chains without waiting for the slide to end.
    dive.action();
    EXPECT_TRUE(hub().getMoveLockCheck());
    EXPECT_FALSE(world.get<engine::NavMeshAgent>("player").enabled()) << "the slide took the walk off";
    const engine::Rigidbody& body = world.get<engine::Rigidbody>("gap");
    EXPECT_FALSE(body.isKinematic);
    EXPECT_EQ(body.constraints, engine::constraintsNone);
    EXPECT_EQ(afters(), 1);

    // Ending the slide asks the gate for the player that passed it: none yet, then the player.
    dive.isDive = false;
    dive.action();
    EXPECT_TRUE(logged("임시적으로 작성한 부분입니다 추후 수정할 수 있습니다."));
    // Without a player at the gate the node can only log, yet it still chains, so the count rises
    // to 2.
    EXPECT_TRUE(loggedPart("the trigger gate has no player that passed"));
    EXPECT_EQ(afters(), 2);
    // Fills in what the gate would record when a player passes, so the next call has someone to
    // bring out of the slide.
    world.get<EventTriggerGate>("gap").player = &at("player").gameObject();
    dive.action();
    EXPECT_TRUE(logged("다이빙 오프중"));
    // The slide ends over time and not within action(), so the agent is checked only after three
    // seconds.
    world.stepSeconds(3);
    EXPECT_TRUE(world.get<engine::NavMeshAgent>("player").enabled()) << "the slide ended and the walk is back";
    EXPECT_EQ(afters(), 3);
    dive.reset();
    EXPECT_TRUE(dive.isDive) << "a reset restores the scene's isDive";
}

TEST_F(PlayerActionTest, MissingReferencesAreLoggedAndTheChainGoesOn) {
    // No fields besides the successor, so both the parent and the controller are unset. Each is
    // logged on its own: the first gap does not keep the node from reaching the second.
    loadNode("ActionPlayerTimelineSet");
    engine::Animator& animator = world.get<engine::Animator>("player");
    engine::AnimatorController* own = animator.runtimeAnimatorController.get();
    node<ActionPlayerTimelineSet>().action();
    EXPECT_TRUE(loggedPart("has no timeParentTran"));
    EXPECT_TRUE(loggedPart("has no aniCtrl"));
    EXPECT_EQ(animator.runtimeAnimatorController.get(), own) << "the current controller stays";
    EXPECT_EQ(afters(), 1);
}

} // namespace
} // namespace qmr::test
