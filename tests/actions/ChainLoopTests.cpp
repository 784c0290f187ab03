// Chains that call themselves without a wait: stopped at a depth at run time, warned about by check.
#include "ActionGraph.h"

#include "scene_io/SceneFile.h"

#include <algorithm>
#include <fstream>

namespace qmr::test {
namespace {

// The cast gives an int, so the result compares with maxChainDepth and plain literals without
// mixing signed and unsigned.
int count(const std::vector<std::string>& ran, const std::string& id) {
    return static_cast<int>(std::count(ran.begin(), ran.end(), id));
}

// Returns copies in the order they were logged, so the list stays valid after the log is cleared.
// Warnings are left out, which lets a test ask for exactly one error.
std::vector<std::string> errorTexts(const World& world) {
    std::vector<std::string> out;
    for (const engine::log::Line& l : world.log.lines())
        if (l.level == engine::log::Level::error) out.push_back(l.text);
    return out;
}

// The counterpart of errorTexts() for the scene check, which reports loops as warnings.
std::vector<std::string> warningTexts(const World& world) {
    std::vector<std::string> out;
    for (const engine::log::Line& l : world.log.lines())
        if (l.level == engine::log::Level::warning) out.push_back(l.text);
    return out;
}

TEST(ChainLoop, ALoopWithoutAWaitStopsAtTheDepthLimitWithOneErrorNamingTheNode) {
    struct Case {
        const char* name;
        std::vector<Json> objects;
        const char* stoppedAt;  // the node whose call would have gone past the limit
    };
    // The cases differ in how the loop closes: over a second node, directly, twice per call, and
    // through the rotation's index. Each has to end after the same number of calls.
    const Case cases[] = {
        {"two nodes that run each other",
         {junction("a", {{"nextAction", next({"b"})}}), junction("b", {{"nextAction", next({"a"})}})},
         "a"},
        {"a node that is its own next", {junction("a", {{"nextAction", next({"a"})}})}, "a"},
        // Without stopping the whole chain, each level would run its second entry too: 2^256 calls.
        {"a node that fans out to itself twice",
         {junction("a", {{"nextStyle", "all"}, {"nextAction", next({"a", "a"})}})},
         "a"},
        {"a rotation through itself", {junction("a", {{"nextStyle", "rotation"}, {"nextAction", next({"a"})}})}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph(c.objects));
        ActionEvent& a = *world.object("a").getComponent<ActionEvent>();
        // The second call on the same world shows that neither the depth count nor the stopped
        // state stays behind. A leftover count would make the second trace shorter.
        for (int call = 0; call < 2; ++call) {
            SCOPED_TRACE(call == 0 ? "first call" : "second call: the stop ended with the first chain");
            // trace() reads from the log, so the lines of the first call have to go before the
            // second is counted.
            world.log.clear();
            a.action();
            const std::vector<std::string> ran = trace(world);
            // With the limit of 256 this is 257: the outer call at depth 0 and 256 calls nested in
            // it.
            EXPECT_EQ(ran.size(), static_cast<size_t>(maxChainDepth) + 1) << "the call and its nested successors";
            const std::vector<std::string> errors = errorTexts(world);
            // Must be an ASSERT, because the next line reads errors[0]. A single error also shows
            // that the levels above do not report the stop again as the calls return.
            ASSERT_EQ(errors.size(), 1u);
            // For the pair, the calls go a, b, a and so on, so the 257th, an odd one, is a. The
            // error names this last node that ran, not b, which would have been next.
            EXPECT_EQ(errors[0], std::string(c.stoppedAt) +
                                     ": Action_Base stops its chain after 256 nested action calls; the chain calls "
                                     "itself without a wait");
        }
    }
}

TEST(ChainLoop, TheFrameGoesOnAfterAStoppedChainAndLongChainsBelowTheLimitRunWhole) {
    // The looping start stands before the harmless one on purpose: if its stop were to leak into
    // the rest of the frame, the line chain would be cut short.
    std::vector<Json> objects = {
        nodeObject("loopStart", "ActionAutoCall", {{"checkFun", "start"}, {"nextAction", next({"loop"})}}),
        junction("loop", {{"nextAction", next({"loop"})}}),
        nodeObject("afterStart", "ActionAutoCall", {{"checkFun", "start"}, {"nextAction", next({"line0"})}}),
    };
    // A straight chain of exactly the limit's nested calls: every node runs, nothing is stopped.
    const int length = maxChainDepth;
    // Builds line0 to line255, each running the next, and the last with an empty list. Started by
    // afterStart, they take nesting depths 1 to 256, so the last one sits exactly on the limit.
    for (int i = 0; i < length; ++i)
        objects.push_back(junction("line" + std::to_string(i),
                                   {{"nextAction", i + 1 < length ? next({"line" + std::to_string(i + 1)}) : next({})}}));
    World world;
    world.load(graph(objects));
    world.step(2);
    const std::vector<std::string> ran = trace(world);
    // One fewer than in the test above, because loopStart is the outer call here and the loop node
    // gets just the 256 nested ones.
    EXPECT_EQ(count(ran, "loop"), maxChainDepth);
    EXPECT_EQ(count(ran, "line" + std::to_string(length - 1)), 1) << "the start later in the frame ran its chain";
    EXPECT_EQ(errorTexts(world).size(), 1u) << "only the loop was stopped";
}

// A wait returns control to the frame loop, and the chain resumes later from a new outer call. The
// nesting therefore starts over each round and does not add up to the limit.
TEST(ChainLoop, ALoopThroughAWaitGoesRoundEveryWaitAndIsNeverStopped) {
    World world;
    world.load(graph({junction("a", {{"nextAction", next({"wait"})}}),
                      nodeObject("wait", "ActionWait", {{"delayTime", 0.1}, {"nextAction", next({"a"})}})}));
    world.object("a").getComponent<ActionEvent>()->action();
    world.stepSeconds(1.0f);
    // A wait of 0.1 seconds allows about ten rounds in one second; asking for 8 leaves room for
    // waits that stretch to whole frames.
    EXPECT_GE(count(trace(world), "a"), 8);
    EXPECT_TRUE(errorTexts(world).empty());
}

/// Warnings `check` gives for a scene file of `objects`; its errors must be none.
std::vector<std::string> checkWarnings(const std::vector<Json>& objects) {
    World world;
    const std::filesystem::path file = world.saves.path / "Graph.json";
    // An output stream does not create missing folders, so the folder must exist before the file
    // is opened.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the check below reads it.
    std::ofstream(file) << graph(objects);
    EXPECT_TRUE(engine::checkSceneFile(world.engine, file).empty()) << "warnings are not errors";
    std::vector<std::string> out;
    const std::string prefix = file.string() + ": ";
    for (const std::string& w : warningTexts(world)) {
        // rfind from position 0 matches only at the start of the text, so this asks whether the
        // warning begins with the file's path.
        EXPECT_EQ(w.rfind(prefix, 0), 0u) << "the file is named: " << w;
        // The path differs from world to world, so it is cut off before the texts are compared.
        // The min() keeps substr from throwing when a warning is shorter than the prefix; the
        // check above then reports the failure.
        out.push_back(w.substr(std::min(prefix.size(), w.size())));
    }
    return out;
}

/// Nodes n0 .. n<count-1>, each running the next, the last running n0.
std::vector<Json> ring(int count) {
    // The modulo closes the ring: for ring(10), n9 runs n0. A count of 1 gives a node that runs
    // itself, and 0 gives an empty list, since the loop body with the modulo is not entered.
    std::vector<Json> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(junction("n" + std::to_string(i), {{"nextAction", next({"n" + std::to_string((i + 1) % count)})}}));
    return objects;
}

TEST(ChainLoopCheck, WarnsAboutEachLoopThatRunsWithoutAWait) {
    const std::string tail = " without a wait; a run stops such a chain after 256 nested calls";
    struct Case {
        const char* name;
        std::vector<Json> objects;
        std::vector<std::string> warnings;
    };
    // An empty warnings list means that the check has to stay silent. Those cases cover links that
    // a run does not follow at once, such as a wait or a delay of 0.5, and links it does not
    // follow at all: with nextNum 1 in {"a", "b"}, only b is reached.
    const Case cases[] = {
        {"two nodes, and a node fed by the loop but outside it",
         {junction("a", {{"nextAction", next({"b"})}}), junction("b", {{"nextStyle", "all"}, {"nextAction", next({"c", "a"})}}),
          junction("c")},
         {"a (Action_Base) and b (Action_Base) run each other" + tail}},
        {"a node that is its own next", {junction("a", {{"nextAction", next({"a"})}})}, {"a (Action_Base) runs itself" + tail}},
        {"two separate loops, each named once",
         {junction("a", {{"nextAction", next({"b"})}}), junction("b", {{"nextAction", next({"c"})}}),
          junction("c", {{"nextAction", next({"a"})}}), junction("d", {{"nextStyle", "recall"}, {"nextAction", next({"d"})}})},
         {"a (Action_Base), b (Action_Base) and c (Action_Base) run each other" + tail, "d (Action_Base) runs itself" + tail}},
        {"rotation reaches every entry in turn",
         {junction("a", {{"nextStyle", "rotation"}, {"nextAction", next({"", "a"})}})},
         {"a (Action_Base) runs itself" + tail}},
        {"a call with no delay chains at once",
         {junction("a", {{"nextAction", next({"send"})}}), nodeObject("send", "ActionCallSendFunction", {{"nextAction", next({"a"})}})},
         {"a (Action_Base) and send (ActionCallSendFunction) run each other" + tail}},
        {"a loop through a wait", {junction("a", {{"nextAction", next({"w"})}}), nodeObject("w", "ActionWait", {{"nextAction", next({"a"})}})}, {}},
        {"a loop through a cooldown",
         {junction("a", {{"nextAction", next({"lock"})}}), nodeObject("lock", "ActionCallWaitLock", {{"nextAction", next({"a"})}})},
         {}},
        {"a loop through a delayed call",
         {junction("a", {{"nextAction", next({"send"})}}),
          nodeObject("send", "ActionCallSendFunction", {{"delayTime", 0.5}, {"nextAction", next({"a"})}})},
         {}},
        {"none runs only the entry at nextNum", {junction("a", {{"nextNum", 1}, {"nextAction", next({"a", "b"})}}), junction("b")}, {}},
        {"dont runs nothing", {junction("a", {{"nextStyle", "dont"}, {"nextAction", next({"a"})}})}, {}},
        {"a chain without a loop", {junction("a", {{"nextAction", next({"b"})}}), junction("b")}, {}},
        {"a long loop, named by its first eight nodes", ring(10),
         {"n0 (Action_Base), n1 (Action_Base), n2 (Action_Base), n3 (Action_Base), n4 (Action_Base), n5 (Action_Base), "
          "n6 (Action_Base), n7 (Action_Base) and 2 more run each other" +
          tail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists are compared whole, so an extra warning, a loop reported twice or another
        // order of the nodes fails. In the ring of 10, eight nodes are named and the remaining 2
        // are counted.
        EXPECT_EQ(checkWarnings(c.objects), c.warnings);
    }
}

} // namespace
} // namespace qmr::test
