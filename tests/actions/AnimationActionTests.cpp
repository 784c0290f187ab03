// Animation and IK nodes: parameter lists one per frame and their balance tags, calling and
// switching tagged animation actions, dials jumped to a notch, controller swaps (the player's
// too) and the CCD weight ramps with their delays and per-solver actions.
#include "ActionProbes.h"

#include "actions/ActionAnimation.h"
#include "actions/ActionInputAniRotate.h"
#include "anim/Animator.h"
#include "anim/IKSolvers.h"
#include "player/AnimationManager.h"
#include "player/MovePoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::test {
namespace {

// The Animator goes first and the extra components follow in the given order. The list is taken by
// value because its entries are moved out.
Json animated(const std::string& id, const std::string& controller, std::vector<Json> more = {}) {
    std::vector<Json> components = {
        component("Animator", {{"runtimeAnimatorController", {{"asset", "Animators/" + controller}}}})};
    for (Json& c : more) components.push_back(std::move(c));
    return placed(id, {0, 0, 0}, components);
}

Json intParameter(const std::string& name, int value) { return {{"type", "Int"}, {"name", name}, {"valueInt", value}}; }

// Loads a small scene for one test. A junction named "done" is added to every graph, so tests can
// chain to it without listing it and must not define another object with that id.
struct Nodes {
    World world;
    explicit Nodes(std::vector<Json> objects) {
        // The content has to be installed before the load, because the scene names its animator
        // controllers as assets. A fatal assertion cannot be used in a constructor, so a failed
        // install is reported and the load still goes on.
        EXPECT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
        objects.push_back(junction("done"));
        world.load(graph(objects));
    }
    engine::Animator& animator(const std::string& id) { return world.get<engine::Animator>(id); }
    void run(const std::string& id) { world.get<ActionEvent>(id).action(); }
};

// Six parameters go out over two targets: p1 gets 1, 2, 3 and p2 gets 4, 5, 6. The call sends 1,
// frames 1 to 5 send 2 to 6, and the successor runs in frame 7.
TEST(ActionSendAniParameter, WithFrameWaitSendsOneParameterPerEndOfFrameAndChainsAfterOneMore) {
    const auto three = [](int base) {
        return Json::array({intParameter("Count", base + 1), intParameter("Count", base + 2), intParameter("Count", base + 3)});
    };
    Json fields = {{"isFrameWait", true},
                   {"targets", {{{"target", ref("p1")}, {"aniParameter", three(0)}}, {{"target", ref("p2")}, {"aniParameter", three(3)}}}},
                   {"nextAction", next({"done"})}};
    Nodes n({animated("p1", "AnimPropSwing", {component("AnimationManager")}),
             animated("p2", "AnimPropSwing", {component("AnimationManager")}), nodeObject("send", "ActionSendAniParameter", fields)});
    n.run("send");
    // Reads the latest value across both animators. Count on p2 stays 0 until 4 arrives in frame
    // 3, so until then p1 is read.
    const auto sent = [&] { return n.animator("p2").getInteger("Count") ? n.animator("p2").getInteger("Count") : n.animator("p1").getInteger("Count"); };
    EXPECT_EQ(sent(), 1) << "the first goes out within the call";
    for (int frame = 1; frame <= 5; ++frame) {
        n.world.step();
        EXPECT_EQ(sent(), frame + 1);
    }
    // Frame 6 has nothing left to send and must not chain yet; the frame after it does.
    n.world.step();
    EXPECT_EQ(runsOf(n.world, "done"), 0);
    n.world.step();
    EXPECT_EQ(runsOf(n.world, "done"), 1);

    // Disabled, it neither sends nor chains.
    n.world.get<ActionSendAniParameter>("send").setEnabled(false);
    // p1 was left at 3. Zeroing it makes a wrongly sent 1 visible, and the three steps give a
    // delayed send or chain time to show.
    n.animator("p1").setInteger("Count", 0);
    n.run("send");
    n.world.step(3);
    EXPECT_EQ(n.animator("p1").getInteger("Count"), 0);
    EXPECT_EQ(runsOf(n.world, "done"), 1);
}

// A tag has three parts, the index of the target entry, the parameter name and the kind, as in
// "1#Open#bool". The first entry is empty on purpose, so index 1 shows that counting starts at
// zero. Neither entry names an animator; the values are read from and written to the node's own
// lists.
TEST(ActionSendAniParameter, BalanceTagsReadAndWriteByTargetNameAndKind) {
    Json second = Json::array({{{"type", "Bool"}, {"name", "Open"}, {"valueBool", true}},
                               intParameter("Count", 1), intParameter("Count", 1),
                               {{"type", "Float"}, {"name", "Blend"}, {"valueFloat", 0.5}}});
    Nodes n(std::vector<Json>{nodeObject("send", "ActionSendAniParameter",
                                         {{"targets", {{{"aniParameter", Json::array()}}, {{"aniParameter", second}}}}})});
    auto& node = n.world.get<ActionSendAniParameter>("send");
    struct Read {
        const char* tag;
        float value;
    };
    // After four readable tags come the ones that must answer -1: an unknown kind, an unknown
    // name, an index past the end, an index that is no number, too few parts, too many parts and a
    // negative index.
    for (const Read& r : {Read{"1#Open#bool", 1}, Read{"1#Blend#float", 0.5f}, Read{"1#Count#int", 1}, Read{"1#Open#double", -1},
                          Read{"1#Gone#bool", -1}, Read{"2#Open#bool", -1}, Read{"x#Open#bool", -1}, Read{"1#Open", -1},
                          Read{"1#Open#bool#x", -1}, Read{"-1#Open#bool", -1}}) {
        EXPECT_FLOAT_EQ(node.getValue(r.tag), r.value) << r.tag;
    }
    struct Write {
        const char* tag;
        float value;
        const char* readBack;
        float expected;
    };
    // The rows run in order on one node. Integers are cut toward zero, so 2.7 becomes 2 and -2.7
    // becomes -2, not -3. The last two rows write through a bad kind and a bad index, then read
    // Blend to see that the 0.8 from the row before them is untouched.
    for (const Write& w : {Write{"1#Count#int", 2.7f, "1#Count#int", 2}, Write{"1#Count#int", -2.7f, "1#Count#int", -2},
                           Write{"1#Open#bool", 0, "1#Open#bool", 0}, Write{"1#Blend#float", 0.8f, "1#Blend#float", 0.8f},
                           Write{"1#Blend#word", 9, "1#Blend#float", 0.8f}, Write{"5#Blend#float", 9, "1#Blend#float", 0.8f}}) {
        node.setBalanceTagDelay(w.tag, w.value);
        EXPECT_FLOAT_EQ(node.getValue(w.readBack), w.expected) << w.tag << " " << w.value;
    }
    // Index 2 is the second of the two Count parameters. A tag cannot tell them apart, so the list
    // is looked at directly.
    EXPECT_EQ(node.targets[1].aniParameter[2].valueInt, -2) << "every parameter of the name takes the value";
}

TEST(ActionCallAndChangeActionAni, CallTheOwnFrontAndToggleWhatATagRuns) {
    // This row is what the tag "Chime" runs at first; the toggle node below swaps it between the
    // two junctions.
    Json rows = Json::array({{{"tag", "Chime"}, {"action", ref("before")}, {"isMany", true}}});
    Json front = animated("prop", "AnimPropSwing", {component("AnimationManager", {{"actions", rows}}),
                                                    component("ActionCallActionAni", {{"callActionTag", "Chime"}, {"nextAction", next({"done"})}}),
                                                    component("ActionChangeActionAni",
                                                              {{"isUseCheck", true}, {"nextStyle", "rotation"},
                                                               {"changeActions", {{{"tag", "Chime"}, {"beforeAction", ref("before")}, {"afterAction", ref("after")}}}}})});
    Nodes n({front, junction("before"), junction("after")});
    // The object carries two action nodes, so the concrete type is named here instead of using
    // run, which asks for the common base.
    n.world.get<ActionCallActionAni>("prop").action();
    EXPECT_EQ(runsOf(n.world, "before"), 1);
    EXPECT_EQ(runsOf(n.world, "done"), 1);

    auto& toggle = n.world.get<ActionChangeActionAni>("prop");
    EXPECT_TRUE(toggle.isUseCheck) << "the scene's toggle state holds until a reset";
    auto& manager = n.world.get<AnimationManager>("prop");
    struct Use {
        const char* runs;
        bool afterOn;
    };
    // The toggle starts at true, so the first call selects "before", the second "after" and the
    // third "before" again. The enabled states must follow: the junction not in use is switched
    // off.
    for (const Use& u : {Use{"before", false}, Use{"after", true}, Use{"before", false}}) {
        toggle.action();
        // Counted after the toggle has acted, so the difference of one belongs to the tag call
        // alone.
        const int before = runsOf(n.world, u.runs);
        manager.actionCall("Chime");
        EXPECT_EQ(runsOf(n.world, u.runs), before + 1) << u.runs;
        EXPECT_EQ(n.world.get<ActionEvent>("after").enabled(), u.afterOn);
        EXPECT_EQ(n.world.get<ActionEvent>("before").enabled(), !u.afterOn);
    }
    // Three toggles from true end at false, which would make the check below pass without a reset,
    // so true is set by hand.
    toggle.isUseCheck = true;
    toggle.reset();
    EXPECT_FALSE(toggle.isUseCheck) << "its creation step remembers no toggle state to go back to";
}

// The list has one entry with a dial and one without. The second must be passed over without
// keeping the chain from running.
TEST(ActionSetAniRotateAngle, JumpsEachDialAndSkipsEntriesWithoutOne) {
    Json dial = {{"dragAixs", {{"x", true}}}, {"rotateAni", ref("dial")}, {"angleActions", Json::array({ref("d0"), ref("d1"), ref("d2"), ref("d3")})}};
    Nodes n({placed("hub", {0, 0, 0}, {component("MovePoint")}), animated("dial", "DialTurn", {component("ActionInputAniRotate", dial)}),
             junction("d0"), junction("d1"), junction("d2"), junction("d3"),
             nodeObject("set", "ActionSetAniRotateAngle",
                        {{"list", {{{"rotater", ref("dial")}, {"angleNum", 2}}, {{"angleNum", 3}}}}, {"nextAction", next({"done"})}})});
    n.world.step();
    n.run("set");
    // The dial has four notch actions, d0 to d3, and is sent to notch 2: 2 / 4 = 0.5 of the turn.
    EXPECT_NEAR(n.animator("dial").getCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
    EXPECT_EQ(runsOf(n.world, "done"), 1);
    EXPECT_EQ(runsOf(n.world, "d2"), 0) << "a jump runs no notch action";
}

// Prop and player start with the same controller and are given different ones, so a mix-up between
// the list and the player entry would show. The second list entry has a controller but no animator
// and must not stop the chain.
TEST(ActionChangeAniCtrl, SwapsListedControllersAndThePlayersBothWays) {
    Json player = animated("player", "DialTurn", {component("PlayerCtrl")});
    player["tag"] = "PLAYER";
    Nodes n({placed("gm", {0, 0, 0}, {component("GameManager")}), player, animated("prop", "DialTurn"),
             nodeObject("swap", "ActionChangeAniCtrl",
                        {{"isPlayer", true},
                         {"player", {{"controller", {{"asset", "Animators/AnimPropSwing"}}}}},
                         {"list", {{{"animator", ref("prop")}, {"controller", {{"asset", "Animators/LeverPull"}}}}, {{"controller", {{"asset", "Animators/LeverPull"}}}}}},
                         {"nextAction", next({"done"})}})});
    n.world.step();
    n.run("swap");
    EXPECT_EQ(n.animator("prop").controllerName(), "LeverPull");
    EXPECT_EQ(n.animator("player").controllerName(), "AnimPropSwing");
    // The scene gave the player entry no animator; the node has to find the player's and store it
    // there.
    EXPECT_EQ(n.world.get<ActionChangeAniCtrl>("swap").player.animator.get(), &n.animator("player"));
    EXPECT_EQ(runsOf(n.world, "done"), 1);
    // Set by hand, so the second run takes the way back whatever state the first one left.
    n.world.get<ActionChangeAniCtrl>("swap").isUseCheck = true;
    n.run("swap");
    EXPECT_EQ(n.animator("player").controllerName(), "DialTurn") << "the player's own controller back";
}

TEST(ActionChangeCCDIK_Weight, RampsAfterBothDelaysThenRunsEachSolversAction) {
    // A straight line from (0, 0) to (1, 1), so the weight equals the elapsed share of the ramp.
    const Json linear = {{"keys", {{0, 0, 1, 1}, {1, 1, 1, 1}}}};
    const auto entry = [&](const std::string& tag, const std::string& solver, float delay, float time, const std::string& action) {
        return Json{{"tag", tag},          {"targetIK", {{"ref", solver}, {"component", "CCDIK"}}},
                    {"target", ref("goal")}, {"delayTime", delay},
                    {"STween", {{"time", time}, {"start", 0}, {"end", 1}, {"changeCurve", linear}}},
                    {"action", ref(action)}};
    };
    Nodes n({placed("arm", {0, 0, 0}, {component("CCDIK", {{"IKPositionWeight", 0}})}),
             placed("leg", {0, 0, 0}, {component("CCDIK", {{"IKPositionWeight", 0}})}), placed("goal", {1, 0, 0}),
             junction("armDone"), junction("legDone"),
             nodeObject("ramp", "ActionChangeCCDIK_Weight",
                        {{"delayTime", 0.5},
                         {"STweens", {entry("arm", "arm", 0, 0.5f, "armDone"), entry("leg", "leg", 1, 2, "legDone"),
                                      {{"tag", "none"}}}},
                         {"nextAction", next({"done"})}})});
    const auto weight = [&](const char* id) { return n.world.get<engine::CCDIK>(id).getIKPositionWeight(); };
    n.run("ramp");
    EXPECT_EQ(runsOf(n.world, "done"), 1) << "the chain runs at once";
    stepTo(n.world, 0.45);
    EXPECT_EQ(n.world.get<engine::CCDIK>("arm").target.get(), nullptr) << "nothing before the node's delay";
    stepTo(n.world, 0.8);
    EXPECT_EQ(n.world.get<engine::CCDIK>("arm").target.get(), &n.world.object("goal").transform());
    EXPECT_TRUE(n.world.log.containsPart("CCD entry \"none\" has no targetIK; it is skipped"));
    // At 0.8 the arm is 0.3 s into its 0.5 s ramp, which makes about 0.6; the bounds allow for a
    // frame more or less.
    EXPECT_GT(weight("arm"), 0.4f);
    EXPECT_LT(weight("arm"), 0.8f);
    stepTo(n.world, 1.1);
    EXPECT_EQ(weight("arm"), 1);
    EXPECT_EQ(runsOf(n.world, "armDone"), 1);
    EXPECT_EQ(weight("leg"), 0) << "the leg waits its own second";
    // At 3.4 the leg has done 1.9 of its 2 seconds, about 0.95, so neither the full weight nor its
    // action may be there yet.
    stepTo(n.world, 3.4);
    EXPECT_LT(weight("leg"), 1);
    EXPECT_EQ(runsOf(n.world, "legDone"), 0);
    stepTo(n.world, 3.7);
    EXPECT_EQ(weight("leg"), 1);
    EXPECT_EQ(runsOf(n.world, "legDone"), 1);
}

// The entry is built by hand and checked directly, with no node, delay or ramp around it.
TEST(ChangerCCDIK, TargetCheckAimsTheSolverOrTakesItsTargetAndSkipsWhatCannotRun) {
    struct Case {
        const char* name;
        bool entryTarget, solverTarget, withSolver, changePos;
        bool runs;
        const char* aimedAt;  // the solver's target after the check ("" for none)
        const char* log;
    };
    // The first row sets both targets to show that the entry's own wins. In the last two the check
    // must refuse and log the reason, leaving the solver without a target.
    const Case cases[] = {
        {"the entry's target becomes the solver's", true, true, true, false, true, "mine", nullptr},
        {"without one it takes the solver's and may move it", false, true, true, true, true, "theirs", nullptr},
        {"nothing to move is skipped", false, false, true, true, false, "", "neither it nor its solver has one; it is skipped"},
        {"no solver is skipped", true, false, false, false, false, "", "has no targetIK; it is skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nodes n({placed("arm", {0, 0, 0}, {component("CCDIK")}), placed("mine", {1, 0, 0}), placed("theirs", {2, 0, 0})});
        auto& solver = n.world.get<engine::CCDIK>("arm");
        if (c.solverTarget) solver.target = &n.world.object("theirs").transform();
        ChangerCCDIK entry;
        entry.tag = "arm";
        if (c.entryTarget) entry.target = &n.world.object("mine").transform();
        if (c.withSolver) entry.targetIK = &solver;
        entry.isChangePos = c.changePos;
        // Differs from where "theirs" was placed, at (2, 0, 0), so finding the target here proves
        // that the check moved it.
        entry.targetPos = {0, 3, 0};
        EXPECT_EQ(entry.targetCheck(), c.runs);
        const std::string aimed = solver.target ? solver.target->name() : "";
        EXPECT_EQ(aimed, c.aimedAt);
        if (c.runs && c.changePos) {
            // In the row that gets here the entry began without a target, so this access also
            // relies on the check having filled it in from the solver.
            EXPECT_EQ(entry.target->localPosition(), (engine::Vector3{0, 3, 0}));
        }
        if (c.log) {
            EXPECT_TRUE(n.world.log.containsPart(c.log));
        }
    }
}

} // namespace
} // namespace qmr::test
