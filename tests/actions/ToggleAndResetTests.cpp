// Toggles (useChange), graph resets, the creation step and waiting nodes.
#include "ActionGraph.h"

#include "frame/GameManager.h"

namespace qmr::test {
namespace {

// Empties the log before the action, so the returned trace holds just what this one use wrote.
// Whatever an earlier use or the load had logged is lost to the caller.
std::vector<std::string> use(World& world, const char* id) {
    world.log.clear();
    world.object(id).getComponent<ActionEvent>()->action();
    return trace(world);
}

// A case runs three uses in one world, then a reset, then a fourth use. The fourth proves the
// reset: under "none" three uses end on "toggle A" without a chain, so an unreset node would give
// a bare "toggle B", while the restored one gives "toggle A" and chains "a" again.
TEST(Toggle, ChainsAsItsStyleSays) {
    using Uses = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        const char* style;
        bool notReCall;
        bool startState;
        Uses beforeReset;  // three uses
        Uses afterReset;   // one use
    };
    // The state goes on alternating on the second and third use, but "a" is missing there: the
    // toggle itself and the chaining are separate decisions.
    const Uses noneLike = {{"toggle A", "a"}, {"toggle B"}, {"toggle A"}};
    const Case cases[] = {
        {"none chains on the first use only, until a reset", "none", false, false, noneLike, {{"toggle A", "a"}}},
        {"all behaves as none", "all", false, false, noneLike, {{"toggle A", "a"}}},
        {"recall chains every use and alternates", "recall", false, false,
         {{"toggle A", "a"}, {"toggle B", "a"}, {"toggle A", "a"}}, {{"toggle A", "a"}}},
        {"rotation chains every use and alternates", "rotation", false, false,
         {{"toggle A", "a"}, {"toggle B", "a"}, {"toggle A", "a"}}, {{"toggle A", "a"}}},
        {"notReCall makes every use the first", "none", true, false,
         {{"toggle A", "a"}, {"toggle A", "a"}, {"toggle A", "a"}}, {{"toggle A", "a"}}},
        {"the scene's state is the first state and what a reset restores", "recall", false, true,
         {{"toggle B", "a"}, {"toggle A", "a"}, {"toggle B", "a"}}, {{"toggle B", "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps toggle state and first-use state from carrying over into
        // the next style.
        World world;
        world.load(graph({nodeObject("t", "TestToggle",
                                     {{"nextStyle", c.style}, {"notReCall", c.notReCall}, {"isUseCheck", c.startState},
                                      {"nextAction", next({"a"})}}),
                          junction("a")}));
        Uses before;
        for (int i = 0; i < 3; ++i) before.push_back(use(world, "t"));
        EXPECT_EQ(before, c.beforeReset);
        world.object("t").getComponent<ActionEvent>()->reset();
        EXPECT_EQ(Uses{use(world, "t")}, c.afterReset);
    }
}

// The rows share one node, so their order matters: each expected state builds on the one before. A
// use sets reCall and flips isUseCheck, and the reset clears both, so the last row repeats the
// first.
TEST(Toggle, StateTable) {
    World world;
    world.load(graph({nodeObject("t", "TestToggle", {{"nextAction", next({"a"})}}), junction("a")}));
    ActionEvent& t = *world.object("t").getComponent<ActionEvent>();
    struct Step {
        const char* event;
        bool reCall;
        bool isUseCheck;
    };
    const Step steps[] = {{"use", true, true}, {"use", true, false}, {"reset", false, false}, {"use", true, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.event);
        // The std::string makes this a comparison of text; two const char* would be compared as
        // addresses.
        if (std::string(s.event) == "use") t.action();
        else t.reset();
        EXPECT_EQ(t.reCall, s.reCall);
        EXPECT_EQ(t.isUseCheck, s.isUseCheck);
    }
}

// Two counters tell the cases apart: resetCalls counts arrivals at reset, resetWalks counts resets
// that got past the early return. Here the root's walk count stays 0, so "c" is not even called.
TEST(Reset, ANodeThatNeverRanReturnsAtOnce) {
    World world;
    world.load(graph({nodeObject("root", "TestCounter", {{"nextAction", next({"c"})}}), nodeObject("c", "TestCounter")}));
    world.object("root").getComponent<ActionEvent>()->reset();
    EXPECT_EQ(world.object("root").getComponent<TestCounter>()->resetWalks, 0);
    EXPECT_EQ(world.object("c").getComponent<TestCounter>()->resetCalls, 0) << "its successors are not visited";
}

TEST(Reset, WalksOnlyWhatRanAndRestoresIt) {
    World world;
    world.load(graph({nodeObject("root", "TestCounter", {{"nextStyle", "rotation"}, {"nextAction", next({"x", "y"})}}),
                      nodeObject("x", "TestCounter"), nodeObject("y", "TestCounter")}));
    auto& root = *world.object("root").getComponent<TestCounter>();
    root.action();
    // Rotation runs one successor per use. The first use ran "x" and moved the index from 0 to 1,
    // which leaves "y" as a successor that has not run.
    EXPECT_EQ(root.nextNum, 1);
    root.reset();
    EXPECT_EQ(root.resetWalks, 1);
    EXPECT_EQ(root.nextNum, 0);
    EXPECT_TRUE(root.isReset);
    EXPECT_EQ(world.object("x").getComponent<TestCounter>()->resetWalks, 1);
    // The reset goes to every listed successor, not just the one that was chosen, so "y" is called
    // and then returns early by itself.
    EXPECT_EQ(world.object("y").getComponent<TestCounter>()->resetCalls, 1);
    EXPECT_EQ(world.object("y").getComponent<TestCounter>()->resetWalks, 0) << "y never ran";
}

TEST(Reset, EndsOnACycleVisitingEachNodeOnce) {
    World world;
    // a -> t -> a: the toggle stops the second pass, as scene data must break every cycle.
    world.load(graph({nodeObject("a", "TestCounter", {{"nextAction", next({"t"})}}),
                      nodeObject("t", "TestToggle", {{"nextAction", next({"a"})}})}));
    world.object("a").getComponent<ActionEvent>()->action();
    // The first pass turns the toggle on and chains back to "a"; the second turns it off and, with
    // no repeat style set, does not chain, which ends the loop.
    EXPECT_EQ(trace(world), (std::vector<std::string>{"toggle A", "toggle B"}));
    world.object("a").getComponent<ActionEvent>()->reset();
    // "a" ran twice but is walked once. The reset comes back to it through "t" and has to return
    // there, or the recursion would not end.
    EXPECT_EQ(world.object("a").getComponent<TestCounter>()->resetWalks, 1);
    EXPECT_EQ(world.object("t").getComponent<TestToggle>()->resetWalks, 1);
    EXPECT_FALSE(world.object("t").getComponent<ActionEvent>()->isUseCheck);
}

TEST(CreationStep, AKindWithItsOwnStepForgetsTheScenesToggleState) {
    World world;
    world.load(graph({junction("plain", {{"isUseCheck", true}}), nodeObject("own", "TestOwnCreation", {{"isUseCheck", true}}),
                      nodeObject("ownNotReCall", "TestOwnCreation", {{"isUseCheck", true}, {"notReCall", true}})}));
    ActionEvent& plain = *world.object("plain").getComponent<ActionEvent>();
    ActionEvent& own = *world.object("own").getComponent<ActionEvent>();
    ActionEvent& ownNotReCall = *world.object("ownNotReCall").getComponent<ActionEvent>();
    // Both nodes load with isUseCheck true, but just the plain one keeps it as the state to
    // restore. That remembered value decides what the resets below give back.
    EXPECT_TRUE(plain.rememberUseCheck);
    EXPECT_FALSE(own.rememberUseCheck);
    EXPECT_TRUE(world.object("own").getComponent<TestOwnCreation>()->created);

    plain.action();
    own.action();
    plain.reset();
    own.reset();
    EXPECT_TRUE(plain.isUseCheck);
    EXPECT_FALSE(own.isUseCheck) << "a reset puts it back to false whatever the scene set";

    // No reset is called on this node: the scene's true is already gone after one action, because
    // the remembered value is false.
    ownNotReCall.action();
    EXPECT_FALSE(ownNotReCall.isUseCheck) << "notReCall restores the forgotten state on every run";
}

TEST(WaitAction, ChainsAfterItsDelayAndHoldsWhileTimeIsStopped) {
    // The tag is static and outlives a world, so it is cleared before the new manager loads.
    GameManager::sectionTag.clear();
    World world;
    world.load(graph({{{"id", "gm"}, {"components", {{{"type", "GameManager"}}}}},
                      nodeObject("w", "TestWaiter", {{"delay", 0.5}, {"nextAction", next({"a"})}}), junction("a")}));
    world.step();
    world.object("w").getComponent<ActionEvent>()->action();
    EXPECT_TRUE(trace(world).empty()) << "nothing chains in the call itself";
    GameManager::instens->stopTime();
    // Two seconds are four times the delay. If stopped time counted, the chain would already be
    // out here.
    world.stepSeconds(2);
    EXPECT_TRUE(trace(world).empty()) << "scaled time stands still";
    GameManager::instens->startTime();
    world.stepSeconds(0.4f);
    EXPECT_TRUE(trace(world).empty());
    // The running time is now 0.4 + 0.2 = 0.6 s, past the 0.5 s delay; the stopped two seconds
    // added nothing.
    world.stepSeconds(0.2f);
    EXPECT_EQ(trace(world), (std::vector<std::string>{"a"}));
    // A further second shows that the wait fires once and does not repeat.
    world.stepSeconds(1);
    EXPECT_EQ(trace(world).size(), 1u);
}

} // namespace
} // namespace qmr::test
