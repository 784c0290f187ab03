// How a node runs its successors: the styles, rotation's bookkeeping and lists changed mid-run.
#include "ActionGraph.h"

#include "scene_io/SceneFile.h"

namespace qmr::test {

// The graphs below refer to test nodes such as TestToggle, TestResetter and TestRewirer by type
// name in their scene data, so these types have to be registered before such a graph is loaded.
QMR_REGISTER(TestToggle);
QMR_REGISTER(TestCounter);
QMR_REGISTER(TestResetter);
QMR_REGISTER(TestRewirer);
QMR_REGISTER(TestWaiter);
QMR_REGISTER(TestOwnCreation);

namespace {

using Runs = std::vector<std::vector<std::string>>;

/// Runs `root` once per expected run and returns what each run reached (the root excluded).
Runs runTimes(World& world, size_t times) {
    Runs out;
    ActionEvent& root = *world.object("root").getComponent<ActionEvent>();
    for (size_t i = 0; i < times; ++i) {
        // trace() reads from the log, so clearing it separates the runs. After the function
        // returns, the log holds the lines of the last run only, and a caller that searches for a
        // message sees just that run.
        world.log.clear();
        root.action();
        std::vector<std::string> ran = trace(world);
        // The root records its own call too; removing it leaves expected lists that name
        // successors only.
        std::erase(ran, "root");
        out.push_back(ran);
    }
    return out;
}

TEST(NextActionStyle, EachStyleRunsItsSuccessors) {
    struct Case {
        const char* name;
        Json style;
        int nextNum;
        std::vector<std::string> entries;
        Runs runs;
        const char* logPart;
    };
    // An inner {} in the runs is a run that reaches nothing, which is not the same as no run: {{},
    // {}} still calls the root twice. For rotation with nextNum 7 and two entries, the index goes
    // to 0 before use, so the runs are a, then b.
    const Case cases[] = {
        {"none runs the entry at nextNum", "none", 1, {"a", "b", "c"}, {{"b"}, {"b"}}, nullptr},
        {"rotation runs 0, 1, 2 and wraps to 0", "rotation", 0, {"a", "b", "c"}, {{"a"}, {"b"}, {"c"}, {"a"}}, nullptr},
        {"rotation skips an empty entry but still advances", "rotation", 0, {"a", "", "c"}, {{"a"}, {}, {"c"}, {"a"}},
         nullptr},
        {"recall always runs entry 0", "recall", 2, {"a", "b", "c"}, {{"a"}, {"a"}}, nullptr},
        {"all runs every entry in order", "all", 0, {"a", "", "c"}, {{"a", "c"}}, nullptr},
        {"dont runs nothing and says so", "dont", 0, {"a", "b"}, {{}}, "다음 액션을 사용하지 않습니다"},
        {"a style outside the table runs nothing", 9, 0, {"a", "b"}, {{}}, nullptr},
        {"none with nextNum past the end runs nothing and logs", "none", 5, {"a", "b"}, {{}, {}},
         "nextNum 5 is outside its 2 next actions"},
        {"none with a negative nextNum runs nothing and logs", "none", -1, {"a"}, {{}}, "nextNum -1 is outside"},
        {"rotation with nextNum past the end wraps to 0 first", "rotation", 7, {"a", "b"}, {{"a"}, {"b"}}, nullptr},
        {"an empty list runs nothing", "all", 0, {}, {{}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Scene data refuses a number that names no style, so such a style is set after the load.
        const bool unnamed = c.style.is_number();
        // For a numeric style the load uses "none" as a placeholder, and the cast after it puts
        // the unnamed value in place before the root first runs.
        world.load(graph({junction("root", {{"nextStyle", unnamed ? Json("none") : c.style}, {"nextNum", c.nextNum},
                                            {"nextAction", next(c.entries)}}),
                          junction("a"), junction("b"), junction("c")}));
        if (unnamed)
            world.object("root").getComponent<ActionEvent>()->nextStyle = static_cast<NextActionStyle>(c.style.get<int>());
        // The number of expected runs also sets how often the root is called, so a row such as a,
        // b, c, a tests the wrap without a separate counter.
        const Runs runs = runTimes(world, c.runs.size());
        EXPECT_EQ(runs, c.runs);
        if (c.logPart) {
            // This searches the log of the last run. The nextNum 5 case has two runs, so its
            // message has to appear on the second as well: the bad index is neither corrected nor
            // reported just once.
            EXPECT_TRUE(world.log.containsPart(c.logPart));
        }
    }
}

TEST(NextActionStyle, RotationStartsAgainAtZeroAfterAReset) {
    World world;
    world.load(graph({junction("root", {{"nextStyle", "rotation"}, {"nextAction", next({"a", "b", "c"})}}),
                      junction("a"), junction("b"), junction("c")}));
    EXPECT_EQ(runTimes(world, 2), (Runs{{"a"}, {"b"}}));
    // After two runs the rotation would go on with c; the reset sends it back to entry 0, so a
    // runs again.
    world.object("root").getComponent<ActionEvent>()->reset();
    EXPECT_EQ(runTimes(world, 1), (Runs{{"a"}}));
}

TEST(NextActionStyle, RotationDoesNotAdvanceWhenItsSuccessorResetsIt) {
    World world;
    // The resetter calls back into the root while the root is still running it as entry 0. If the
    // root then advanced its index regardless, the second run would reach b.
    world.load(graph({junction("root", {{"nextStyle", "rotation"}, {"nextAction", next({"r", "b"})}}),
                      nodeObject("r", "TestResetter", {{"target", ref("root")}}), junction("b")}));
    // Every run reaches the resetter again; b is never reached.
    EXPECT_EQ(runTimes(world, 3), (Runs{{}, {}, {}}));
    // The runs above are empty because the resetter leaves no entry in the trace, so the index
    // itself is checked too.
    EXPECT_EQ(world.object("root").getComponent<ActionEvent>()->nextNum, 0);
}

TEST(NextActionStyle, AllFinishesEachSuccessorsChainBeforeTheNext) {
    World world;
    world.load(graph({junction("root", {{"nextStyle", "all"}, {"nextAction", next({"x", "y"})}}),
                      junction("x", {{"nextStyle", "all"}, {"nextAction", next({"x1", "x2"})}}), junction("x1"),
                      junction("x2"), junction("y")}));
    // The order is depth first: x runs its whole subtree before y gets its turn. Level by level it
    // would be x, y, x1, x2.
    EXPECT_EQ(runTimes(world, 1), (Runs{{"x", "x1", "x2", "y"}}));
}

TEST(NextActionStyle, AllGoesOnFromTheNextIndexOfAListReplacedDuringTheRun) {
    World world;
    world.load(graph({junction("root", {{"nextStyle", "all"}, {"nextAction", next({"w", "b", "c"})}}),
                      nodeObject("w", "TestRewirer", {{"target", ref("root")}, {"replacement", next({"p", "q", "s", "t"})}}),
                      junction("b"), junction("c"), junction("p"), junction("q"), junction("s"), junction("t")}));
    // w is entry 0 and swaps the list while the root is walking it. The walk goes on at index 1 of
    // the new list, which is q, so p at index 0 is passed over. The length is read anew as well: t
    // at index 3 runs although the old list had three entries.
    EXPECT_EQ(runTimes(world, 1), (Runs{{"w", "q", "s", "t"}}));
    EXPECT_EQ(world.object("root").getComponent<ActionEvent>()->getNextActionCount(), 4);
}

TEST(NextActionStyle, ReplacedListsAndTheirCounts) {
    World world;
    world.load(graph({junction("root", {{"nextNum", 1}, {"nextAction", next({"a", "b", "c"})}}), junction("a"),
                      junction("b"), junction("c"), junction("x"), junction("lonely")}));
    ActionEvent& root = *world.object("root").getComponent<ActionEvent>();
    EXPECT_EQ(world.object("lonely").getComponent<ActionEvent>()->getNextActionCount(), 0);

    // Replaces the whole list of three by the one given action; it does not add to it.
    root.changeAction("anything", world.object("x").getComponent<ActionEvent>());
    // Must be an ASSERT, since the next line reads entry 0.
    ASSERT_EQ(root.getNextActionCount(), 1);
    EXPECT_EQ(root.nextAction[0].get(), world.object("x").getComponent<ActionEvent>());
    EXPECT_EQ(root.nextNum, 1) << "changeAction leaves nextNum alone";
    EXPECT_EQ(runTimes(world, 1), (Runs{{}})) << "nextNum 1 now lies past the one-entry list";

    root.changeNextAction({});
    EXPECT_EQ(root.getNextActionCount(), 0);
}

TEST(NextActionStyle, ReCallnextActionChainsAgainOnlyForRotationAndRecall) {
    World world;
    world.load(graph({junction("turn", {{"nextStyle", "rotation"}, {"nextAction", next({"a", "b"})}}),
                      junction("once", {{"nextAction", next({"a"})}}), junction("a"), junction("b")}));
    // The message names the method by text, as scene events do. It runs the successors without the
    // node's own action, which is why "turn" itself is missing from the trace.
    world.object("turn").sendMessage("reCallnextAction");
    world.object("turn").sendMessage("reCallnextAction");
    world.object("once").sendMessage("reCallnextAction");
    EXPECT_EQ(trace(world), (std::vector<std::string>{"a", "b"}));
    // A node with another style ignores the message altogether: it runs no successor, and isReset
    // stays false.
    EXPECT_FALSE(world.object("once").getComponent<ActionEvent>()->isReset);
}

TEST(ActionGraphRun, TheSameGraphRunTwiceDumpsTheSame) {
    auto run = [] {
        // Each run builds its own world, so the second cannot inherit anything from the first; the
        // dump is returned as a value and outlives it.
        World world;
        world.load(graph({junction("root", {{"nextStyle", "all"}, {"nextAction", next({"t", "turn"})}}),
                          nodeObject("t", "TestToggle", {{"nextAction", next({"a"})}}),
                          junction("turn", {{"nextStyle", "rotation"}, {"nextAction", next({"a", "", "b"})}}),
                          junction("a"), junction("b")}));
        // Four rounds take the rotation of three through a, the empty entry and b, and then back
        // to a, so the wrap is part of the compared state.
        for (int i = 0; i < 4; ++i) {
            world.object("root").getComponent<ActionEvent>()->action();
            world.step();
        }
        return engine::dumpState(world.engine);
    };
    // The comparison needs no expected text: a difference between the two dumps means that
    // something other than the graph influenced the run.
    EXPECT_EQ(run(), run());
}

} // namespace
} // namespace qmr::test
