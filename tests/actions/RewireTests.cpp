// Nodes that rewire the running game: successors, tags (and with them tap routing), gimmick phase
// actions, targets, forwarded transforms and vectors, and re-arm tags sent to creatures.
#include "player/PlayerScene.h"

#include "actions/ActionRewire.h"
#include "gimmicks/StoryManagerBase.h"
#include "reflect/Describer.h"
#include "support/GimmickKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::test {

namespace {
// A null transform becomes the word "none", so the probes can record such a call instead of
// crashing on it.
std::string nameOf(const engine::Transform* t) { return t ? t->name() : "none"; }
} // namespace

/// A node that records how it is run and re-aimed ("targetChange <object>", "setVector3 1,2,3").
class TestAimed : public ActionEvent {
public:
    std::vector<std::string> calls;
    using ActionEvent::action;
    // This override would hide any other overloads of action in the base class. The
    // using-declaration above keeps them callable on a TestAimed.
    void action() override {
        // The entry is written before actionBase() runs, so it precedes whatever that call sets
        // off.
        calls.push_back("action");
        actionBase();
    }
    // The re-aiming calls record and do nothing else. A test can therefore tell a node that was
    // merely re-aimed from one that was run, because only the latter has an "action" entry.
    void actionTarget(engine::Transform* t) override { calls.push_back("actionTarget " + nameOf(t)); }
    void targetChange(engine::Transform* t) override { calls.push_back("targetChange " + nameOf(t)); }
    void playerChange(engine::Transform* t) override { calls.push_back("playerChange " + nameOf(t)); }
    // Returning the vector unchanged keeps this probe neutral for a caller that uses the result.
    engine::Vector3 setVector3(engine::Vector3 v) override {
        calls.push_back("setVector3 " + pointText(v));
        return v;
    }
    // Describing the base lets scene data fill the fields ActionEvent describes. The list of calls
    // stays out of scene data.
    static void describe(engine::Describer<TestAimed>& d) { d.base<ActionEvent>(); }
};
QMR_REGISTER(TestAimed);

/// A component, not a node, that takes target changes.
class TestTargetChanger : public engine::Behaviour, public TargetChanger {
public:
    std::vector<std::string> calls;
    // The wording matches that of TestAimed, so one table can state the expected calls for both
    // kinds of receiver.
    void targetChange(engine::Transform* t) override { calls.push_back("targetChange " + nameOf(t)); }
    void playerChange(engine::Transform* t) override { calls.push_back("playerChange " + nameOf(t)); }
    static void describe(engine::Describer<TestTargetChanger>&) {}
};
QMR_REGISTER(TestTargetChanger);

