// Checks on state: counts inside, active and enabled flags, parents, the current player, catches
// handed on, named values and saved flags.
#include "ActionProbes.h"

#include "actions/ActionCheck.h"
#include "frame/GameManager.h"
#include "save/SaveStore.h"

namespace qmr::test {
namespace {

// ---- ActionCheckCount ----

TEST(ActionCheckCount, TheFirstInAndTheLastOutRunTheirActions) {
    // The referenced actions are junctions, and a junction leaves a line in the log when it runs,
    // so trace() gives both what ran and in which order.
    World world;
    world.load(graph({nodeObject("count", "ActionCheckCount",
                                 {{"enterAction", ref("enter")}, {"exitAction", ref("exit")}, {"nextAction", next({"next"})}}),
                      junction("enter"), junction("exit"), junction("next")}));
    ActionCheckCount& count = world.get<ActionCheckCount>("count");
    engine::GameObject& object = world.object("count");
    // action() counts one in, just as plusCount does. Here the count goes from 0 to 1, which runs
    // enter and then next; the message after it goes from 1 to 2, which chains next again but
    // leaves enter alone.
    count.action();
    object.sendMessage("plusCount");
    EXPECT_EQ(trace(world), (std::vector<std::string>{"enter", "next", "next"}));
    // Clearing the log restarts the trace but not the node: the count is still 2 here.
    world.log.clear();
    object.sendMessage("minusCount");
    EXPECT_TRUE(trace(world).empty());
    // The message before this one took the count from 2 to 1 and ran nothing. This one reaches 0,
    // and that is what runs exit.
    object.sendMessage("minusCount");
    EXPECT_EQ(trace(world), (std::vector<std::string>{"exit"})) << "minusCount never chains";
    world.log.clear();
    // At 0 a further minusCount is refused: it logs one line, leaves the count at 0 and does not
    // run exit a second time. Were the count to drop to -1, the next arrival would bring it to 0
    // instead of 1.
    count.minusCount();
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"0보다 작으면 안됩니다"}));
    EXPECT_EQ(count.inCount, 0);
    count.action();
    // runsOf counts in the log, which was cleared before the refused minusCount, so the enter from
    // the start of the test is not included and 1 means it ran again just now.
    EXPECT_EQ(runsOf(world, "enter"), 1) << "from 0 again the next one in is the first";
}

// ---- ActionCheckEnable ----

