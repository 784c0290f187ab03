// Counted calls, the random pick, delayed destruction, delayed stop requests and code callbacks.
#include "ActionProbes.h"

#include "actions/ActionCallFlow.h"
#include "math/Random.h"

namespace qmr::test {
namespace {

// ---- ActionCallCountAction ----

Json countEntry(Json type, int callNum, int callMin, bool isMany, const std::string& action, bool enable = true) {
    // `type` is Json so that a case can also pass a number that names no check type, such as 9. A
    // callMin other than 0 adds a second bound, which is an upper one beside UP_AND_EQUAL: callNum
    // 2 with callMin 3 runs on calls 2 and 3.
    return {{"checkType", type}, {"callNum", callNum}, {"callMin", callMin}, {"isMany", isMany},
            {"isEnable", enable}, {"actionEvent", ref(action)}};
}

// Each inner list is what one action() call ran; "chain" appears just on the calls where no entry
// ran. With maxCount 3 the count goes 1, 2, 3, 1, 2, so an entry for call 2 runs on the second and
// the fifth call.
TEST(ActionCallCountAction, RunsTheEntriesWhoseCountTestPassesAndChainsOtherwise) {
    struct Case {
        const char* name;
        int maxCount;
        Json entries;
        std::vector<std::vector<std::string>> ran;  // per call
    };
    using R = std::vector<std::vector<std::string>>;
    const Case cases[] = {
        {"an entry without isMany runs once", 0, {countEntry("EQUAL", 2, 0, false, "e0")},
         R{{"chain"}, {"e0"}, {"chain"}, {"chain"}}},
        {"a second bound closes the range", 0, {countEntry("UP_AND_EQUAL", 2, 3, true, "e0")},
         R{{"chain"}, {"e0"}, {"e0"}, {"chain"}, {"chain"}}},
        {"maxCount starts the count over", 3, {countEntry("EQUAL", 2, 0, true, "e0")},
         R{{"chain"}, {"e0"}, {"chain"}, {"chain"}, {"e0"}}},
        {"several entries may run on one call, in order", 0,
         {countEntry("UP_AND_EQUAL", 1, 0, true, "e0"), countEntry("EQUAL", 2, 0, true, "e1")},
         R{{"e0"}, {"e0", "e1"}, {"e0"}}},
        {"a disabled entry never runs", 0, {countEntry("EQUAL", 1, 0, true, "e0", false)}, R{{"chain"}, {"chain"}}},
        {"a check type outside the table never passes", 0, {countEntry(9, 1, 0, true, "e0")}, R{{"chain"}, {"chain"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Scene data refuses a number that names no check type, so such a type is set after the load.
        Json entries = c.entries;
        std::vector<std::pair<size_t, int>> unnamed;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i]["checkType"].is_number()) {
                unnamed.emplace_back(i, entries[i]["checkType"].get<int>());
                // EQUAL only gets the entry past the loader. The loop after the load overwrites it
                // by index, which relies on callList keeping the order of the scene data.
                entries[i]["checkType"] = "EQUAL";
            }
        world.load(graph({nodeObject("count", "ActionCallCountAction",
                                     {{"maxCount", c.maxCount}, {"callList", entries}, {"nextAction", next({"chain"})}}),
                          junction("chain"), junction("e0"), junction("e1")}));
        ActionCallCountAction& count = world.get<ActionCallCountAction>("count");
        for (auto [i, type] : unnamed) count.callList[i].checkType = static_cast<CheckType>(type);
        R ran;
        for (size_t i = 0; i < c.ran.size(); ++i) {
            // Clearing the log does not touch the node's own count, so trace() shows a single call
            // while the count runs on.
            world.log.clear();
            count.action();
            ran.push_back(trace(world));
        }
        EXPECT_EQ(ran, c.ran);
    }
}

// ---- ActionCallRandom ----

TEST(ActionCallRandom, PicksUniformlyFromTheEngineRandomAndAlwaysChains) {
    World world;
    world.load(graph({nodeObject("pick", "ActionCallRandom", {{"list", next({"a", "b", "c"})}, {"nextAction", next({"next"})}}),
                      junction("a"), junction("b"), junction("c"), junction("next")}));
    // Equal seeds give equal sequences, so `expected` foretells each pick. That holds only while a
    // run draws exactly one number and nothing else draws from the engine's generator in between.
    // Seeding after the load keeps any draws made there out of the sequence.
    world.engine.random().seed(42);
    engine::Random expected(42);
    const std::string names[] = {"a", "b", "c"};
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 60; ++i) {
        world.log.clear();
        world.get<ActionCallRandom>("pick").action();
        // The upper bound is exclusive: the results are 0, 1 and 2, the valid indexes of `names`
        // and `seen`.
        const int want = expected.range(0, 3);
        ++seen[want];
        EXPECT_EQ(trace(world), (std::vector<std::string>{names[want], "next"})) << "run " << i;
    }
    for (int n : seen) EXPECT_GT(n, 0) << "every entry can be picked";
}

TEST(ActionCallRandom, AnEmptyListOnlyChainsAndAnEmptySlotRunsNothing) {
    World world;
    world.load(graph({nodeObject("none", "ActionCallRandom", {{"nextAction", next({"next"})}}),
                      nodeObject("hole", "ActionCallRandom", {{"list", next({""})}, {"nextAction", next({"next"})}}),
                      junction("next")}));
    // Neither node has anything to run from its list, and neither may break the flow over it: two
    // calls leave exactly two chained runs in the log.
    world.get<ActionCallRandom>("none").action();
    world.get<ActionCallRandom>("hole").action();
    EXPECT_EQ(trace(world), (std::vector<std::string>{"next", "next"}));
}

// ---- ActionCallDestroy ----

TEST(ActionCallDestroy, DestroysTheListAfterItsDelay) {
    // The 1 s delay counts scaled time, while goneBy is unscaled. In the stopped case 0.2 s of the
    // delay pass, then it stands still for 1 s, then the other 0.8 s pass: 0.2 + 1 + 0.8 = 2.0.
    struct Case {
        const char* name;
        std::vector<std::string> listed;
        bool stopTime;           // time scale 0 from 0.2 s to 1.2 s
        bool deactivateNode;     // the node's object goes inactive at once
        bool chains;
        double goneBy;           // unscaled seconds
    };
    const Case cases[] = {
        {"other objects go after the delay and the node chains at once", {"a", "b"}, false, false, true, 1.0},
        {"the delay stands still while time is stopped", {"a"}, true, false, true, 2.0},
        {"the request holds when the node's object goes inactive", {"a"}, false, true, true, 1.0},
        {"listing its own object ends the chain", {"a", "destroyer"}, false, false, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({nodeObject("destroyer", "ActionCallDestroy",
                                     {{"list", next(c.listed)}, {"delayTime", 1}, {"nextAction", next({"next"})}}),
                          junction("next"), nodeObject("a", "TestStamp"), nodeObject("b", "TestStamp"),
                          nodeObject("keep", "TestStamp")}));
        // A Ref turns false once its object is destroyed, so it can still be tested afterwards,
        // when a plain pointer would dangle.
        std::vector<engine::Ref<engine::GameObject>> listed;
        for (const std::string& id : c.listed) listed.emplace_back(&world.object(id));
        engine::Ref<engine::GameObject> keep = &world.object("keep");
        world.get<ActionCallDestroy>("destroyer").action();
        // Checked before any frame is stepped, since the chain does not wait for the delay. A node
        // that lists its own object does not chain at all, even though that object lives on until
        // the delay is over.
        EXPECT_EQ(runsOf(world, "next"), c.chains ? 1 : 0);
        if (c.deactivateNode) world.object("destroyer").setActive(false);
        if (c.stopTime) {
            stepTo(world, 0.2);
            world.engine.time().setTimeScale(0);
            stepTo(world, 1.2);
            world.engine.time().setTimeScale(1);
        }
        stepTo(world, c.goneBy - 0.1);
        for (const auto& o : listed) EXPECT_TRUE(o) << "not before the delay";
        stepTo(world, c.goneBy + 0.05);
        for (const auto& o : listed) EXPECT_FALSE(o);
        EXPECT_TRUE(keep);
    }
}

TEST(ActionCallDestroy, NoDelayDestroysAtTheEndOfTheFrame) {
    World world;
    world.load(graph({nodeObject("destroyer", "ActionCallDestroy", {{"list", next({"a", ""})}}), junction("a")}));
    engine::Ref<engine::GameObject> a = &world.object("a");
    // Even without a delay the object outlives the call itself and is gone only after the step.
    // The empty slot beside it in the list must not get in the way.
    world.get<ActionCallDestroy>("destroyer").action();
    EXPECT_TRUE(a);
    world.step();
    EXPECT_FALSE(a);
}

// ---- ActionCallStop ----

TEST(ActionCallStop, StopsEachEntryAfterItsDelay) {
    struct Case {
        const char* name;
        float stopDelay;
        bool waitChains;
    };
    const Case cases[] = {
        {"no delay stops at once", 0, false},
        {"a delay within the wait stops it", 0.5f, false},
        {"a delay past the wait comes too late", 1.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({nodeObject("wait", "ActionWait", {{"delayTime", 1}, {"nextAction", next({"done"})}}),
                          nodeObject("stopper", "ActionCallStop",
                                     {{"list", {{{"action", ref("wait")}, {"delayTime", c.stopDelay}}}},
                                      {"nextAction", next({"next"})}}),
                          junction("done"), junction("next")}));
        // The wait has to be running before the stopper acts, or a stop without delay would find
        // nothing to cancel. The wait ends at 1 s: stops at 0 and 0.5 s come before that and keep
        // "done" from running, while one at 1.5 s finds it already over. The 2 s stepped below
        // cover all three.
        world.get<ActionWait>("wait").action();
        world.get<ActionCallStop>("stopper").action();
        EXPECT_EQ(runsOf(world, "next"), 1) << "chains at once";
        world.stepSeconds(2);
        EXPECT_EQ(runsOf(world, "done"), c.waitChains ? 1 : 0);
    }
}

TEST(ActionCallStop, DelayedStopsCountScaledTime) {
    World world;
    Json entries = Json::array({Json{{"action", ref("target")}, {"delayTime", 0.5}}, Json{{"action", nullptr}}});
    world.load(graph({nodeObject("stopper", "ActionCallStop", {{"list", entries}}), nodeObject("target", "TestStamp")}));
    // While time is stopped the 0.5 s delay makes no progress, so the next second brings no stop.
    // Half a second of running time then completes it, and the stamp reads 1.5 because its clock
    // counts the stopped second too.
    world.engine.time().setTimeScale(0);
    world.get<ActionCallStop>("stopper").action();
    EXPECT_TRUE(world.log.containsPart("ActionCallStop has an entry without an action"));
    world.stepSeconds(1);
    EXPECT_TRUE(world.get<TestStamp>("target").stops.empty());
    world.engine.time().setTimeScale(1);
    world.stepSeconds(0.6f);
    // An ASSERT, because reading stops[0] from an empty list would be undefined.
    ASSERT_EQ(world.get<TestStamp>("target").stops.size(), 1u);
    EXPECT_NEAR(world.get<TestStamp>("target").stops[0], 1.5, 0.05);
}

// ---- ActionCallBack ----

TEST(ActionCallBack, RunsTheCallbackCodeSetThenChains) {
    World world;
    world.load(graph({nodeObject("back", "ActionCallBack", {{"nextAction", next({"next"})}}), junction("next")}));
    ActionCallBack& back = world.get<ActionCallBack>("back");
    back.action();
    EXPECT_EQ(trace(world), (std::vector<std::string>{"next"})) << "without a callback it only chains";
    int calls = 0;
    back.setCallBack([&] {
        ++calls;
        // The log is not cleared between the calls, so the 1 is left from the first action(). The
        // count reaches 2 only when the chain follows the callback.
        EXPECT_EQ(runsOf(world, "next"), 1) << "the callback runs before the chain";
    });
    back.action();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(runsOf(world, "next"), 2);
}

} // namespace
} // namespace qmr::test
