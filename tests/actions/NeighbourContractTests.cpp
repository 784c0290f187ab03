// What gimmicks, triggers, traps, selectable objects and creatures rely on from action nodes: the
// node's default hooks, the catch, command and call nodes they are wired to, and the walk that a
// gimmick adds to itself to bring the player to its trigger.
#include "actions/ActionCall.h"
#include "actions/ActionCheck.h"
#include "actions/ActionCreature.h"
#include "actions/ActionInputMoveBox.h"
#include "actions/ActionMoving.h"
#include "actions/ActionPlayer.h"
#include "frame/I_Init.h"
#include "player/PlayerScene.h"
#include "support/GimmickKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qmr::test {

/// A creature stand-in: logs "init <object>" when initialised and "lifeStart <object>" when its
/// method of that name is called by name.
class ContractCreature : public engine::Behaviour, public I_Init {
public:
    // Writes to the log that the tests read back through world.log, so the order of these lines
    // shows the order in which a node reached its targets.
    void init() override { engine::log::info("init {}", name()); }
    void lifeStart() { engine::log::info("lifeStart {}", name()); }
    // Publishes lifeStart under its string name, which is what a scene's "fuctionName" is matched
    // against. Renaming the string here breaks the call by name even though the method still
    // compiles. init needs no entry, because it is reached through the I_Init interface.
    static void describe(engine::Describer<ContractCreature>& d) { d.method("lifeStart", &ContractCreature::lifeStart); }
};
// Lets a scene create this component from the type string "ContractCreature", as nodeObject("a",
// "ContractCreature") does below.
QMR_REGISTER(ContractCreature);