TEST(ActionCheckEnable, RunsEveryActiveTestThenEveryEnabledTestThenChains) {
    // One row drives both lists: targetActive sets the object's active flag as well as the
    // component's enabled flag, and ran is the action expected from each list. A test passes when
    // the state equals checkBool, so false against false gives "true" and true against false gives
    // "false".
    struct Case {
        const char* name;
        bool targetActive;
        bool checkBool;
        bool withTrue;
        bool withTarget;
        const char* ran;
    };
    // In the last two rows targetActive equals checkBool, yet the false action is expected:
    // passing also takes a trueAction to run and a target to read.
    const Case cases[] = {
        {"an inactive object with checkBool false runs the true action", false, false, true, true, "true"},
        {"an active object with checkBool true runs the true action", true, true, true, true, "true"},
        {"a different state runs the false action", true, false, true, true, "false"},
        {"without a true action the false action runs", false, false, false, true, "false"},
        {"a missing target runs the false action", true, true, true, false, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // falseAction is set in every row, while trueAction and target are left out of the JSON
        // when the row asks for that, so the node loads with those fields unset.
        Json set = {{"checkBool", c.checkBool}, {"falseAction", ref("false")}};
        if (c.withTrue) set["trueAction"] = ref("true");
        if (c.withTarget) set["target"] = ref("thing");
        // The copy is made after the optional fields are filled in, so both sets share them and
        // differ in the target alone: the active list refers to an object, the enable list to a
        // component on it.
        Json enableSet = set;
        if (c.withTarget) enableSet["target"] = {{"ref", "thing"}, {"component", "TestStamp"}};
        Json thing = nodeObject("thing", "TestStamp");
        world.load(graph({thing, nodeObject("check", "ActionCheckEnable",
                                            {{"activeCheckList", {set}}, {"enableCheckList", {enableSet}},
                                             {"nextAction", next({"next"})}}),
                          junction("true"), junction("false"), junction("next")}));
        // The flags are changed after loading and before action(), because the check reads the
        // state at the moment it runs.
        world.object("thing").setActive(c.targetActive);
        world.get<TestStamp>("thing").setEnabled(c.targetActive);
        world.get<ActionCheckEnable>("check").action();
        // The same name is expected twice, first from the active list and then from the enable
        // list. next follows whatever the two tests gave, so a failed test does not stop the chain
        // here.
        EXPECT_EQ(trace(world), (std::vector<std::string>{c.ran, c.ran, "next"}));
        // The log line about the missing target has to appear in the row without one and stay away
        // in the others, so both directions are checked.
        EXPECT_EQ(world.log.containsPart("has no target"), !c.withTarget);
    }
}

TEST(ActionCheckEnable, TheActiveTestReadsTheHierarchy) {
    World world;
    Json child = nodeObject("child", "TestStamp");
    Json parent = {{"id", "parent"}, {"name", "parent"}, {"children", {child}}};
    // checkBool false asks for an inactive target. Reading the child's own flag would give true,
    // which differs from false and would run the false action.
    Json set = {{"target", ref("child")}, {"checkBool", false}, {"trueAction", ref("true")}, {"falseAction", ref("false")}};
    world.load(graph({parent, nodeObject("check", "ActionCheckEnable", {{"activeCheckList", Json::array({set})}}),
                      junction("true"), junction("false")}));
    // Switching off the parent leaves the child's own flag on, which is the one arrangement where
    // the two ways of reading the state disagree.
    world.object("parent").setActive(false);
    world.get<ActionCheckEnable>("check").action();
    EXPECT_EQ(trace(world), (std::vector<std::string>{"true"})) << "active itself, inactive in the hierarchy";
}

// ---- ActionCheckParent and ActionCheckPlayer ----

/// A stage with a manager, the player "p1" under "stand" with a head bone, a second player "p2"
/// under "other", a box with an item and a loose thing.
std::vector<Json> stage(bool withManager = true) {
    // The nesting matters to the parent checks: hat is a child of head, and head and pocket are
    // children of p1. Slot 3 of bodyTran points to head, and the case with IK "Head" relies on
    // that slot.
    Json head = {{"id", "head"}, {"name", "head"}, {"children", {{{"id", "hat"}, {"name", "hat"}}}}};
    Json p1 = {{"id", "p1"}, {"name", "p1"}, {"tag", "PLAYER"},
               {"components", {component("PlayerCtrl", {{"bodyTran", {nullptr, nullptr, nullptr, ref("head"), nullptr}}})}},
               {"children", {head, {{"id", "pocket"}, {"name", "pocket"}}}}};
    // p2 has a PlayerCtrl but no PLAYER tag, and the tests expect p1 to be the current player
    // until changePlayer is called.
    Json p2 = {{"id", "p2"}, {"name", "p2"}, {"components", {component("PlayerCtrl")}}};
    std::vector<Json> objects = {
        {{"id", "stand"}, {"name", "stand"}, {"children", {p1}}},
        {{"id", "other"}, {"name", "other"}, {"children", {p2}}},
        {{"id", "box"}, {"name", "box"}, {"children", {{{"id", "item"}, {"name", "item"}}}}},
        {{"id", "loose"}, {"name", "loose"}},
        junction("true"), junction("false"), junction("next")};
    // Without the manager there is no current player, even though both PlayerCtrl objects are
    // still in the stage.
    if (withManager) objects.push_back(nodeObject("gm", "GameManager"));
    return objects;
}

TEST(ActionCheckParent, ChainsWhenTheTargetSitsUnderTheParent) {
    // fields holds just what a row sets on the node; a transform left out is the case under test,
    // not an oversight in the row. ran is the whole trace of one action(), so {"false"} also says
    // that next did not run.
    struct Case {
        const char* name;
        Json fields;
        bool withManager;
        std::vector<std::string> ran;
    };
    // Passing takes a direct child. pocket sits under p1, which sits under stand, so stand as the
    // parent fails, while leaving the parent out puts p1 there and passes. In the isPlayerIK row
    // parentTran names box, but head takes its place, and hat is a child of head.
    const Case cases[] = {
        {"a child of the parent passes", {{"parentTran", ref("box")}, {"targetTran", ref("item")}}, true, {"next"}},
        {"a transform elsewhere fails", {{"parentTran", ref("box")}, {"targetTran", ref("loose")}}, true, {"false"}},
        {"a grandchild is not a child", {{"parentTran", ref("stand")}, {"targetTran", ref("pocket")}}, true, {"false"}},
        {"no parent means the player", {{"targetTran", ref("pocket")}}, true, {"next"}},
        {"no target means the player", {{"parentTran", ref("stand")}}, true, {"next"}},
        {"isPlayerIK makes the player's body part the parent",
         {{"isPlayerIK", true}, {"IK", "Head"}, {"parentTran", ref("box")}, {"targetTran", ref("hat")}}, true, {"next"}},
        {"no target and no player fails without chaining", {{"parentTran", ref("box")}}, false, {"false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // The rows are const, so the fields are copied before the two actions shared by all rows
        // are added.
        Json fields = c.fields;
        fields["falseAction"] = ref("false");
        fields["nextAction"] = next({"next"});
        std::vector<Json> objects = stage(c.withManager);
        objects.push_back(nodeObject("check", "ActionCheckParent", fields));
        world.load(graph(objects));
        world.get<ActionCheckParent>("check").action();
        EXPECT_EQ(trace(world), c.ran);
    }
}

TEST(ActionCheckParent, ATargetTakenFromThePlayerFollowsACharacterSwitch) {
    World world;
    std::vector<Json> objects = stage();
    // targetTran is left out on purpose: the check has to fill it from the current player, and
    // that is what makes it follow the switch.
    objects.push_back(nodeObject("check", "ActionCheckParent",
                                 {{"parentTran", ref("stand")}, {"falseAction", ref("false")}, {"nextAction", next({"next"})}}));
    world.load(graph(objects));
    ActionCheckParent& check = world.get<ActionCheckParent>("check");
    check.action();
    // isTargetPlayer records that the target came from the player. Without such a mark the filled
    // targetTran would look like one set in the scene, and the second run would go on testing p1.
    EXPECT_TRUE(check.isTargetPlayer);
    // p2 sits under "other", not under "stand", so the same check that passed for p1 has to fail
    // after the switch.
    GameManager::instens->changePlayer(world.object("p2").getComponent<PlayerCtrl>(), false, false, false);
    check.action();
    // The second action() replaced the stored target with p2's transform before testing it; the
    // trace then shows the pass for p1 followed by the failure for p2.
    EXPECT_EQ(check.targetTran.get(), &world.object("p2").transform());
    EXPECT_EQ(trace(world), (std::vector<std::string>{"next", "false"}));
}

TEST(ActionCheckPlayer, RunsItsTrueActionForTheCurrentPlayer) {
    // Unlike ActionCheckParent, this check chains after its false action too, so the second and
    // third rows end in next. The row with nothing to check stops after the false action.
    struct Case {
        const char* name;
        Json checkPlayer;
        bool withTrue;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"the current player runs the true action and chains", ref("p1"), true, {"true", "next"}},
        {"another transform runs the false action and chains", ref("p2"), true, {"false", "next"}},
        {"without a true action the false action runs", ref("p1"), false, {"false", "next"}},
        {"no transform to check fails without chaining", nullptr, true, {"false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // A null checkPlayer is written as JSON null, so the field is present in the graph but
        // refers to nothing.
        Json fields = {{"checkPlayer", c.checkPlayer}, {"falseAction", ref("false")}, {"nextAction", next({"next"})}};
        if (c.withTrue) fields["trueAction"] = ref("true");
        std::vector<Json> objects = stage();
        objects.push_back(nodeObject("check", "ActionCheckPlayer", fields));
        world.load(graph(objects));
        world.get<ActionCheckPlayer>("check").action();
        EXPECT_EQ(trace(world), c.ran);
    }
}

TEST(ActionCheckPlayer, NoPlayerIsAFailedTest) {
    World world;
    // The stage is built without a manager, so checkPlayer is set but there is nobody to compare
    // it with. p2 has a PlayerCtrl of its own, and that alone does not make it the current player.
    std::vector<Json> objects = stage(false);
    objects.push_back(nodeObject("check", "ActionCheckPlayer",
                                 {{"checkPlayer", ref("p2")}, {"trueAction", ref("true")}, {"falseAction", ref("false")},
                                  {"nextAction", next({"next"})}}));
    world.load(graph(objects));
    world.get<ActionCheckPlayer>("check").action();
    // This ends like the row without a transform to check: the false action runs and next does
    // not, and the log says why.
    EXPECT_EQ(trace(world), (std::vector<std::string>{"false"}));
    EXPECT_TRUE(world.log.contains("check: the player check has no current player; its test fails"));
}

// ---- ActionCheckTrap ----

TEST(ActionCheckTrap, CatchesEveryTargetThatHasAReceiver) {
    World world;
    // The targets mix two catchers with an object that has no TestCatcher and an empty entry
    // between them. c2 comes last, so it is caught only if the loop skips those two rather than
    // stopping at them.
    world.load(graph({nodeObject("c1", "TestCatcher"), nodeObject("c2", "TestCatcher"), {{"id", "plain"}, {"name", "plain"}},
                      nodeObject("trap", "ActionCheckTrap",
                                 {{"targets", next({"c1", "plain", "", "c2"})}, {"nextAction", next({"next"})}}),
                      nodeObject("fire", "ActionCheckTrap", {{"tagTrap", "Fire"}}), junction("next")}));
    world.get<ActionCheckTrap>("trap").action();
    // The catches are logged in list order and before the chained action. The number in each line
    // depends on the trap: 1 for this one, which sets no tagTrap, and 5 for the one tagged "Fire"
    // below.
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"caught c1 1 none", "caught c2 1 none", "액션 발동 : next"}));

    world.log.clear();
    // The targets are handed over through TriggerSendInTarget, the type that offers setInTarget,
    // while action() is called on the ActionCheckTrap itself.
    TriggerSendInTarget& fire = world.get<ActionCheckTrap>("fire");
    // Handing over a single transform adds to the targets. c2 goes in before c1, so the expected
    // log shows that the order of arrival is kept and that the second call did not displace the
    // first.
    fire.setInTarget(&world.object("c2").transform());
    fire.setInTarget(&world.object("c1").transform());
    world.get<ActionCheckTrap>("fire").action();
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"caught c2 5 none", "caught c1 5 none"}));

    world.log.clear();
    fire.setInTarget(std::vector<engine::Ref<engine::Transform>>{&world.object("c1").transform()});
    world.get<ActionCheckTrap>("fire").action();
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"caught c1 5 none"})) << "a list replaces the targets";
}