namespace {

using engine::Vector3;
using Calls = std::vector<std::string>;

// The debug text is set to the id because Graph::runs counts log lines that end in that text. An
// Action_Base without it could not be counted by its id.
Json junction(const std::string& id) { return object(id, {component("Action_Base", {{"debugText", id}})}); }
Json node(const std::string& id, const std::string& type, Json fields = Json::object()) {
    return object(id, {component(type, std::move(fields))});
}
Json refs(const std::vector<std::string>& ids) {
    Json a = Json::array();
    for (const std::string& id : ids) a.push_back(ref(id));
    return a;
}

/// A world with the objects loaded and their creation steps run.
struct Graph {
    // Each Graph has its own world and therefore its own log, so counts start from nothing in
    // every test or table row that builds one.
    World world;
    explicit Graph(std::vector<Json> objects) { world.load(scene(std::move(objects))); }
    // The default type finds a node through its base class. Name the type where a member of the
    // concrete class is needed, or where an object carries more than one component, as "story"
    // does below.
    template <class T = ActionEvent> T& at(const char* id) { return world.get<T>(id); }
    bool logged(const std::string& text) const { return world.log.count(text) > 0; }
    // The count covers the whole life of the graph. A test that runs a node more than once has to
    // expect the running total or compare it before and after.
    int runs(const std::string& junctionId) const { return world.log.count("액션 발동 : " + junctionId); }
};

// The second entry points at an object whose component has no successors to replace. It must be
// logged without undoing the first entry or stopping the chain to "after".
TEST(ActionChangeAction, ReplacesTheSuccessorsOfANodeAndLogsForKindsWithoutTheirOwn) {
    Graph g({node("changer", "ActionChangeAction",
                  {{"list",
                    {{{"tag", "any"}, {"action", ref("x")}, {"target", ref("wheel")}},
                     {{"tag", "any"}, {"action", ref("x")}, {"target", ref("plain")}}}},
                   {"nextAction", refs({"after"})}}),
             node("wheel", "Action_Base", {{"debugText", "wheel"}, {"nextStyle", "rotation"}, {"nextAction", refs({"a", "b", "c"})}}),
             node("plain", "GameObjectParent"), junction("a"), junction("b"), junction("c"), junction("x"),
             junction("after")});
    ActionEvent& wheel = g.at("wheel");
    // This run takes a and moves the rotation on to index 1. The index has to be past zero before
    // the list shrinks, or the case below would not arise.
    wheel.action();
    ASSERT_EQ(wheel.nextNum, 1);

    g.at("changer").action();
    ASSERT_EQ(wheel.getNextActionCount(), 1);
    EXPECT_EQ(wheel.nextAction[0].get(), &g.at("x"));
    // The list now has one entry, so the index 1 that was kept lies beyond its end until the next
    // run deals with it.
    EXPECT_EQ(wheel.nextNum, 1) << "the rotation index is left alone";
    EXPECT_TRUE(g.logged("이것은 액션 변경 장치가 없습니다"));
    EXPECT_EQ(g.runs("after"), 1);

    // Running with index 1 and a single successor must neither read past the list nor do nothing:
    // it goes back to the start and runs x.
    wheel.action();
    EXPECT_EQ(g.runs("x"), 1) << "the rotation starts over on the one successor";
    // In the old rotation b was the next in turn, so a run of b would mean that the former
    // successors were still in use.
    EXPECT_EQ(g.runs("b"), 0);
}

// An empty list is reported but is no reason to stop: the successor still runs once.
TEST(ActionChangeAction, WithAnEmptyListLogsAndChains) {
    Graph g({node("changer", "ActionChangeAction", {{"nextAction", refs({"after"})}}), junction("after")});
    g.at("changer").action();
    EXPECT_TRUE(g.logged("타겟 변경하게 없어요"));
    EXPECT_EQ(g.runs("after"), 1);
}

TEST(ActionChangeTag, WithoutAListLogsAndEndsTheChainAnEmptyOneChains) {
    struct Case {
        const char* name;
        Json list;  // null leaves the field out
        bool logs;
        bool chains;
    };
    // A list that is absent and a list that is empty are different states for this node. The first
    // logs and ends the chain, the second passes silently and chains, so code that treats both as
    // "no entries" breaks one row.
    const Case cases[] = {{"no list", nullptr, true, false}, {"an empty list", Json::array(), false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json fields = {{"nextAction", refs({"after"})}};
        // A null would still be a value under the key, so the field is added only when the row has
        // a list.
        if (!c.list.is_null()) fields["list"] = c.list;
        Graph g({node("retag", "ActionChangeTag", fields), junction("after")});
        g.at("retag").action();
        EXPECT_EQ(g.logged("든것도 없으면서 뭘 바꾸라고!!"), c.logs);
        EXPECT_EQ(g.runs("after"), c.chains ? 1 : 0);
    }
}

// The alias gives these tests their own suite name while they use the stage that PlayerTest sets
// up. That stage also supplies the "hub" object, which the test's own list does not contain.
class RewireStage : public PlayerTest {};

TEST_F(RewireStage, RetaggingAPropTriggerOnLetsTheNextTapSelectItAsAGimmick) {
    load({floorObject(), playerObject("player", {0, 0, 0}),
          object("prop", {component("TestGimmick", {{"mover", ref("walk")}})}, "", {3, 0, 3}),
          object("walk", {component("TestMoving")}),
          node("retag", "ActionChangeTag",
               {{"list", {{{"tag", "TRIGGER_ON"}, {"target", ref("prop")}}}}, {"nextAction", refs({"after"})}}),
          junction("after")});
    MovePoint& hub = world.get<MovePoint>("hub");
    engine::Transform* prop = &world.object("prop").transform();

    // The same call with the same arguments is made before and after the retag, so the tag is the
    // one thing that can explain the different outcome.
    hub.checkMoveState(prop, false);
    EXPECT_FALSE(hub.ctrlGimmic) << "an untagged prop is floor to the hub";

    world.get<ActionEvent>("retag").action();
    // The tag is changed on the live object, and the hub must take it into account at the next
    // check without a reload.
    EXPECT_EQ(world.object("prop").tag(), "TRIGGER_ON");
    EXPECT_EQ(count("액션 발동 : after"), 1);

    hub.checkMoveState(prop, false);
    EXPECT_EQ(hub.ctrlGimmic.get(), &world.get<TestGimmick>("prop"));
    // The comparison is with the complete list, so it also proves that the first check, made while
    // the prop was untagged, did not start the walk.
    EXPECT_EQ(world.get<TestMoving>("walk").calls, Calls{"action"}) << "the gimmick starts the walk to it";
}

TEST(ActionChangeStoryAction, SwitchesThePhaseActionsByItsOwnTwoStateRule) {
    // Each use: which action the end phase holds afterwards, and whether the node chained.
    struct Use {
        std::string phase;
        bool chained;
    };
    using Uses = std::vector<Use>;
    struct Case {
        const char* name;
        const char* style;
        bool sceneUseCheck;
        Uses uses;  // four in a row
        Use afterReset;
    };
    // In both "none" rows the first use alone chains. The scene's isUseCheck decides what that use
    // sets: after when false, before when true. From the second use on the rows agree: before
    // once, then after. The two rotating styles chain on every use and swap the action each time.
    const Case cases[] = {
        {"none: after and chain, before without, then after on every later use", "none", false,
         {{"after", true}, {"before", false}, {"after", false}, {"after", false}}, {"after", true}},
        {"rotation alternates and always chains", "rotation", false,
         {{"after", true}, {"before", true}, {"after", true}, {"before", true}}, {"after", true}},
        {"recall as rotation", "recall", false,
         {{"after", true}, {"before", true}, {"after", true}, {"before", true}}, {"after", true}},
        {"the scene's state starts it; a reset clears it", "none", true,
         {{"before", true}, {"before", false}, {"after", false}, {"after", false}}, {"after", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The relay and the node share one object because the node looks for the relay there. The
        // phase begins with "start", which no row expects, so a use that switched nothing would be
        // noticed.
        Json switcher = object("story", {component("StoryManagerBase", {{"eventActionSet", {{"gimmickEnd", ref("start")}}}}),
                                         component("ActionChangeStoryAction",
                                                   {{"nextStyle", c.style},
                                                    {"isUseCheck", c.sceneUseCheck},
                                                    {"nextAction", refs({"chain"})},
                                                    {"changeActions",
                                                     {{{"type", "gimmickEnd"}, {"beforeAction", ref("before")},
                                                       {"afterAction", ref("after")}}}}})});
        Graph g({switcher, junction("start"), junction("before"), junction("after"), junction("chain")});
        StoryManagerBase& relay = g.at<StoryManagerBase>("story");
        ActionEvent& node = g.at<ActionChangeStoryAction>("story");
        // The log keeps growing over the uses, so chaining is detected by comparing the count
        // before and after this one run. The name is read after the run and tells which junction
        // the end phase now holds.
        const auto use = [&] {
            const int chains = g.runs("chain");
            node.action();
            return Use{relay.eventActionSet.gimmickEnd->name(), g.runs("chain") > chains};
        };
        for (size_t i = 0; i < c.uses.size(); ++i) {
            const Use u = use();
            EXPECT_EQ(u.phase, c.uses[i].phase) << "use " << i + 1;
            EXPECT_EQ(u.chained, c.uses[i].chained) << "use " << i + 1;
        }
        // The name is taken before the reset, so the check below can show that resetting the node
        // does not put back "start" or any other earlier action.
        const std::string lastSet = relay.eventActionSet.gimmickEnd->name();
        node.reset();
        EXPECT_FALSE(node.isUseCheck);
        EXPECT_EQ(relay.eventActionSet.gimmickEnd->name(), lastSet) << "a reset leaves the phase as it was switched";
        // After a reset the node acts like a new one whose isUseCheck is false. In the "none" rows
        // this shows as a chain, which later uses had stopped giving. The last row sets after
        // here, although its first use set before, so the scene's value is not restored.
        const Use again = use();
        EXPECT_EQ(again.phase, c.afterReset.phase);
        EXPECT_EQ(again.chained, c.afterReset.chained);
    }
}

// The node has nothing to switch, yet its own bookkeeping goes on as usual: it chains and its
// state turns, so a missing relay does not cut off what follows.
TEST(ActionChangeStoryAction, WithoutARelayOnItsObjectLogsAndStillChains) {
    Graph g({node("story", "ActionChangeStoryAction",
                  {{"nextAction", refs({"chain"})}, {"changeActions", {{{"type", "gimmickEnd"}, {"afterAction", ref("chain")}}}}}),
             junction("chain")});
    g.at("story").action();
    EXPECT_EQ(g.runs("chain"), 1);
    EXPECT_TRUE(g.world.log.containsPart("ActionChangeStoryAction has no StoryManagerBase"));
    EXPECT_TRUE(g.at("story").isUseCheck) << "the switch still turns";
}

TEST(ActionChangeTarget, HandsTheTransformsToEachEntrysReceiver) {
    struct Case {
        const char* name;
        bool withTransforms;  // targetTran "goal" and playerTran "hero"; else both fall back to the player
        bool withPlayer;      // a stage manager and a PLAYER-tagged object
        Json entry;
        Calls nodeCalls;
        Calls changerCalls;
        const char* logLine;  // expected among the log lines, or ""
    };
    const Json toNode = {{"target", ref("aimed")}};
    const Json toChanger = {{"targetChanger", ref("changer")}};
    // With both transforms set, goal goes to targetChange and hero to playerChange, and
    // isChangeTran exchanges the two. Both calls are made unless an entry turns one off, as the
    // third row does with isTargetChange. The last row has neither transforms nor a player, so it
    // expects a log line and no calls instead of calls with null.
    const Case cases[] = {
        {"a node gets the target and the player", true, false, toNode, {"targetChange goal", "playerChange hero"}, {}, ""},
        {"isChangeTran swaps them", true, false, {{"target", ref("aimed")}, {"isChangeTran", true}},
         {"targetChange hero", "playerChange goal"}, {}, ""},
        {"only the player", true, false, {{"target", ref("aimed")}, {"isTargetChange", false}}, {"playerChange hero"}, {}, ""},
        {"without transforms both are the player", false, true, toNode,
         {"targetChange player", "playerChange player"}, {}, ""},
        {"without a node the TargetChanger on the object", true, false, toChanger, {},
         {"targetChange goal", "playerChange hero"}, ""},
        {"an object without a TargetChanger is logged", true, false, {{"targetChanger", ref("goal")}}, {}, {},
         "변경할 타겟이 없어요"},
        {"no transforms and no player hands nothing on", false, false, toNode, {}, {}, "no target to hand on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json fields = {{"changeList", {c.entry}}, {"nextAction", refs({"after"})}};
        // Without these keys both fields stay unset, which is what makes the node look for the
        // player.
        if (c.withTransforms) fields.update({{"targetTran", ref("goal")}, {"playerTran", ref("hero")}});
        // Both receivers are present in every row, so the expected empty lists also prove that the
        // one the entry does not name is left alone.
        std::vector<Json> objects = {node("retarget", "ActionChangeTarget", fields), node("aimed", "TestAimed"),
                                     node("changer", "TestTargetChanger"), object("goal", {}), object("hero", {}),
                                     junction("after")};
        // The fallback rows need the tagged object and the manager together. Leaving out both
        // gives the row in which no player can be found.
        if (c.withPlayer) {
            objects.push_back(object("player", {}, "PLAYER"));
            objects.push_back(node("gm", "GameManager"));
        }
        Graph g(std::move(objects));
        g.at("retarget").action();
        EXPECT_EQ(g.at<TestAimed>("aimed").calls, c.nodeCalls);
        EXPECT_EQ(g.at<TestTargetChanger>("changer").calls, c.changerCalls);
        if (*c.logLine) {
            EXPECT_TRUE(g.world.log.containsPart(c.logLine));
        }
        // The chain goes on in every row, including those where nothing could be handed over.
        EXPECT_EQ(g.runs("after"), 1);
        // The player that was found is written into the node's own fields, so later runs start
        // with them set and have no need of the fallback.
        if (c.withPlayer && !c.withTransforms) {
            ActionChangeTarget& n = g.at<ActionChangeTarget>("retarget");
            EXPECT_EQ(n.targetTran.get(), &g.world.object("player").transform()) << "the fallback stays";
            EXPECT_EQ(n.playerTran.get(), &g.world.object("player").transform());
        }
    }
}

// The node logs that it has nothing to re-aim and chains once, like the empty list of
// ActionChangeAction.
TEST(ActionChangeTarget, WithAnEmptyListLogsAndChains) {
    Graph g({node("retarget", "ActionChangeTarget", {{"nextAction", refs({"after"})}}), junction("after")});
    g.at("retarget").action();
    EXPECT_TRUE(g.logged("변경할 타겟이 비어있습니다."));
    EXPECT_EQ(g.runs("after"), 1);
}

TEST(ActionChangeTarget, CanBeReAimedByAnotherAndPassesTheNewTransformsOn) {
    // The inner node starts with "old" for both transforms. When goal and hero reach the last
    // node, they can only have come through the outer one.
    Graph g({node("outer", "ActionChangeTarget",
                  {{"targetTran", ref("goal")}, {"playerTran", ref("hero")}, {"changeList", {{{"target", ref("inner")}}}}}),
             node("inner", "ActionChangeTarget", {{"targetTran", ref("old")}, {"playerTran", ref("old")},
                                                  {"changeList", {{{"target", ref("aimed")}}}}}),
             node("aimed", "TestAimed"), object("goal", {}), object("hero", {}), object("old", {})});
    g.at("outer").action();
    // Being re-aimed stores the transforms and nothing more. The inner node hands them on when it
    // is itself run.
    EXPECT_TRUE(g.at<TestAimed>("aimed").calls.empty()) << "re-aiming does not run the node";
    g.at("inner").action();
    EXPECT_EQ(g.at<TestAimed>("aimed").calls, (Calls{"targetChange goal", "playerChange hero"}));
}

TEST(ActionSendSetVector, PassesTheVectorOnEveryCallAndRunsEntriesWhileEnabled) {
    // The helper sets both flags explicitly, so the rows do not lean on the record's defaults.
    const auto entry = [](const char* id, bool isEnable, bool isMany) {
        return Json{{"actionEvent", ref(id)}, {"isEnable", isEnable}, {"isMany", isMany}};
    };
    Graph g({node("send", "ActionSendSetVector",
                  {{"actionList", {entry("once", true, false), entry("many", true, true), entry("off", false, true)}},
                   {"nextAction", refs({"after"})}}),
             node("once", "TestAimed"), node("many", "TestAimed"), node("off", "TestAimed"), junction("after")});
    ActionEvent& send = g.at("send");
    // The caller gets back the vector it sent, whatever the entries did with it.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(send.setVector3({1, 2, 3}), (Vector3{1, 2, 3}));
    const Calls vectorOnly = {"setVector3 1,2,3"};
    const Calls vectorAndRun = {"setVector3 1,2,3", "action"};
    // The vector arrives before the run, so a node can use it in its action. "once" is run on the
    // first call and then disabled, which leaves it the bare vector on the second: three entries
    // in all.
    EXPECT_EQ(g.at<TestAimed>("once").calls, (Calls{vectorAndRun[0], vectorAndRun[1], vectorOnly[0]}));
    EXPECT_EQ(g.at<TestAimed>("many").calls, (Calls{vectorAndRun[0], vectorAndRun[1], vectorAndRun[0], vectorAndRun[1]}));
    // A disabled entry is not run but still receives the vector, so isEnable guards the run and
    // not the hand-over.
    EXPECT_EQ(g.at<TestAimed>("off").calls, (Calls{vectorOnly[0], vectorOnly[0]}));
    EXPECT_EQ(g.runs("after"), 0) << "handing on a vector does not chain";

    send.action();
    EXPECT_EQ(g.runs("after"), 1);
    // Two calls with two entries each made four, and the number must not grow when the sender's
    // own action runs.
    EXPECT_EQ(g.at<TestAimed>("many").calls.size(), 4u) << "its own action only chains";
}

TEST(ActionSendTargetAction, HandsTheTransformToEveryListedNodeThenChains) {
    Graph g({node("send", "ActionSendTargetAction", {{"list", refs({"a", "b"})}, {"nextAction", refs({"after"})}}),
             node("a", "TestAimed"), node("b", "TestAimed"), object("thing", {}), junction("after")});
    ActionEvent& send = g.at("send");
    // A plain action carries no transform, so the listed nodes are skipped and not called with
    // null.
    send.action();
    EXPECT_TRUE(g.at<TestAimed>("a").calls.empty()) << "without a transform it only chains";
    EXPECT_EQ(g.runs("after"), 1);

    send.actionTarget(&g.world.object("thing").transform());
    EXPECT_EQ(g.at<TestAimed>("a").calls, Calls{"actionTarget thing"});
    EXPECT_EQ(g.at<TestAimed>("b").calls, Calls{"actionTarget thing"});
    // The total is two: one chain from the plain action above and one from actionTarget.
    EXPECT_EQ(g.runs("after"), 2);
}

TEST(ActionResetTargetAction, SendsEachTagToTheComponentsThatReArmThenChains) {
    // The entry that cannot be re-armed stands between two for the same creature. The second tag
    // must still arrive, so one bad entry may not end the loop.
    Graph g({node("rearm", "ActionResetTargetAction",
                  {{"componentTag",
                    {{{"component", ref("dog")}, {"tag", "bark"}},
                     {{"component", ref("rock")}, {"tag", "ignored"}},
                     {{"component", ref("dog")}, {"tag", "dig"}}}},
                   {"nextAction", refs({"after"})}}),
             node("dog", "TestCreature"), node("rock", "TestTargetChanger"), junction("after")});
    g.at("rearm").action();
    // Both tags reach one component, in list order, and neither replaces the other.
    EXPECT_EQ(g.at<TestCreature>("dog").calls, (Calls{"sendTag bark", "sendTag dig"}));
    // The index in the message counts from zero, so 1 means the middle entry.
    EXPECT_TRUE(g.world.log.containsPart("componentTag[1].component is not set or its object has no ResetActionTAG"));
    EXPECT_EQ(g.runs("after"), 1);
}

} // namespace
} // namespace qmr::test
