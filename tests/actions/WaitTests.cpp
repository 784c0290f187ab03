// Waits and timed calls: superseded waits, self-firing timed lists, counted gates and cooldowns.
#include "ActionProbes.h"

#include "actions/ActionWait.h"

namespace qmr::test {

// Registration lets the scene data in these tests create the probes by type name, as in
// nodeObject("done", "TestStamp").
QMR_REGISTER(TestStamp);
QMR_REGISTER(TestCatcher);

namespace {

// Times count from the start of the world, not from the previous step, so a list has to be in
// ascending order. Steps with equal times run in the order they are written, as with {0, '0'}, {0,
// 'c'}.
struct Step {
    double at;   // unscaled seconds
    char what;   // 'c' call, 's' stop, '0' time scale 0, '1' time scale 1
};

/// Runs `steps` on `node` at their times, then steps on to `until`.
void play(World& world, ActionEvent& node, const std::vector<Step>& steps, double until) {
    for (const Step& s : steps) {
        stepTo(world, s.at);
        // A letter outside these four does nothing, so a typing error in a table shows up only as
        // a wrong result.
        switch (s.what) {
        case 'c': node.action(); break;
        case 's': node.actionStop(); break;
        case '0': world.engine.time().setTimeScale(0); break;
        case '1': world.engine.time().setTimeScale(1); break;
        }
    }
    // Running on past the last step gives late or surplus chains the chance to appear;
    // expectTimes() then catches them by their number.
    stepTo(world, until);
}

// A frame lasts 1/30 s, about 0.033, so 0.04 allows a run to be one frame off. The size is
// asserted first because the loop indexes both lists; a mismatch leaves only this helper, and the
// calling test goes on.
void expectTimes(const std::vector<double>& got, const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 0.04) << "run " << i;
}

TEST(ActionWait, ChainsOnceTheNewestCallsWaitIsOver) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<double> chains;
    };
    // With a delay of 1 s, calls at 0 and 0.5 leave a single wait that ends at 1.5, so a stop at
    // 1.2 still finds it pending. In the last case 0.5 s have passed when time stops; the other
    // 0.5 s run after 1.5, which gives 2.0.
    const Case cases[] = {
        {"one call chains after the delay", {{0, 'c'}}, {1.0}},
        {"a second call supersedes the first", {{0, 'c'}, {0.5, 'c'}}, {1.5}},
        {"a stop drops the pending wait", {{0, 'c'}, {0.5, 'c'}, {1.2, 's'}}, {}},
        {"a call after a stop waits afresh", {{0, 'c'}, {0.5, 's'}, {1.0, 'c'}}, {2.0}},
        {"calls a delay apart chain each", {{0, 'c'}, {1.2, 'c'}}, {1.0, 2.2}},
        {"the wait stands still while time is stopped", {{0, 'c'}, {0.5, '0'}, {1.5, '1'}}, {2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({nodeObject("wait", "ActionWait", {{"delayTime", 1}, {"nextAction", next({"done"})}}),
                          nodeObject("done", "TestStamp")}));
        play(world, world.get<ActionWait>("wait"), c.steps, 3.5);
        expectTimes(world.get<TestStamp>("done").runs, c.chains);
    }
}

// The block is tested at the call itself: each refused call logs its own line with the object's
// name and CONTENTS, and callCount stays at 0, so refused calls are not counted.
TEST(ActionWait, ABlockedWaitLogsEveryCallAndNeverChains) {
    World world;
    world.load(graph({nodeObject("wait", "ActionWait",
                                 {{"isBlock", true}, {"CONTENTS", "gate"}, {"nextAction", next({"done"})}}),
                      junction("done")}));
    ActionWait& wait = world.get<ActionWait>("wait");
    wait.action();
    wait.action();
    world.stepSeconds(1);
    EXPECT_EQ(world.log.count("Wait가 잠겨있습니다 / wait : gate"), 2);
    EXPECT_EQ(runsOf(world, "done"), 0);
    EXPECT_EQ(wait.callCount, 0);
}

TEST(ActionWait, APendingWaitEndsWithItsObject) {
    World world;
    world.load(graph({nodeObject("wait", "ActionWait", {{"delayTime", 0.5}, {"nextAction", next({"done"})}}),
                      junction("done")}));
    world.get<ActionWait>("wait").action();
    // Switched off before a single frame has passed. Each of the two stretches of 1 s is longer
    // than the 0.5 s delay, so the wait neither runs on while the object is off nor resumes once
    // it is back.
    world.object("wait").setActive(false);
    world.stepSeconds(1);
    world.object("wait").setActive(true);
    world.stepSeconds(1);
    EXPECT_EQ(runsOf(world, "done"), 0);
}