// ---- ActionCheckValue and ActionChangeValueCheker ----

Json value(const std::string& name, bool v, const std::string& action = "", bool isEnable = true, bool isMany = true) {
    // An empty action name leaves the field out instead of writing a reference to an object with
    // no name. The defaults give an entry that is enabled and may run again and again.
    Json j = {{"name", name}, {"value", v}, {"isEnable", isEnable}, {"isMany", isMany}};
    if (!action.empty()) j["action"] = ref(action);
    return j;
}

TEST(ActionCheckValue, ChainsOnlyWhenEveryValueIsTrue) {
    // ran holds one trace per run, and the number of traces decides how often action() is called.
    // The isMany row needs two: {"e0", "next"} and then {"next"}, since the spent entry is skipped
    // but its true value still lets the check chain.
    struct Case {
        const char* name;
        Json tags;
        std::vector<std::vector<std::string>> ran;  // per run
    };
    using R = std::vector<std::vector<std::string>>;
    const Case cases[] = {
        {"a false value runs falseAction after the true ones before it", {value("a", true, "e0"), value("b", false, "e1")},
         R{{"e0", "false"}}},
        {"all true runs the entries and chains", {value("a", true, "e0"), value("b", true, "e1")}, R{{"e0", "e1", "next"}}},
        {"an entry without isMany runs once", {value("a", true, "e0", true, false)}, R{{"e0", "next"}, {"next"}}},
        {"a disabled entry runs nothing", {value("a", true, "e0", false)}, R{{"next"}}},
        {"no values chains", Json::array(), R{{"next"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({nodeObject("check", "ActionCheckValue",
                                     {{"tags", c.tags}, {"falseAction", ref("false")}, {"nextAction", next({"next"})}}),
                          junction("e0"), junction("e1"), junction("false"), junction("next")}));
        R ran;
        // All runs use the same node, so what it remembers about an entry that already ran carries
        // over. The log is cleared before each run to keep the traces apart.
        for (size_t i = 0; i < c.ran.size(); ++i) {
            world.log.clear();
            world.get<ActionCheckValue>("check").action();
            ran.push_back(trace(world));
        }
        EXPECT_EQ(ran, c.ran);
    }
}

TEST(ActionCheckValue, ChangeValueTagSetsTheFirstValueOfThatName) {
    World world;
    world.load(graph({nodeObject("check", "ActionCheckValue",
                                 {{"tags", {value("door", false), value("door", false)}}, {"falseAction", ref("false")},
                                  {"nextAction", next({"next"})}}),
                      junction("false"), junction("next")}));
    ActionCheckValue& check = world.get<ActionCheckValue>("check");
    // Two entries share the name "door", and just the first is written. The last argument decides
    // whether the check runs after the write.
    check.changeValueTag("door", true, false);
    EXPECT_TRUE(check.tags[0].value);
    EXPECT_FALSE(check.tags[1].value);
    EXPECT_TRUE(trace(world).empty()) << "without startAction nothing runs";
    check.changeValueTag("door", true, true);
    // The check runs the false action although the first door is true, because the second one
    // still holds false.
    EXPECT_EQ(trace(world), (std::vector<std::string>{"false"}));
    world.log.clear();
    // An unknown name is logged and nothing else happens: the check does not run, even though the
    // last argument asks for it.
    check.changeValueTag("window", true, true);
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"해당하는 태그가 없습니다.window"}));
}

