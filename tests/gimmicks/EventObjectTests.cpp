// The gimmick base's use protocol against the input hub, the player and the relay: arrival, the
// turn to face, the player lookups, the end of use and the camera-turn calls.
#include "gimmicks/GimmickScene.h"
#include "support/GimmickKinds.h"

#include "gimmicks/EventObjectKinds.h"
#include "gimmicks/StoryManagerBase.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"

#include <cmath>

namespace qmr::test {
namespace {

using namespace gimmick;

/// A gimmick at the origin with its relay, a trigger, "Head" and "Hand" points; the hub; the
/// player at (3, 0, 0) facing +z; a second gimmick "next" with its own relay; and a camera rig.
struct UseStage {
    World world;
    // Fields given here go to "gimmick" only, and focusPoint is overwritten below whatever the
    // caller passes. "next" keeps its defaults, so a test that hands over must pass nextGimmick
    // itself.
    explicit UseStage(Json gimmickFields = Json::object()) {
        // Each relay slot points at its own TestAction object, so a test can tell which event
        // fired by asking ran() for that name. The two camera sets differ in both quarter and
        // direction: leaving angle 0 switches the wall off, entering angle 90 switches the banner
        // on.
        Json relay = comp("StoryManagerBase",
                          {{"eventActionSet",
                            {{"gimmickSelectOn", ref("selectOn")},
                             {"gimmickSelectOff", ref("selectOff")},
                             {"gimmickLookOn", ref("lookOn")},
                             {"gimmickEnd", ref("end")}}},
                           {"camChangeEnables",
                            {{"camAngle_0", {{"angle_Out_Off", {{"activeObj", {ref("wall")}}}}}},
                             {"camAngle_90", {{"angle_In_On", {{"activeObj", {ref("banner")}}}}}}}}});
        gimmickFields["focusPoint"] = {ref("Head"), ref("Hand")};
        Json children = {obj("spot", {comp("TestTrigger")}, at(0, 0, -1)), obj("Head", {}, at(0, 1, 0)),
                         obj("Hand", {}, at(0.5f, 1, 0))};
        Json gimmick = obj("gimmick", {comp("TestGimmick", gimmickFields), relay}, {{"children", children}});
        Json next = obj("next", {comp("TestGimmick"), comp("StoryManagerBase", {{"eventActionSet", {{"gimmickReady", ref("ready")}}}})});
        Json hero = obj("hero", {comp("PlayerCtrl")}, at(3, 0, 0));
        hero["tag"] = "PLAYER";
        // The banner starts hidden and the wall shown, so each camera set has a visible change to
        // make.
        Json banner = obj("banner", {});
        banner["active"] = false;
        world.load(scene({gimmick, next, hero, obj("hub", {comp("MovePoint")}), obj("rig", {comp("FollowCam")}),
                          obj("wall", {}), banner, obj("selectOn", {comp("TestAction")}),
                          obj("selectOff", {comp("TestAction")}), obj("lookOn", {comp("TestAction")}),
                          obj("ready", {comp("TestAction")}), obj("end", {comp("TestAction")})}));
    }
    TestGimmick& gimmick() { return world.get<TestGimmick>("gimmick"); }
    TestGimmick& next() { return world.get<TestGimmick>("next"); }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    PlayerCtrl& hero() { return world.get<PlayerCtrl>("hero"); }
    // Returns the action's live call list, which stays empty until the relay fires that action.
    Calls& ran(const char* action) { return world.get<TestAction>(action).calls; }
};

// The gimmick has neither a trigger child nor a relay component, so every call in the use protocol
// has to cope with both being null. Nothing assigns its player either; the tap has to find it.
TEST(EventObjectUse, WithoutTriggerOrRelayATapOnlyTurnsAndFocusesAndArrivalStillRuns) {
    World world;
    Json hero = obj("hero", {comp("PlayerCtrl")}, at(0, 0, 4));
    hero["tag"] = "PLAYER";
    world.load(scene({obj("plain", {comp("TestGimmick", {{"ik_Pivot", ref("pivot")}, {"focusPoint", {ref("Head")}}})},
                          {{"children", {obj("pivot", {}), obj("Head", {})}}}),
                      hero, obj("hub", {comp("MovePoint")})}));
    TestGimmick& g = world.get<TestGimmick>("plain");
    EXPECT_FALSE(g.mover);
    EXPECT_FALSE(g.storyManager);
    // The tap is given the player's transform, and afterwards playerCtrl holds the component of
    // that same object. The later calls rely on this player being set.
    g.movePointClick(&world.object("hero").transform());
    EXPECT_NEAR(world.object("pivot").transform().forward().z, 1, 1e-4f) << "the pivot faces the player";
    EXPECT_EQ(g.playerCtrl.get(), &world.get<PlayerCtrl>("hero"));
    EXPECT_TRUE(logged(world, "HeadIK")) << "the head looks at the Head point";

    g.eventTriggerSettingON();
    g.nextGimmickReady(&g);
    g.focusOut();
    EXPECT_TRUE(logged(world, "스토리 매니저 설정"));
    EXPECT_TRUE(logged(world, "스토리 매니저 확인   누구냐 plain"));
    // The list is exact, so it also shows that the tap called no recorded hook. The first entry
    // comes from the arrival, the second from the hand-over, and the last two from focusOut, which
    // resets the player's IK before the gimmick itself.
    EXPECT_EQ(g.calls, (Calls{"eventTriggerAction", "nextGimmickReadyChild plain", "resetPlayerIK", "resetGimmic"}));
    EXPECT_FALSE(g.gimmickSelect);
}

TEST(EventObjectUse, ArrivalHandsTheHubTheStateByNameAndSetsTheFocusEntriesInOrder) {
    struct Case {
        const char* pointState;
        bool held;  // the hub holds this gimmick
        PointState after;
    };
    // The first five rows check that each state name reaches the hub as its enum value. The last
    // repeats MoveGimmick with the hub holding nothing: the hub then stays at Player, so a gimmick
    // the hub does not hold cannot change its state.
    const Case cases[] = {
        {"MoveGimmick", true, PointState::MoveGimmick},   {"ButtonGimmick", true, PointState::ButtonGimmick},
        {"RotateGimmick", true, PointState::RotateGimmick}, {"ItemGimmick", true, PointState::ItemGimmick},
        {"Player", true, PointState::Player},             {"MoveGimmick", false, PointState::Player},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointState) + (c.held ? " held" : " not held"));
        UseStage s(Json{{"pointState", c.pointState},
                    {"focusIns", {{{"focus", ref("Hand")}, {"ik", "RightHandIK"}, {"Range", -1}},
                                  {{"focus", ref("Head")}, {"ik", "HeadIK"}, {"Range", 2}}}}});
        if (c.held) s.hub().ctrlGimmic = &s.gimmick();
        // The player is assigned by hand because arrival does not look one up, and without one the
        // focus entries would be skipped.
        s.gimmick().playerCtrl = &s.hero();
        // Clears what loading logged, so the order check below sees only lines written during the
        // arrival.
        s.world.log.clear();
        s.gimmick().eventTriggerSettingON();
        EXPECT_EQ(s.hub().pointState, c.after);
        // The expected order is that of focusIns, right hand then head. The stage's focusPoint
        // lists Head before Hand, so following that list instead would fail here.
        EXPECT_EQ(loggedOf(s.world, {"RightHandIK", "HeadIK"}), (Calls{"RightHandIK", "HeadIK"}));
        EXPECT_EQ(s.gimmick().calls, Calls{"eventTriggerAction"});
        EXPECT_EQ(s.ran("selectOn"), Calls{"action"});
    }
}