namespace {

using Texts = std::vector<std::string>;

/// A one-component object; `id` is also its name.
Json nodeObject(const std::string& id, const std::string& type, Json fields = Json::object()) {
    return object(id, {component(type, std::move(fields))});
}
/// A plain junction; running it logs "액션 발동 : <id>".
Json junction(const std::string& id, Json fields = Json::object()) {
    // Replaces any debugText the caller passed, because runsOf and the expected log lines find a
    // junction by its id in this text.
    fields["debugText"] = id;
    return nodeObject(id, "Action_Base", std::move(fields));
}
// Builds an array of references in the given order. It serves as a successor list and also as a
// target list, and an empty `ids` gives an empty array rather than null.
Json next(const std::vector<std::string>& ids) {
    Json a = Json::array();
    for (const std::string& id : ids) a.push_back(ref(id));
    return a;
}
std::string graph(std::vector<Json> objects) { return Json{{"scene", "Graph"}, {"objects", objects}}.dump(); }
// Counts the runs logged since the log was last cleared. It works for junctions, whose debugText
// is their id; a TestAction is checked through its `calls` list instead.
int runsOf(const World& world, const std::string& id) { return world.log.count("액션 발동 : " + id); }

/// Log lines from the first one that starts with `from` on (all lines when `from` is empty).
Texts logFrom(const World& world, const std::string& from = "") {
    Texts out;
    // `on` never goes back to false, so lines after the first match are kept whatever they start
    // with. With `from` "init", the lines "init a", "init b", "액션 발동 : after" all come back, which
    // lets one comparison check the targets, the chain and their order. If nothing matches, the
    // result is empty.
    bool on = from.empty();
    for (const std::string& t : world.logTexts()) {
        // rfind with start position 0 can match only at the very beginning of the text, so this is
        // a prefix test and a line that merely contains `from` does not switch the output on.
        on = on || t.rfind(from, 0) == 0;
        if (on) out.push_back(t);
    }
    return out;
}

// Each case gets its own world holding "node" and its successor "after", calls one hook, and
// compares the whole log with `logged`. An extra line therefore fails a case just as a lacking one
// does.
TEST(NodeContract, TheDefaultHooksRunThePlainActionOrOnlyLog) {
    struct Case {
        const char* member;
        std::function<void(ActionEvent&, World&)> act;
        Texts logged;
    };
    // The message is the node's CONTENTS, the fixed text and the object's name, here "note" and
    // "node". The two differ so that swapping them would show.
    const std::string none = "note : 설정되어잇는 액션이없습니다 : node";
    const std::vector<Case> cases = {
        {"action() runs the node, then its successors", [](ActionEvent& n, World&) { n.action(); },
         {"액션 발동 : node", "액션 발동 : after"}},
        {"action(sender, type) ignores both", [](ActionEvent& n, World& w) { n.action(&w.object("after"), 5); },
         {"액션 발동 : node", "액션 발동 : after"}},
        {"actionTarget(t) ignores the transform",
         [](ActionEvent& n, World& w) { n.actionTarget(&w.object("after").transform()); },
         {"액션 발동 : node", "액션 발동 : after"}},
        {"startPos without a handler", [](ActionEvent& n, World&) { n.startPos({1, 2, 3}); }, {none}},
        {"ingPos without a handler", [](ActionEvent& n, World&) { n.ingPos({1, 2, 3}); }, {none}},
        {"endPos without a handler", [](ActionEvent& n, World&) { n.endPos({1, 2, 3}); }, {none}},
        {"focusOutAction without a handler", [](ActionEvent& n, World&) { n.focusOutAction(); }, {none}},
        {"inputJoyBtn answers the state it was given",
         [](ActionEvent& n, World&) {
             // Two different states and button numbers are tried, so a hook that answered with a
             // constant state could not pass both checks.
             EXPECT_EQ(n.inputJoyBtn(1, JoyState::MoveBox, nullptr), JoyState::MoveBox);
             EXPECT_EQ(n.inputJoyBtn(0, JoyState::ItemThrow, nullptr), JoyState::ItemThrow);
         },
         {}},
        {"reset returns the node and what it ran to their first use",
         [](ActionEvent& n, World& w) {
             // The node has to run before reset has anything to undo. The log is cleared in
             // between because this case expects no lines at all, which also requires reset itself
             // to stay silent.
             n.action();
             w.log.clear();
             n.reset();
             EXPECT_TRUE(n.isReset);
             // The successor must be reset as well: reset follows the chain that the run took and
             // does not stop at the node it was called on.
             EXPECT_TRUE(w.get<ActionEvent>("after").isReset);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        World world;
        world.load(graph({junction("node", {{"CONTENTS", "note"}, {"nextAction", next({"after"})}}), junction("after")}));
        // Drops whatever was logged while loading, so that the comparison below sees the hook's
        // own lines alone.
        world.log.clear();
        c.act(world.get<ActionEvent>("node"), world);
        EXPECT_EQ(world.logTexts(), c.logged);
    }
}

// A case lists its objects, then `act` drives the node and `expect` inspects the same world
// afterwards. `act` may hold checks of its own where the moment matters, such as before a delay
// has run out.
TEST(NodeContract, CatchCommandAndCallNodesReachTheirReceiversThenChain) {
    struct Case {
        const char* member;
        std::vector<Json> objects;  // the node under test is "node"; "after" is added
        std::function<void(World&)> act;
        std::function<void(World&)> expect;
    };
    const auto runNode = [](World& w) { w.get<ActionEvent>("node").action(); };
    // Demands exactly one run, so it catches a doubled chain as well as a chain that did not
    // continue. The returned lambda keeps the pointer and not a copy of the text, so pass string
    // literals.
    const auto ran = [](const char* id) { return [id](World& w) { EXPECT_EQ(runsOf(w, id), 1); }; };
    // The explicit return type keeps this a reference to the creature's own list; a deduced type
    // would copy it. The cases that use it capture it by reference, so it must outlive the loop at
    // the end of the test.
    const auto creature = [](World& w) -> std::vector<std::string>& { return w.get<TestCreature>("creature").calls; };
    // A selectable object whose ActiveOn phase runs the object "phase". A case that uses it has to
    // add an object with that id, or the reference has nothing to point to.
    const auto sItem = [](const std::string& id) {
        return nodeObject(id, "TestSItem",
                          {{"isActionCheck", {{"isActiveOn", true}, {"activeOnAction", ref("phase")}}}});
    };
    const std::vector<Case> cases = {
        {"ActionCheckTrap catches the first receiver of each target with Trap, without force",
         {nodeObject("node", "ActionCheckTrap", {{"targets", next({"c1", "plain", "c2"})}, {"nextAction", next({"after"})}}),
          nodeObject("c1", "TestCatcher"), {{"id", "plain"}, {"name", "plain"}}, nodeObject("c2", "TestCatcher")},
         runNode,
         [](World& w) { EXPECT_EQ(logFrom(w, "caught"), (Texts{"caught c1 1 none", "caught c2 1 none", "액션 발동 : after"})); }},
        {"ActionInputMoveBox runs the action mapped to the catch kind only",
         {nodeObject("node", "ActionInputMoveBox", {{"trapTypeAction", {{{"key", "Fire"}, {"value", ref("after")}}}}})},
         [](World& w) {
             // The catch is delivered straight to trapCatchAction, and the node's own action() is
             // not involved. The kind without an entry comes first; since ran("after") then asks
             // for exactly one run in total, that one run must come from Fire.
             auto& box = w.get<ActionInputMoveBox>("node");
             box.trapCatchAction(GameOverType::Trap, nullptr);
             EXPECT_EQ(runsOf(w, "after"), 0) << "a kind it does not map";
             box.trapCatchAction(GameOverType::Fire, nullptr);
         },
         ran("after")},
        {"ActionSetInit runs init of the I_Init on each target",
         {nodeObject("node", "ActionSetInit", {{"initTargets", {ref("a"), ref("b")}}, {"nextAction", next({"after"})}}),
          nodeObject("a", "ContractCreature"), nodeObject("b", "ContractCreature")},
         runNode, [](World& w) { EXPECT_EQ(logFrom(w, "init"), (Texts{"init a", "init b", "액션 발동 : after"})); }},
        {"ActionCallSendFunction calls a method without argument by name",
         {nodeObject("node", "ActionCallSendFunction",
                     {{"list", {ref("a")}}, {"fuctionName", "lifeStart"}, {"nextAction", next({"after"})}}),
          nodeObject("a", "ContractCreature")},
         runNode, [](World& w) { EXPECT_EQ(logFrom(w, "lifeStart"), (Texts{"lifeStart a", "액션 발동 : after"})); }},
        {"ActionAIStateChange asks the creature for the state by name",
         {nodeObject("node", "ActionAIStateChange",
                     {{"aiModel", ref("creature")}, {"stateName", "Attack"}, {"nextAction", next({"after"})}}),
          nodeObject("creature", "TestCreature")},
         runNode,
         [&](World& w) {
             // Comparing the whole list also shows that the creature received this one command and
             // nothing else.
             EXPECT_EQ(creature(w), (Texts{"changeState Attack"}));
             EXPECT_EQ(runsOf(w, "after"), 1);
         }},
        {"ActionAIStateChange through actionTarget commands the given creature",
         {nodeObject("node", "ActionAIStateChange", {{"stateName", "Move"}, {"nextAction", next({"after"})}}),
          nodeObject("creature", "TestCreature")},
         [](World& w) { w.get<ActionEvent>("node").actionTarget(&w.object("creature").transform()); },
         [&](World& w) { EXPECT_EQ(creature(w), (Texts{"changeState Move"})); }},
        {"ActionAILookAtSet hands the look target and its action to the creature",
         {nodeObject("node", "ActionAILookAtSet",
                     {{"aiModel", ref("creature")}, {"lookAtTarget", ref("spot")}, {"lookAtAction", ref("after")}}),
          nodeObject("creature", "TestCreature"), {{"id", "spot"}, {"name", "spot"}}},
         runNode, [&](World& w) { EXPECT_EQ(creature(w), (Texts{"lookAtTran spot after"})); }},
        {"ActionAIPatrolSet hands the patrol point and its action to the creature",
         {nodeObject("node", "ActionAIPatrolSet",
                     {{"aiModel", ref("creature")}, {"patrolTran", ref("spot")}, {"patrolAction", ref("after")}}),
          nodeObject("creature", "TestCreature"), {{"id", "spot"}, {"name", "spot"}}},
         runNode, [&](World& w) { EXPECT_EQ(creature(w), (Texts{"changePatrolTarget spot after"})); }},
        {"ActionAIStateChange switched off commands nothing and does not chain",
         {nodeObject("node", "ActionAIStateChange", {{"aiModel", ref("creature")}, {"stateName", "Attack"},
                                                     {"nextAction", next({"after"})}}),
          nodeObject("creature", "TestCreature")},
         [](World& w) {
             // Calling action() on a disabled node is legal, but it does nothing. Switching a node
             // off therefore also cuts the chain behind it, not just its own command.
             w.get<ActionEvent>("node").setEnabled(false);
             w.get<ActionEvent>("node").action();
         },
         [&](World& w) {
             EXPECT_TRUE(creature(w).empty());
             EXPECT_EQ(runsOf(w, "after"), 0);
         }},
        {"ActionCallSObjectCallAction enters the phase after its delay, sender and number passed",
         {nodeObject("node", "ActionCallSObjectCallAction",
                     {{"sObject", ref("item")}, {"actionType", "ActiveOn"}, {"delayTime", 0.2}, {"nextAction", next({"after"})}}),
          sItem("item"), nodeObject("phase", "TestAction")},
         [](World& w) {
             // With delayTime 0.2 the phase must still be untouched right after action(). Stepping
             // 0.3 seconds goes past the delay, so the call has to be there when `expect` runs.
             w.get<ActionEvent>("node").action();
             EXPECT_TRUE(w.get<TestAction>("phase").calls.empty()) << "before the delay";
             w.stepSeconds(0.3f);
         },
         [](World& w) {
             // The recorded call names "item" as the sender, not the node: the phase is entered on
             // the selectable object's behalf, with 0 as the number.
             EXPECT_EQ(w.get<TestAction>("phase").calls, (Texts{"action item 0"}));
             EXPECT_EQ(runsOf(w, "after"), 1);
         }},
        {"ActionSelectCancle cancels its own gimmick's selection",
         {[] {
             // nodeObject makes an object with one component, so the gimmick is pushed in
             // afterwards. It has to sit on the same object, because the node has no field naming
             // it and uses the one beside it.
             Json o = nodeObject("node", "ActionSelectCancle", {{"nextAction", next({"after"})}});
             o["components"].push_back({{"type", "TestGimmick"}});
             return o;
         }()},
         runNode,
         [](World& w) {
             EXPECT_EQ(w.get<TestGimmick>("node").calls, (Texts{"selectCancleChild"}));
             EXPECT_EQ(runsOf(w, "after"), 1);
         }},
        {"ActionSetVantleGimmick gives the selectable object the input hub",
         {nodeObject("node", "ActionSetVantleGimmick", {{"sItem", ref("item")}, {"nextAction", next({"after"})}}),
          nodeObject("item", "TestSItem"), nodeObject("hub", "MovePoint")},
         runNode,
         [](World& w) {
             // The node's fields name the item but not the hub, so the node has to find the hub by
             // itself. The hub must both hold the item and switch its point state to SItem.
             MovePoint& hub = w.get<MovePoint>("hub");
             EXPECT_EQ(hub.ctrlVantleGimmic.get(), &w.get<SEventObject>("item"));
             EXPECT_EQ(hub.getPointState(), PointState::SItem);
             EXPECT_EQ(runsOf(w, "after"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        World world;
        // The case is const, so its objects are copied before "after" is added. A case must not
        // define an "after" of its own, or the id would appear twice.
        std::vector<Json> objects = c.objects;
        objects.push_back(junction("after"));
        world.load(graph(objects));
        // Runs one frame before the log is cleared, which keeps lines from loading and the first
        // frame out of the checks that read the log.
        world.step();
        world.log.clear();
        c.act(world);
        c.expect(world);
    }
}

/// The floor, the player at the origin, the stage frame, a gimmick at (3, 0, 3) without a child
/// trigger, the spot (3, 0, 2) it is used from, and a walk with the junction "after" as successor.
class WalkStage : public PlayerStage {
public:
    // The walk gets only its successor from the scene. Its target and gimmick are left open,
    // because the test hands them over in code as a gimmick does.
    void loadStage() {
        load({floorObject(), playerObject("player", {0, 0, 0}),
              object("gimmick", {component("TestGimmick")}, "TRIGGER_ON", {3, 0, 3}), object("spot", {}, "", {3, 0, 2}),
              object("walk", {component("ActionMoving", {{"nextAction", {ref("after")}}})}),
              object("after", {component("Action_Base", {{"debugText", "after"}})})});
    }
    ActionMoving& walk() { return world.get<ActionMoving>("walk"); }
    TestGimmick& gimmick() { return world.get<TestGimmick>("gimmick"); }
    bool handedOver() {
        const auto& c = gimmick().calls;
        // Searches for the call instead of comparing the whole list, so other calls recorded by
        // the gimmick do not matter.
        return std::find(c.begin(), c.end(), "eventTriggerAction") != c.end();
    }
    // Stops at the hand-over or after `frames` steps. For an interrupted walk the limit is always
    // used up, which gives a wrong late hand-over time to show itself.
    void stepUntilHandedOver(int frames = 300) {
        for (int i = 0; i < frames && !handedOver(); ++i) world.step();
    }
};

TEST(WalkContract, TheGimmicksWalkArrivesHandsOverOrStopsAsItsCallersExpect) {
    struct Case {
        const char* member;
        // An empty function tests as false, so the case built with nullptr skips the interruption
        // and walks to the end.
        std::function<void(WalkStage&)> interrupt;  // after the walk started; none for a full walk
        bool handsOver;
    };
    const std::vector<Case> cases = {
        {"setTarget, setEventGimmick and action: arrival snaps the player and hands over", nullptr, true},
        {"checkStop before arrival: the watch ends without hand-over",
         [](WalkStage& t) { t.walk().checkStop(); }, false},
        {"the hub's stop callbacks before arrival end the watch too",
         [](WalkStage&) { MovePoint::instens->followObjStop(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        WalkStage t;
        t.loadStage();
        EXPECT_FLOAT_EQ(t.walk().checkRange, 0.35f);
        // The target and the gimmick must both be set before action(), which starts the watch at
        // once: the two checks after it pass without a single step.
        t.walk().setTarget(&t.world.object("spot").transform(), true, true, nullptr);
        t.walk().setEventGimmick(&t.gimmick());
        t.walk().action();
        EXPECT_TRUE(t.walk().isChecking);
        EXPECT_FALSE(MovePoint::instens->moveCheck.empty()) << "registered among the hub's stop callbacks";
        if (c.interrupt) {
            // Five frames get the walk under way but leave the player far from the spot, about 3.6
            // units from the start (the root of 3² + 2²), so the interruption comes before
            // arrival.
            t.world.step(5);
            c.interrupt(t);
        }
        t.stepUntilHandedOver();
        EXPECT_EQ(t.handedOver(), c.handsOver);
        // However the walk ended, the watch must be off and its callback gone from the hub. A
        // callback left behind would still be called by the hub's next stop.
        EXPECT_FALSE(t.walk().isChecking);
        EXPECT_TRUE(MovePoint::instens->moveCheck.empty()) << "unregistered once the walk is over";
        // The chain belongs to the hand-over: an interrupted walk must not run its successors.
        EXPECT_EQ(runsOf(t.world, "after"), c.handsOver ? 1 : 0);
        if (c.handsOver) {
            // EXPECT_FLOAT_EQ forgives rounding only, so stopping merely near (3, 0, 2) would not
            // pass; the player has to be placed exactly on the spot.
            EXPECT_FLOAT_EQ(t.position().x, 3);
            EXPECT_FLOAT_EQ(t.position().z, 2);
            EXPECT_FALSE(MovePoint::instens->getMoveLockCheck()) << "the snap's lock is released";
        }
    }
}

} // namespace
} // namespace qmr::test