// ---- ActionAutoCall ----

Json autoCall(const std::string& checkFun, Json entries, Json extra = Json::object()) {
    // These three fields overwrite the same keys in `extra`. The node has two outputs to tell
    // apart: "next" is chained when the node fires, while the entries of actionList run on their
    // own delays.
    extra["checkFun"] = checkFun;
    extra["actionList"] = std::move(entries);
    extra["nextAction"] = next({"next"});
    return nodeObject("auto", "ActionAutoCall", std::move(extra));
}
Json entry(const std::string& id, float delay) { return {{"action", ref(id)}, {"delayTime", delay}}; }

TEST(ActionAutoCall, FiresAtTheMomentItsCheckFunNames) {
    struct Case {
        const char* name;
        const char* checkFun;
        // How often the node had chained after: the load, the first frame, a disable and enable, two focus changes.
        std::vector<int> chained;
        // Runs of entry "a" seen right after the disabling. Its delay is 5 s and only one frame
        // has passed by then, so a run can come only from the disabling itself.
        int entryRunsOnDisable;
    };
    // For "enable" the load is already the first enabling, so the count starts at 1 and reaches 2
    // when the node is switched on again. For "focus" both losing and regaining the focus count,
    // which takes it from 0 to 2.
    const Case cases[] = {
        {"awake fires while the scene is made", "awake", {1, 1, 1, 1}, 0},
        {"start fires on the first frame", "start", {0, 1, 1, 1}, 0},
        {"enable fires on every enabling", "enable", {1, 1, 2, 2}, 0},
        {"focus fires on every focus change", "focus", {0, 0, 0, 2}, 0},
        {"disable runs the list at once without chaining", "disable", {0, 0, 0, 0}, 1},
        {"destroy fires nothing", "destroy", {0, 0, 0, 0}, 0},
        {"none fires nothing", "none", {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({autoCall(c.checkFun, {entry("a", 5)}), junction("next"), junction("a")}));
        // Each push_back fills one column of the table, so the order of the samples and of the
        // events between them must match Case::chained.
        std::vector<int> chained;
        chained.push_back(runsOf(world, "next"));
        world.step();
        chained.push_back(runsOf(world, "next"));
        ActionAutoCall& node = world.get<ActionAutoCall>("auto");
        node.setEnabled(false);
        EXPECT_EQ(runsOf(world, "a"), c.entryRunsOnDisable) << "delays do not apply on disabling";
        node.setEnabled(true);
        chained.push_back(runsOf(world, "next"));
        world.engine.applicationFocus(false);
        world.engine.applicationFocus(true);
        chained.push_back(runsOf(world, "next"));
        EXPECT_EQ(chained, c.chained);
    }
}

TEST(ActionAutoCall, DisablingAfterTheApplicationQuitFiresNothing) {
    World world;
    world.load(graph({autoCall("disable", {entry("a", 0)}), junction("next"), junction("a")}));
    world.step();
    // The quit has to come before the switch-off. Without it this node would run "a" at once on
    // disabling, as the "disable" case above shows; isQuit is the state that holds it back.
    world.engine.applicationQuit();
    world.object("auto").setActive(false);
    EXPECT_TRUE(world.get<ActionAutoCall>("auto").isQuit);
    EXPECT_EQ(runsOf(world, "a"), 0);
}

TEST(ActionAutoCall, EntriesFireAfterTheirDelaysOnTheirClock) {
    struct Case {
        const char* name;
        bool isRealTime;
        bool stopTime;  // time scale 0 from 0.5 s to 1.5 s
        double secondAt;
    };
    // The list starts in the first frame, at 1/30 s, so an entry with a delay of 2 is due at about
    // 2.03. The expected 2.05 with its tolerance of 0.05 covers the frames around that. A full
    // second at time scale 0 moves the scaled timer to 3.05 and leaves the real-time one alone.
    const Case cases[] = {
        {"scaled timers run with game time", false, false, 2.05},
        {"scaled timers stand still while time is stopped", false, true, 3.05},
        {"real-time timers run on while time is stopped", true, true, 2.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({autoCall("start", {entry("first", 0), entry("second", 2)}, {{"isRealTime", c.isRealTime}}),
                          junction("next"), nodeObject("first", "TestStamp"), nodeObject("second", "TestStamp")}));
        world.step();  // the first frame: the list starts
        EXPECT_EQ(runsOf(world, "next"), 1);
        EXPECT_TRUE(world.get<TestStamp>("first").runs.empty()) << "never in the frame of the call";
        // The zero-delay entry runs in the second frame, at 2/30 s. The empty list before this
        // step and the single run after it pin the frame more tightly than the tolerance could.
        world.step();
        expectTimes(world.get<TestStamp>("first").runs, {2.0 / 30});
        // The steps only change the time scale. The node is passed because play() needs one, and
        // it is not called again.
        if (c.stopTime) play(world, world.get<ActionAutoCall>("auto"), {{0.5, '0'}, {1.5, '1'}}, 4);
        else stepTo(world, 4);
        const std::vector<double>& second = world.get<TestStamp>("second").runs;
        ASSERT_EQ(second.size(), 1u);
        EXPECT_NEAR(second[0], c.secondAt, 0.05);
    }
}

TEST(ActionAutoCall, ACallBetweenFramesFiresAtTheEndOfTheNextFrame) {
    World world;
    world.load(graph({autoCall("none", {entry("first", 0)}), junction("next"), nodeObject("first", "TestStamp")}));
    world.step(3);
    // Three frames have put the clock at 3/30. The call falls between frames, so the entry runs
    // within the very next one, stamped 4/30, whereas a list started inside a frame waits for the
    // following frame.
    world.get<ActionAutoCall>("auto").action();
    world.step();
    expectTimes(world.get<TestStamp>("first").runs, {4.0 / 30});
}

TEST(ActionAutoCall, PendingTimersEndWithTheObject) {
    World world;
    world.load(graph({autoCall("start", {entry("a", 0.5)}), junction("next"), junction("a")}));
    world.step();
    world.object("auto").setActive(false);
    // Switching the object back on does not bring a second "start", so the list is not restarted;
    // a run of "a" within the 2 s could come only from the old 0.5 s timer.
    world.object("auto").setActive(true);
    world.stepSeconds(2);
    EXPECT_EQ(runsOf(world, "a"), 0);
}

TEST(ActionAutoCall, BalanceDelaysAddressTheListByIndex) {
    struct Case {
        const char* name;
        int index;
        float delay;
        std::vector<float> delays;
        const char* logLine;  // null: nothing logged
    };
    // The two ends of the list are treated differently: index -1 is logged, index 5 in a list of
    // three is ignored without a word. A refused delay of -0.5 leaves the 1 at index 1 as it was.
    const Case cases[] = {
        {"an index inside the list takes the delay", 2, 0.25f, {0, 1, 0.25f}, nullptr},
        {"a negative index is refused with a log line", -1, 2, {0, 1, 2}, " 인덱스 -1  시간 2   확인하세요"},
        {"a negative delay is refused with a log line", 1, -0.5f, {0, 1, 2}, " 인덱스 1  시간 -0.5   확인하세요"},
        {"an index past the list changes nothing quietly", 5, 2, {0, 1, 2}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({autoCall("none", {entry("a", 0), entry("a", 1), entry("a", 2)}), junction("next"),
                          junction("a")}));
        ActionAutoCall& node = world.get<ActionAutoCall>("auto");
        // The delays are read and changed through this base type, so the test covers what a caller
        // sees that knows nothing of ActionAutoCall.
        BalaceListDelay& balance = node;
        balance.setBalanceDelay(c.index, c.delay);
        ASSERT_EQ(balance.getListCount(), 3);
        std::vector<float> delays;
        for (int i = 0; i < balance.getListCount(); ++i) delays.push_back(balance.gatListValue(i));
        EXPECT_EQ(delays, c.delays);
        // Compares the whole log, so an additional line fails a case just as a missing one does.
        EXPECT_EQ(world.logTexts(), c.logLine ? std::vector<std::string>{c.logLine} : std::vector<std::string>{});
    }
}

TEST(ActionAutoCall, AnIndexOutsideTheListReadsAsMinusOne) {
    World world;
    world.load(graph({autoCall("none", {}), junction("next")}));
    BalaceListDelay& balance = world.get<ActionAutoCall>("auto");
    EXPECT_EQ(balance.getListCount(), 0);
    // Since setBalanceDelay() refuses negative delays, -1 cannot be mistaken for a delay that was
    // set through it.
    EXPECT_EQ(balance.gatListValue(0), -1);
    EXPECT_TRUE(world.log.containsPart("has no entry 0"));
}

// ---- ActionCallWait ----

TEST(ActionCallWait, TheCountedCallChainsAndTheOthersFollowTheWaitType) {
    struct Case {
        const char* name;
        int waitCallCount;
        int waitMaxCallCount;
        const char* waitType;
        bool reset;
        std::string steps;  // c: a call, s: actionStop
        std::vector<std::vector<std::string>> ran;  // per step
    };
    using R = std::vector<std::vector<std::string>>;
    // In the CallBlock case call 1 is before the count, call 2 chains, calls 3 and 4 fall in the
    // window up to the maximum of 4, and call 5 runs falseAction again. In the last case the stop
    // uses up number 2, the counted one, so the chain is missed and the next call is already
    // number 3.
    const Case cases[] = {
        {"False: the others run falseAction", 3, 0, "False", false, "cccc", R{{"false"}, {"false"}, {"chain"}, {"false"}}},
        {"False with a reset counts call 4 as the first", 3, 0, "False", true, "cccccc",
         R{{"false"}, {"false"}, {"chain"}, {"false"}, {"false"}, {"chain"}}},
        {"CallBlock: calls inside the window do nothing", 2, 4, "CallBlock", false, "ccccc",
         R{{"false"}, {"chain"}, {}, {}, {"false"}}},
        {"FalseAndAction: the counted call chains, then runs falseAction", 2, 0, "FalseAndAction", false, "ccc",
         R{{}, {"chain", "false"}, {}}},
        {"a stop counts as a call that does nothing", 2, 0, "False", false, "csc", R{{"false"}, {}, {"false"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({nodeObject("gate", "ActionCallWait",
                                     {{"waitCallCount", c.waitCallCount}, {"waitMaxCallCount", c.waitMaxCallCount},
                                      {"waitType", c.waitType}, {"callCountRESET", c.reset},
                                      {"falseAction", ref("false")}, {"nextAction", next({"chain"})}}),
                          junction("chain"), junction("false")}));
        ActionCallWait& gate = world.get<ActionCallWait>("gate");
        R ran;
        for (char s : c.steps) {
            // Cleared before each step so that trace() yields the runs of this step alone, in
            // their order; "chain" before "false" matters for FalseAndAction.
            world.log.clear();
            if (s == 'c') gate.action();
            else gate.actionStop();
            ran.push_back(trace(world));
        }
        EXPECT_EQ(ran, c.ran);
    }
}

TEST(ActionCallWait, ItsCreationTakesTheCountedCallAsTheMaximum) {
    World world;
    world.load(graph({nodeObject("gate", "ActionCallWait", {{"waitCallCount", 3}, {"isUseCheck", true}})}));
    // Read straight after the load, without a step: both values are already settled when the scene
    // has been made.
    ActionCallWait& gate = world.get<ActionCallWait>("gate");
    EXPECT_EQ(gate.waitMaxCallCount, 3);
    EXPECT_FALSE(gate.rememberUseCheck) << "its own creation step replaces the node's";
}

// ---- ActionCallWaitLock ----

TEST(ActionCallWaitLock, RefusesCallsUntilItsCooldownIsOver) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<double> chains;
        int refused;
    };
    // The refused call at 1 does not restart the cooldown, or the call at 2.1 would be refused
    // too. In the last case the call at 0 chains although time is stopped. The cooldown starts to
    // run at 2.2, so 0.8 s have passed at 3.0 and 2.1 s at 4.3, just over the 2 s needed.
    const Case cases[] = {
        {"a call during the cooldown is refused", {{0, 'c'}, {1, 'c'}}, {0}, 1},
        {"after the cooldown it chains again", {{0, 'c'}, {1, 'c'}, {2.1, 'c'}}, {0, 2.1}, 1},
        {"the cooldown stands still while time is stopped", {{0, '0'}, {0, 'c'}, {2.1, 'c'}, {2.2, '1'}, {3.0, 'c'}, {4.3, 'c'}},
         {0, 4.3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({nodeObject("lock", "ActionCallWaitLock", {{"delayTime", 2}, {"nextAction", next({"done"})}}),
                          nodeObject("done", "TestStamp")}));
        play(world, world.get<ActionCallWaitLock>("lock"), c.steps, 5);
        expectTimes(world.get<TestStamp>("done").runs, c.chains);
        EXPECT_EQ(world.log.count("호출 대기중입니다."), c.refused);
    }
}

} // namespace
} // namespace qmr::test