// The stage does have a hero tagged PLAYER, yet arrival still reports none: it uses only the
// playerCtrl already stored on the gimmick. The missing player costs the focus entries but does
// not stop the relay.
TEST(EventObjectUse, ArrivalWithoutAPlayerTakesNoFocusAndSaysSo) {
    UseStage s(Json{{"focusIns", {{{"focus", ref("Hand")}, {"ik", "LeftHandIK"}, {"Range", 1}}}}});
    s.gimmick().eventTriggerSettingON();
    EXPECT_TRUE(logged(s.world, "기믹정보에 플레이어 정보 없음"));
    EXPECT_TRUE(logged(s.world, "gimmick: EventObject has no player; its focusIns are not set"));
    EXPECT_EQ(s.ran("selectOn"), Calls{"action"}) << "the selection still opens";
}

// The player turns to face the gimmick in half a second; a second later (scaled) the input lock
// goes, unless lookMovePointLock, and look-on and the hand-over follow. Stopped time holds the wait;
// a turn whose gimmick is switched off or destroyed never looks on and gives the lock back.
TEST(EventObjectUse, TurnToFace) {
    // What happens to the gimmick or the clock at 0.6 s, when the turn is done and the wait is
    // still running.
    enum class Then { nothing, stopTime, switchOff, destroy };
    struct Case {
        const char* name;
        bool lookMovePointLock;
        Then then;
        bool lookedOn, lockedAfter;
    };
    // Being switched off cancels look-on but does not override lookMovePointLock: with that flag
    // the input lock stays on even though the turn never completes. Without it, switching off or
    // destroying the gimmick must release the lock, or input would stay blocked.
    const Case cases[] = {
        {"runs through", false, Then::nothing, true, false},
        {"keeps the lock", true, Then::nothing, true, true},
        {"held by stopped time", false, Then::stopTime, true, false},
        {"held by stopped time, keeps the lock", true, Then::stopTime, true, true},
        {"gimmick switched off", false, Then::switchOff, false, false},
        {"gimmick switched off, keeps the lock", true, Then::switchOff, false, true},
        {"gimmick destroyed", false, Then::destroy, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseStage s(Json{{"lookMovePointLock", c.lookMovePointLock}, {"nextGimmick", ref("next")}});
        s.gimmick().startLookAtMe(&s.hero().transform());
        EXPECT_TRUE(s.hub().isInputLock);
        s.world.stepSeconds(0.6f);
        engine::Vector3 f = s.hero().transform().forward();
        // The player stands at x = 3 facing +z and the gimmick is at the origin, so a finished
        // turn takes forward.x from 0 to -1.
        EXPECT_NEAR(f.x, -1, 1e-3f) << "the player faces the gimmick";
        EXPECT_TRUE(s.ran("lookOn").empty()) << "the wait is a second";

        if (c.then == Then::stopTime) {
            s.world.engine.time().setTimeScale(0);
            // Three seconds of stopped frames would be well past the wait if it ran on real time.
            // About 0.4 s of scaled waiting should still remain afterwards.
            s.world.stepSeconds(3);
            EXPECT_TRUE(s.ran("lookOn").empty()) << "the wait is on scaled time";
            EXPECT_TRUE(s.hub().isInputLock);
            s.world.engine.time().setTimeScale(1);
        } else if (c.then == Then::switchOff) {
            s.world.object("gimmick").setActive(false);
        } else if (c.then == Then::destroy) {
            // From here on the case reads only the hub, "next" and the action objects. These are
            // separate from the gimmick, so they can still be queried once it is gone; s.gimmick()
            // must not be called again.
            engine::destroy(s.world.object("gimmick"));
        }
        // Together with the first step this makes about 1.2 s of scaled time. That is enough only
        // because the one-second wait runs alongside the half-second turn; one after the other
        // they would need 1.5 s.
        s.world.stepSeconds(0.6f);
        EXPECT_EQ(s.hub().isInputLock, c.lockedAfter);
        EXPECT_EQ(!s.ran("lookOn").empty(), c.lookedOn);
        EXPECT_EQ(s.next().calls, c.lookedOn ? Calls{"nextGimmickReadyChild gimmick"} : Calls{});
        EXPECT_EQ(!s.ran("ready").empty(), c.lookedOn) << "the next gimmick's relay hears of the hand-over";
    }
}

// The links run a to b to c and back to a, and the lookup always starts at a. With the player on c
// it has to follow two links. With nobody holding a player it must notice it is back at a and
// return null, or it would never end.
TEST(EventObjectPlayers, TheTransformLookupFollowsACycleOfNextGimmickLinksOnce) {
    struct Case {
        const char* holder;  // which gimmick of the cycle has the player, or none
        bool found;
    };
    const Case cases[] = {{"", false}, {"a", true}, {"b", true}, {"c", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.holder ? c.holder : "nobody");
        World world;
        world.load(scene({obj("a", {comp("TestGimmick", {{"nextGimmick", ref("b")}})}),
                          obj("b", {comp("TestGimmick", {{"nextGimmick", ref("c")}})}),
                          obj("c", {comp("TestGimmick", {{"nextGimmick", ref("a")}})}),
                          obj("hero", {comp("PlayerCtrl")})}));
        if (*c.holder) world.get<TestGimmick>(c.holder).playerCtrl = &world.get<PlayerCtrl>("hero");
        TestGimmick& a = world.get<TestGimmick>("a");
        EXPECT_EQ(a.getPlayerTrans(&a.transform()), c.found ? &world.object("hero").transform() : nullptr);
    }
}

// The gimmick passed in is the one the end hook is told about, so the recorded call names "next"
// in both rounds. What nextGimmickEndAction changes is whose hook runs: the gimmick's own, or that
// of its nextGimmick.
TEST(EventObjectUse, EndingOnBehalfOfAnotherGimmickAsksTheKindWithIt) {
    for (bool handedOn : {false, true}) {
        SCOPED_TRACE(handedOn ? "handed to the next gimmick" : "own end hook");
        UseStage s(Json{{"nextGimmick", ref("next")}, {"nextGimmickEndAction", handedOn}, {"endAnswer", true}});
        s.gimmick().playerCtrl = &s.hero();
        // Locking input first makes a release visible. endAnswer is true only on "gimmick", so
        // when the hook runs on "next" the lock stays. The relay's end action runs either way.
        s.hub().inputLockOn();
        s.gimmick().endGimmicAction(&s.next());
        EXPECT_EQ(s.gimmick().calls, handedOn ? Calls{} : Calls{"endGimmickActionChild next"});
        EXPECT_EQ(s.next().calls, handedOn ? Calls{"endGimmickActionChild next"} : Calls{});
        EXPECT_EQ(s.hub().isInputLock, handedOn) << "only our own end hook's answer releases the lock";
        EXPECT_EQ(s.ran("end"), Calls{"action"});
    }
}

// Both children carry a trigger, so a search through the children would find "first". Only the
// assigned one may be closed. The scene has no player, hub or relay, so focusOut must also manage
// without them.
TEST(EventObjectRelease, FocusOutClosesTheAssignedTriggerNotTheFirstChild) {
    World world;
    world.load(scene({obj("gimmick", {comp("TestGimmick", {{"trigger", ref("second")}})},
                          {{"children", {obj("first", {comp("TestTrigger")}), obj("second", {comp("TestTrigger")})}}})}));
    world.get<TestGimmick>("gimmick").focusOut();
    EXPECT_TRUE(world.get<TestTrigger>("first").calls.empty());
    EXPECT_EQ(world.get<TestTrigger>("second").calls, Calls{"closeTrigger"});
}

TEST(EventObjectUse, ACameraTurnSwitchesTheQuartersSetsAndEndsTheUseUnlessKept) {
    for (bool notEndAction : {false, true}) {
        SCOPED_TRACE(notEndAction ? "kept in use" : "ended");
        UseStage s(Json{{"endAnswer", true}});
        s.gimmick().playerCtrl = &s.hero();
        FollowCam& rig = s.world.get<FollowCam>("rig");
        // The two calls read the rig's quarter at different moments, so the number has to change
        // between them: camRotateBefore acts on the quarter being left, camRotateAfter on the one
        // just entered. Going from 0 to 1 uses the sets for angle 0 and angle 90.
        rig.camRoatateNum = 0;
        s.gimmick().camRotateBefore();
        EXPECT_FALSE(s.world.object("wall").activeSelf()) << "leaving quarter 0 hides the wall";
        EXPECT_FALSE(s.world.object("banner").activeSelf());
        rig.camRoatateNum = 1;
        s.gimmick().camRotateAfter(notEndAction);
        EXPECT_TRUE(s.world.object("banner").activeSelf()) << "entering quarter 1 shows the banner";
        // When kept in use, neither the end hook nor the relay's end action runs, though the
        // banner is still switched on.
        EXPECT_EQ(s.gimmick().calls, notEndAction ? Calls{} : Calls{"endGimmickActionChild"});
        EXPECT_EQ(s.ran("end").empty(), notEndAction);
    }
}

// The push object turns the player to face it on arrival, locking input for the turn and its wait;
// the plain gimmick does nothing of its own. Both open the selection and report look-on only when
// they turned.
TEST(EventObjectKinds, OnArrivalThePushObjectTurnsThePlayerAndThePlainGimmickOnlyReports) {
    struct Case {
        const char* kind;
        bool turns;
    };
    // The same scene is built for both kinds, and only the component name differs. The player is
    // assigned through the scene's playerCtrl field, so the push object has someone to turn on
    // arrival.
    for (const Case& c : {Case{"EventObjectPushObj", true}, Case{"EventObjectActiveOnly", false}}) {
        SCOPED_TRACE(c.kind);
        World world;
        Json hero = obj("hero", {comp("PlayerCtrl")}, at(0, 0, -2));
        hero["tag"] = "PLAYER";
        Json relay = comp("StoryManagerBase", {{"eventActionSet", {{"gimmickSelectOn", ref("selectOn")}, {"gimmickLookOn", ref("lookOn")}}}});
        world.load(scene({obj("gimmick", {comp(c.kind, {{"playerCtrl", ref("hero")}}), relay}), hero,
                          obj("hub", {comp("MovePoint")}), obj("selectOn", {comp("TestAction")}),
                          obj("lookOn", {comp("TestAction")})}));
        // The player stands at z = -2, so facing the gimmick means forward.z = 1. A yaw of 90
        // degrees starts it at 0, which separates a player who was turned from one left alone.
        world.object("hero").transform().setEulerAngles({0, 90, 0});
        // Fetched through the base class, since the concrete kind changes with each case.
        EventObject* g = world.object("gimmick").getComponent<EventObject>();
        MovePoint& hub = world.get<MovePoint>("hub");
        g->eventTriggerSettingON();
        EXPECT_EQ(world.get<TestAction>("selectOn").calls, Calls{"action"});
        // Checked before any frame is stepped, so the lock must be taken within the arrival call
        // itself, not on the turn's first frame.
        EXPECT_EQ(hub.isInputLock, c.turns);
        world.stepSeconds(0.6f);
        EXPECT_TRUE(world.get<TestAction>("lookOn").calls.empty());
        world.stepSeconds(0.6f);
        EXPECT_FALSE(hub.isInputLock) << "released after the wait";
        EXPECT_EQ(world.get<TestAction>("lookOn").calls, c.turns ? Calls{"action"} : Calls{});
        EXPECT_NEAR(world.object("hero").transform().forward().z, c.turns ? 1 : 0, 1e-3f) << "faces the gimmick at +z";
    }
}

} // namespace
} // namespace qmr::test