TEST(ActionChangeValueCheker, WritesEveryValueAndRunsTheChecksAsked) {
    World world;
    // In these entries isEnable decides whether the check runs after the write: false for a, true
    // for b. The second changer has no checker, so its value has nowhere to go.
    Json changers = {{{"checker", ref("check")},
                      {"changeTag", {value("a", true, "", false), value("b", true, "", true)}}},
                     {{"changeTag", {value("a", false)}}}};
    // The check chains to "pass" and the writer to "next", so the trace tells apart which of the
    // two nodes ran on.
    world.load(graph({nodeObject("check", "ActionCheckValue",
                                 {{"tags", {value("a", false), value("b", false)}}, {"falseAction", ref("false")},
                                  {"nextAction", next({"pass"})}}),
                      nodeObject("writer", "ActionChangeValueCheker", {{"changerList", changers}, {"nextAction", next({"next"})}}),
                      nodeObject("empty", "ActionChangeValueCheker", {{"nextAction", next({"next"})}}), junction("false"),
                      junction("pass"), junction("next")}));
    world.get<ActionChangeValueCheker>("writer").action();
    // Had writing a also run the check, b would still be false at that point and the trace would
    // begin with "false". The changer without a checker is logged and does not keep the writer
    // from chaining.
    EXPECT_EQ(trace(world), (std::vector<std::string>{"pass", "next"})) << "a was written quietly, b then ran the check";
    EXPECT_TRUE(world.log.contains("writer: a value changer has no check to write to"));
    world.log.clear();
    world.get<ActionChangeValueCheker>("empty").action();
    // A writer without any changers logs that and still chains.
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"실행할 벨류 체인저가없습니다", "액션 발동 : next"}));
}

