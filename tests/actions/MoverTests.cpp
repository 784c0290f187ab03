// Movers on a real stage: the player walks to a gimmick's trigger through the input hub, is
// snapped onto it and hands over; agents are sent to points; the player's input cancels watches.
#include "player/PlayerScene.h"

#include "actions/ActionMoving.h"
#include "support/GimmickKinds.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qmr::test {
namespace {

using engine::Vector3;

/// The floor, the player at the origin, the stage frame with its hub, a gimmick whose child trigger
/// stands at (3, 0, 2) and a junction "after" its mover chains into.
class MoverTest : public PlayerTest {
protected:
    // The child's position is relative to its parent, so (0, 0, -1) under (3, 0, 3) puts the
    // trigger at (3, 0, 2). The mover is reached through the gimmick and can therefore be chained
    // to "after" only once the scene is loaded.
    void loadStage(std::vector<Json> extra = {}) {
        Json gimmick = object("gimmick", {component("TestGimmick")}, "TRIGGER_ON", {3, 0, 3});
        gimmick["children"] = {object("spot", {component("TestTrigger")}, "", {0, 0, -1})};
        std::vector<Json> objects = {floorObject(), playerObject("player", {0, 0, 0}), gimmick,
                                     object("after", {component("Action_Base", {{"debugText", "after the walk"}})})};
        for (Json& o : extra) objects.push_back(std::move(o));
        load(std::move(objects));
        walk().nextAction = {&world.get<Action_Base>("after")};
    }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    TestGimmick& gimmick() { return world.get<TestGimmick>("gimmick"); }
    ActionMoving& walk() { return *gimmick().mover; }
    // The test gimmick keeps a list of the calls it received; the hand-over shows up there as
    // "eventTriggerAction".
    bool handedOver() {
        const auto& c = gimmick().calls;
        return std::find(c.begin(), c.end(), "eventTriggerAction") != c.end();
    }
    /// Index of the first log line equal to `text`, or -1.
    int logIndex(const std::string& text) {
        const std::vector<std::string> texts = world.logTexts();
        const auto it = std::find(texts.begin(), texts.end(), text);
        return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
    }
    /// Holds the player where it stands: its walk feeds nothing.
    void freezePlayer() { player().rotationLockOn(); }
};

TEST_F(MoverTest, TheTappedGimmicksWalkEndsSnappedOnItsTriggerAndHandsOverBeforeTheChain) {
    loadStage();
    gimmick().movePointClick(&world.object("player").transform());
    ASSERT_TRUE(walk().isChecking);
    EXPECT_EQ(walk().playerTran.get(), &world.object("player").transform());
    // The loop ends at the hand-over or after 300 frames, whichever comes first, so a walk that
    // never arrives fails the assertion below instead of hanging the test.
    for (int frame = 0; frame < 300 && !handedOver(); ++frame) world.step();

    ASSERT_TRUE(handedOver());
    EXPECT_FALSE(walk().isChecking);
    const Vector3 at = position();
    EXPECT_FLOAT_EQ(at.x, 3) << "snapped exactly";
    EXPECT_FLOAT_EQ(at.z, 2);
    // Both events write a log line, so their order can be read from the positions in the log. Each
    // index is checked against -1 first, because a missing hand-over would otherwise count as the
    // earlier one.
    const int handOver = logIndex("플레이어가 기믹 제단을 사용하기 시작");
    const int chained = logIndex("액션 발동 : after the walk");
    ASSERT_GE(handOver, 0);
    ASSERT_GE(chained, 0);
    EXPECT_LT(handOver, chained) << "the gimmick takes control before the successors run";
    EXPECT_FALSE(hub().getMoveLockCheck()) << "the snap's lock is released again";
    // A finished walk must also leave the hub's list of watches; an entry left there would still
    // be cancelled by the next tap.
    EXPECT_TRUE(hub().moveCheck.empty());
}

TEST(MoverWatch, ArrivalIsCloserThanTheRangeMeasuredFlatOnlyWithSyncY) {
    struct Case {
        const char* name;
        Vector3 target;  // relative to the player
        float range;
        bool syncY;
        bool arrives;
    };
    const Case cases[] = {
        {"distance equal to the range", {1, 0, 0}, 1.0f, true, false},
        {"just inside the range", {1, 0, 0}, 1.001f, true, true},
        {"above the player, heights compared", {0, 1, 0}, 0.35f, false, false},
        {"above the player, height synced", {0, 1, 0}, 0.35f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        s.load({floorObject(), playerObject("player", {0, 0, 0}), object("target", {}),
                object("walk", {component("ActionMoving", {{"targetTran", ref("target")}, {"arriveCheck", true},
                                                            {"isEnforcemen", true}, {"isNotPosSet", true},
                                                            {"checkRange", c.range}, {"syncY", c.syncY}})})});
        // Holding the player still keeps the distance as set up. Otherwise it would walk to the
        // target, and the cases meant to stay out of range would arrive.
        s.player().rotationLockOn();
        // Measured from where the player really stands after loading and not from the origin, so a
        // small height offset cannot upset distances as close as 1 and 1.001.
        s.world.object("target").transform().setPosition(s.position() + c.target);
        ActionMoving& walk = s.world.get<ActionMoving>("walk");
        walk.action();
        s.world.stepSeconds(1);
        EXPECT_EQ(walk.isChecking, !c.arrives);
    }
}

TEST_F(MoverTest, ATargetAlreadyInRangeStopsTheWalkAtOnceAndSettlesOnScaledTime) {
    loadStage();
    // This is 0.1 from the trigger at (3, 0, 2), already within range when the walk starts. The
    // step lets the scene take up the new position before the click.
    world.object("player").transform().setPosition({3, 0, 2.1f});
    world.step();
    gimmick().movePointClick(&world.object("player").transform());
    EXPECT_FALSE(world.get<engine::NavMeshAgent>("player").hasPath) << "stopped inside the call";
    EXPECT_FALSE(handedOver());

    // Stopping in range and handing over are separate moments. The agent stops inside the click,
    // but the wait before the hand-over runs on scaled time, so a full second with time stopped
    // brings it no nearer.
    GameManager::instens->stopTime();
    world.stepSeconds(1);
    EXPECT_FALSE(handedOver()) << "the settling waits for time to run again";
    GameManager::instens->startTime();
    world.stepSeconds(0.2f);
    EXPECT_TRUE(handedOver());
}

TEST_F(MoverTest, ATapElsewhereCancelsTheWalkAndItsSlowDown) {
    loadStage({object("elsewhere", {}, "", {-4, 0, -4})});
    SpeedReduction slow;
    slow.reductionSpeed = 0.5f;
    // The slow-down belongs to the watched walk: a reduction of 0.5 takes the player from 1 to
    // 0.5, and cancelling the walk must give it back.
    walk().setTarget(&world.object("spot").transform(), true, true, &slow);
    gimmick().movePointClick(&world.object("player").transform());
    EXPECT_FLOAT_EQ(player().playerSpeed, 0.5f);
    world.step(10);

    hub().setMovingPoint(&world.object("elsewhere").transform());  // a tap on the floor
    EXPECT_FALSE(walk().isChecking);
    EXPECT_FLOAT_EQ(player().playerSpeed, 1);
    // Eight seconds is far longer than the walk needs, so a watch that had survived the tap would
    // have handed over by now. The last check shows that only the old walk was cancelled, not the
    // new one.
    world.stepSeconds(8);
    EXPECT_FALSE(handedOver());
    EXPECT_EQ(logIndex("액션 발동 : after the walk"), -1);
    EXPECT_LT(flatDistance(position(), {-4, 0, -4}), 0.6f) << "the player walks to the new tap";
}

// The reduction of 0.25 makes a doubled slow-down visible: applied once it leaves 0.75, applied
// twice it would leave 0.5. The hub likewise holds one watch and not two, and the gimmick is
// handed control once.
TEST_F(MoverTest, StartingAWatchedWalkAgainCancelsTheFirstAndKeepsOneSlowDown) {
    loadStage();
    SpeedReduction slow;
    slow.reductionSpeed = 0.25f;
    walk().setTarget(&world.object("spot").transform(), true, true, &slow);
    walk().action();
    walk().action();
    EXPECT_TRUE(logged("이미 실행중"));
    EXPECT_FLOAT_EQ(player().playerSpeed, 0.75f);
    EXPECT_EQ(hub().moveCheck.size(), 1u);
    world.stepSeconds(8);
    EXPECT_EQ(std::count(gimmick().calls.begin(), gimmick().calls.end(), "eventTriggerAction"), 1);
    EXPECT_FLOAT_EQ(player().playerSpeed, 1);
}

// Without arriveCheck the successors run inside action(), before the player has moved. Nothing
// then notices the arrival, so the slow-down has no end of its own and stays until the hub stops
// the current walk.
TEST_F(MoverTest, WithoutAnArrivalWatchItChainsAtOnceAndTheSlowDownLastsUntilTheNextTap) {
    loadStage({object("plain", {component("ActionMoving", {{"targetTran", ref("spot")},
                                                            {"speedDelay", {{"reductionSpeed", 0.5}}}})})});
    ActionMoving& plain = world.get<ActionMoving>("plain");
    plain.nextAction = {&world.get<Action_Base>("after")};
    plain.action();
    EXPECT_TRUE(logged("액션 발동 : after the walk"));
    world.stepSeconds(8);
    EXPECT_FLOAT_EQ(player().playerSpeed, 0.5f) << "arrived, still slowed";
    // Stands for the next tap: it takes the same path through the hub that cancels a running walk.
    hub().followObjStop(true);
    EXPECT_FLOAT_EQ(player().playerSpeed, 1);
}

// The snap needs the move lock for a moment and must restore what it found, not simply unlock: a
// lock taken before the walk is still there afterwards. Only isMovingEndLockOff releases a lock
// the walk did not take itself.
TEST(MoverWatch, TheSnapKeepsALockThatWasThereAndTheEndUnlockReleasesIt) {
    struct Case {
        const char* name;
        bool lockedBefore;
        bool endLockOff;
        bool lockedAfter;
    };
    const Case cases[] = {
        {"unlocked stays unlocked", false, false, false},
        {"a lock from before stays", true, false, true},
        {"the end unlock releases it", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        s.load({floorObject(), playerObject("player", {0, 0, 0}), object("target", {}, "", {0, 0, 2}),
                object("walk", {component("ActionMoving", {{"targetTran", ref("target")}, {"arriveCheck", true},
                                                            {"isEnforcemen", true},
                                                            {"isMovingEndLockOff", c.endLockOff}})})});
        MovePoint& hub = s.world.get<MovePoint>("hub");
        // Locked before the walk starts. The walk still has to finish, which the isChecking check
        // confirms, so this lock does not hold back a walk started by an action.
        if (c.lockedBefore) hub.inputLockOn();
        s.world.get<ActionMoving>("walk").action();
        s.world.stepSeconds(6);
        EXPECT_FALSE(s.world.get<ActionMoving>("walk").isChecking);
        EXPECT_EQ(hub.getMoveLockCheck(), c.lockedAfter);
    }
}

TEST_F(MoverTest, AMoverWithoutATargetOrHubSendsNobodyAndChainsNothing) {
    // Calls load() directly because this stage has no gimmick, and loadStage() would reach for the
    // gimmick's mover.
    load({floorObject(), playerObject("player", {0, 0, 0}),
          object("walk", {component("ActionMoving", {{"arriveCheck", true}})}),
          object("after", {component("Action_Base", {{"debugText", "after the walk"}})})});
    ActionMoving& walk = world.get<ActionMoving>("walk");
    walk.nextAction = {&world.get<Action_Base>("after")};
    walk.action();
    EXPECT_FALSE(walk.isChecking);
    EXPECT_FALSE(logged("액션 발동 : after the walk"));
    // The message names the missing field, so a mistake in the scene data can be told from a walk
    // that was merely cancelled.
    EXPECT_TRUE(loggedPart("has no targetTran"));
}

// ---- ActionAIMoving ----

/// A dog on its own navigation agent, besides the player.
Json dogObject(std::vector<Json> extra = {}) {
    std::vector<Json> c = {component("NavMeshAgent", {{"radius", 0.3}, {"stoppingDistance", 0.1}, {"speed", 3}}),
                           component("NavAgent")};
    for (Json& e : extra) c.push_back(std::move(e));
    return object("dog", c, "", {-3, 0, -3});
}

class AIMoverTest : public PlayerTest {
protected:
    // The given fields are merged over the defaults, so a test can add a flag or set "mover" to
    // null. The gimmick is attached after the load; the hand-over on arrival goes to it.
    void loadStage(Json moverFields, std::vector<Json> extra = {}) {
        Json fields = {{"mover", ref("dog")}, {"targetPoint", ref("bone")}};
        fields.update(moverFields);
        std::vector<Json> objects = {floorObject(), playerObject("player", {0, 0, 0}), dogObject(),
                                     object("bone", {}, "", {3, 0, -3}), object("gimmick", {component("TestGimmick")}),
                                     object("fetch", {component("ActionAIMoving", fields)}),
                                     object("after", {component("Action_Base", {{"debugText", "the dog is there"}})})};
        for (Json& o : extra) objects.push_back(std::move(o));
        load(std::move(objects));
        fetch().nextAction = {&world.get<Action_Base>("after")};
        fetch().setEventGimmick(&world.get<TestGimmick>("gimmick"));
    }
    ActionAIMoving& fetch() { return world.get<ActionAIMoving>("fetch"); }
    // Arrival is read from the successor's log line, so it also proves that the chain ran. It says
    // nothing about where the dog stands, which the tests check separately.
    bool arrived() { return logged("액션 발동 : the dog is there"); }
};

TEST_F(AIMoverTest, TheAgentArrivesAtThePointTakenAtTheStartThenChainsBeforeTheHandOver) {
    loadStage({{"arriveCheck", true}});
    fetch().action();
    EXPECT_TRUE(fetch().isCheckArrive());
    // The point is copied when the action starts, so moving the bone now changes nothing. A mover
    // that followed the transform would lead the dog to (-3, 0, 5), far outside the 0.35 allowed
    // around the first spot.
    world.object("bone").transform().setPosition({-3, 0, 5});  // thrown on after the start
    world.stepSeconds(5);
    EXPECT_TRUE(arrived());
    EXPECT_FALSE(fetch().isChecking);
    EXPECT_LT(flatDistance(position("dog"), {3, 0, -3}), 0.35f);
    const std::vector<std::string> texts = world.logTexts();
    const auto chained = std::find(texts.begin(), texts.end(), "액션 발동 : the dog is there");
    const auto handOver = std::find(texts.begin(), texts.end(), "플레이어가 기믹 제단을 사용하기 시작");
    ASSERT_NE(handOver, texts.end());
    // The opposite order to ActionMoving, where the gimmick takes control before the successors
    // run. Code that relies on either order cannot swap one mover for the other.
    EXPECT_LT(chained, handOver) << "here the chain comes first";
}

TEST(AIMoverWatch, PlayerInputCancelsTheWatchUnlessTheMoverIgnoresIt) {
    struct Case {
        const char* name;
        bool dontMoveChecker;
        // A plain function pointer is enough, as none of the lambdas captures anything. Each takes
        // both the mover and the hub, so a case can cancel from either side.
        void (*cancel)(ActionAIMoving&, MovePoint&);
        bool arrives;
    };
    const Case cases[] = {
        {"a tap cancels", false, [](ActionAIMoving&, MovePoint& hub) { hub.followObjStop(true); }, false},
        {"a tap is ignored", true, [](ActionAIMoving&, MovePoint& hub) { hub.followObjStop(true); }, true},
        {"checkStop is ignored too", true, [](ActionAIMoving& m, MovePoint&) { m.checkStop(); }, true},
        {"actionStop still ends it", true, [](ActionAIMoving& m, MovePoint&) { m.actionStop(); }, false},
        {"reset still ends it", true, [](ActionAIMoving& m, MovePoint&) { m.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        s.load({floorObject(), playerObject("player", {0, 0, 0}), dogObject(), object("bone", {}, "", {3, 0, -3}),
                object("fetch", {component("ActionAIMoving", {{"mover", ref("dog")}, {"targetPoint", ref("bone")},
                                                              {"arriveCheck", true},
                                                              {"isDontMoveChecker", c.dontMoveChecker}})}),
                object("after", {component("Action_Base", {{"debugText", "the dog is there"}})})});
        ActionAIMoving& fetch = s.world.get<ActionAIMoving>("fetch");
        fetch.nextAction = {&s.world.get<Action_Base>("after")};
        fetch.action();
        // Five frames put the cancel in the middle of the walk, with the watch running and the dog
        // still far from the bone.
        s.world.step(5);
        c.cancel(fetch, s.world.get<MovePoint>("hub"));
        s.world.stepSeconds(5);
        EXPECT_EQ(s.logged("액션 발동 : the dog is there"), c.arrives);
        // Cancelling ends only the watch and with it the chain. The agent keeps its destination,
        // so the dog reaches the bone in the cancelled cases as well.
        EXPECT_LT(flatDistance(s.position("dog"), {3, 0, -3}), 0.35f) << "the agent walks on either way";
    }
}

// The components on the mover decide the route. A ride gets the destination as a position, a
// playable creature gets the target's transform by way of the hub, and a dog with neither has its
// navigation agent given a path.
TEST(AIMoverWatch, TheBodyKindDecidesHowTheMoverIsSent) {
    struct Case {
        const char* name;
        const char* kind;  // extra component on the dog, if any
        const char* log;   // expected log line, if any
        bool hubMarkerMoves;
        // Each kind of body records its orders differently, so every case brings its own reader.
        // The two test bodies return the first call they received; the bare agent only tells
        // whether it has a path.
        std::string (*sent)(PlayerStage&);  // what reached the body
        const char* expected;
    };
    const Case cases[] = {
        {"a ride walks itself", "TestRide", "라이드형 이동", false,
         [](PlayerStage& s) { return s.world.get<TestRide>("dog").calls.front(); }, "SetDestination 3,0,-3"},
        {"a playable creature goes through the hub", "TestCreature", "", true,
         [](PlayerStage& s) { return s.world.get<TestCreature>("dog").calls.front(); }, "setTargetTran bone"},
        {"any other agent is sent directly", "", "강제형 이동", false,
         [](PlayerStage& s) {
             return std::string(s.world.get<engine::NavMeshAgent>("dog").hasPath ? "a path" : "no path");
         },
         "a path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStage s;
        std::vector<Json> parts;
        if (*c.kind) parts.push_back(component(c.kind));
        s.load({floorObject(), playerObject("player", {0, 0, 0}), dogObject(std::move(parts)),
                object("bone", {}, "", {3, 0, -3}),
                object("fetch", {component("ActionAIMoving", {{"mover", ref("dog")}, {"targetPoint", ref("bone")},
                                                              {"isSetTarget", true}})})});
        s.world.get<ActionAIMoving>("fetch").action();
        s.world.step();
        // An empty expected log means the case makes no claim about it, and the check passes
        // without looking.
        EXPECT_TRUE(!*c.log || s.logged(c.log)) << c.log;
        const Vector3 marker = s.world.object("hub").transform().position();
        // The hub's own object serves as the marker. It moves onto the bone only when the order
        // goes through the hub, so this separates that route from the two direct ones.
        EXPECT_EQ(flatDistance(marker, {3, 0, -3}) < 0.01f, c.hubMarkerMoves);
        EXPECT_EQ(c.sent(s), c.expected);
    }
}

// Without a mover the action logs and stops there: no watch and no chain, even with arriveCheck
// set. playerChange() looks for a NavAgent on the transform it is given; the bone has none, so the
// dog set just before stays the mover.
TEST_F(AIMoverTest, MissingMoversAreLoggedAndKeepTheOldOne) {
    loadStage({{"mover", nullptr}, {"arriveCheck", true}});
    fetch().action();
    EXPECT_TRUE(logged("이동체가 없습니다."));
    EXPECT_FALSE(fetch().isChecking);
    EXPECT_FALSE(arrived());

    fetch().playerChange(&world.object("dog").transform());
    EXPECT_EQ(fetch().mover.get(), &world.get<NavAgent>("dog"));
    fetch().playerChange(&world.object("bone").transform());
    EXPECT_TRUE(logged("전달해주신 타겟은 NavAgent가 없습니다 bone"));
    EXPECT_EQ(fetch().mover.get(), &world.get<NavAgent>("dog"));
}

// One changer serves both kinds of mover: the same target lands in targetTran on one and
// targetPoint on the other, and isArrive sets arriveCheck on both. Only fields are written, so
// neither mover is watching afterwards and each still needs its own action() call.
TEST_F(AIMoverTest, TheTargetChangerRetargetsBothMoversWithoutStartingThem) {
    loadStage(Json::object(), {object("walk", {component("ActionMoving")}),
                   object("change", {component("ActionChangeMovingTarget",
                                               {{"mover", ref("walk")}, {"moverAI", ref("fetch")},
                                                {"changeTarget", ref("gimmick")}, {"isArrive", true},
                                                {"isEnforcemen", true}})})});
    world.get<ActionChangeMovingTarget>("change").action();
    const ActionMoving& walk = world.get<ActionMoving>("walk");
    EXPECT_EQ(walk.targetTran.get(), &world.object("gimmick").transform());
    EXPECT_TRUE(walk.arriveCheck);
    EXPECT_TRUE(walk.isEnforcemen);
    EXPECT_EQ(fetch().targetPoint.get(), &world.object("gimmick").transform());
    EXPECT_TRUE(fetch().arriveCheck);
    EXPECT_TRUE(fetch().isSynkY);
    EXPECT_FALSE(walk.isChecking);
    EXPECT_FALSE(fetch().isChecking);
}

} // namespace
} // namespace qmr::test