// ---- ActionEaseSaveCheck ----

TEST(ActionEaseSaveCheck, RemembersInTheSaveStoreWhetherItsOutcomeWasReached) {
    struct Case {
        const char* name;
        bool checkBool;
        bool changeValue;
        int savedBefore;  // -1 none, 0 false, 1 true, 2 an int
        std::vector<std::vector<std::string>> ran;
        bool savedAfter;
    };
    using R = std::vector<std::vector<std::string>>;
    // The flag is reached when the saved bool equals checkBool. In the first row nothing is saved,
    // so the flag starts as false and fails against true; changeValue then writes true and the
    // second run passes. Without changeValue the flag stays at the opposite of checkBool, and each
    // run fails again.
    const Case cases[] = {
        {"with changeValue a fresh flag fails once, then passes", true, true, -1, R{{"false"}, {"next"}}, true},
        {"without changeValue a fresh flag fails every time", true, false, -1, R{{"false"}, {"false"}}, false},
        {"a fresh flag is saved as the opposite of checkBool", false, false, -1, R{{"false"}}, true},
        {"a flag saved earlier passes at once", true, false, 1, R{{"next"}, {"next"}}, true},
        {"changeValue writes checkBool even when it passes", false, true, 0, R{{"next"}}, false},
        {"a saved value of another kind reads as not reached", true, true, 2, R{{"false"}, {"next"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        engine::SaveStore& store = engine::SaveStore::current();
        // The key is the text before the tag followed by the tag "isGate". The node sets no
        // parentTag here, so this is also the check on its default.
        const std::string key = "saveData?tag=isGate";
        // -1 matches neither condition and leaves the key unsaved. The flag has to be in the store
        // before action() runs, because the node looks it up there.
        if (c.savedBefore == 0 || c.savedBefore == 1) store.save(key, c.savedBefore == 1);
        // An int under the same key cannot be read as a bool. The node has to treat that as a
        // failed test and replace it, so the second run can pass.
        if (c.savedBefore == 2) store.save(key, int32_t{7});
        world.load(graph({nodeObject("check", "ActionEaseSaveCheck",
                                     {{"tag", "isGate"}, {"checkBool", c.checkBool}, {"changeValue", c.changeValue},
                                      {"falseAction", ref("false")}, {"nextAction", next({"next"})}}),
                          junction("false"), junction("next")}));
        R ran;
        for (size_t i = 0; i < c.ran.size(); ++i) {
            world.log.clear();
            world.get<ActionEaseSaveCheck>("check").action();
            ran.push_back(trace(world));
        }
        EXPECT_EQ(ran, c.ran);
        engine::SaveStore later;  // a later run of the game reads the same folder
        later.setFolder(world.saves.path);
        // Comparing optionals tells a saved false from a key that is not there: an empty optional
        // is not equal to one holding false.
        EXPECT_EQ(later.load<bool>(key), std::optional<bool>(c.savedAfter));
    }
}

TEST(ActionEaseSaveCheck, TheParentTagNamesTheSaveFile) {
    World world;
    world.load(graph({nodeObject("check", "ActionEaseSaveCheck",
                                 {{"parentTag", "stageFlags?tag="}, {"tag", "bell"}, {"checkBool", true}, {"changeValue", true}}),
                      junction("false")}));
    // One run is enough: the fresh flag fails against checkBool true, and changeValue then saves
    // true. The node has no falseAction, which does not keep it from saving.
    world.get<ActionEaseSaveCheck>("check").action();
    EXPECT_EQ(engine::SaveStore::current().load<bool>("stageFlags?tag=bell"), std::optional<bool>(true));
    // With a parentTag set, nothing may be written under the default key, or nodes that share a
    // tag but not a parentTag would see each other's flags.
    EXPECT_FALSE(engine::SaveStore::current().exists("saveData?tag=bell"));
}

} // namespace
} // namespace qmr::test
