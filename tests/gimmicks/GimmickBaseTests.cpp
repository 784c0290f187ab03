// The gimmick and selectable-object bases, through the small recording kinds of tests/support.
#include "gimmicks/GimmickScene.h"
#include "support/GimmickKinds.h"

#include "gimmicks/StoryManagerBase.h"
#include "player/PlayerCtrl.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace qmr::test {
namespace {

using namespace gimmick;

/// A gimmick with a relay whose phases run recording actions, a child trigger, and a player.
struct GimmickStage {
    World world;
    // Five of the relay's phases are wired, each to its own recording action, so a test can see
    // which phase ran. Without withTrigger the gimmick has no child to find as its trigger. The
    // walk object is not linked to the gimmick here; tests use it to hold a second gimmick.
    explicit GimmickStage(Json gimmickFields = Json::object(), bool withTrigger = true) {
        Json relay = comp("StoryManagerBase", {{"eventActionSet",
                                                {{"gimmickSelectOn", ref("selectOn")},
                                                 {"gimmickSelectOff", ref("selectOff")},
                                                 {"gimmickLookOn", ref("lookOn")},
                                                 {"gimmickReady", ref("ready")},
                                                 {"gimmickEnd", ref("end")}}}});
        // Starts as an array because a default Json is null; with no trigger to add, "children" is
        // then still an empty list.
        Json children = Json::array();
        if (withTrigger) children.push_back(obj("spot", {comp("TestTrigger")}));
        world.load(scene({obj("gimmick", {comp("TestGimmick", gimmickFields), relay}, {{"children", children}}),
                          obj("selectOn", {comp("TestAction")}), obj("selectOff", {comp("TestAction")}),
                          obj("lookOn", {comp("TestAction")}), obj("ready", {comp("TestAction")}),
                          obj("end", {comp("TestAction")}), obj("walk", {comp("TestMoving")}),
                          obj("hero", {comp("PlayerCtrl")}, {{"tag", "PLAYER"}})}));
    }
    TestGimmick& gimmick() { return world.get<TestGimmick>("gimmick"); }
    // Returns the action's live list, not a copy, so each use shows whatever has been recorded up
    // to that point.
    Calls& ran(const char* action) { return world.get<TestAction>(action).calls; }
    PlayerCtrl& hero() { return world.get<PlayerCtrl>("hero"); }
};

// The inactive trigger is listed first. A search that took the first child without looking at its
// active state would pick offSpot instead of onSpot. The plain gimmick shows that having neither a
// relay nor a trigger leaves both links empty.
TEST(EventObjectCreation, TakesTheRelayAndTheFirstActiveChildTrigger) {
    World world;
    Json off = obj("offSpot", {comp("TestTrigger")}, {{"active", false}});
    Json on = obj("onSpot", {comp("TestTrigger")});
    world.load(scene({obj("gimmick", {comp("TestGimmick"), comp("StoryManagerBase")}, {{"children", {off, on}}}),
                      obj("plain", {comp("TestGimmick")})}));
    TestGimmick& g = world.get<TestGimmick>("gimmick");
    EXPECT_EQ(g.storyManager.get(), &world.get<StoryManagerBase>("gimmick"));
    EXPECT_EQ(g.trigger.get(), &world.get<TestTrigger>("onSpot"));
    TestGimmick& plain = world.get<TestGimmick>("plain");
    EXPECT_FALSE(plain.trigger);
    EXPECT_FALSE(plain.storyManager);
}

// The spot is active and would be found otherwise, so an empty trigger here shows that a mover set
// in the scene data stops the search.
TEST(EventObjectCreation, AGimmickWithAMoverLooksForNoTrigger) {
    World world;
    world.load(scene({obj("gimmick", {comp("TestGimmick", {{"mover", ref("walk")}})}, {{"children", {obj("spot", {comp("TestTrigger")})}}}),
                      obj("walk", {comp("TestMoving")})}));
    EXPECT_FALSE(world.get<TestGimmick>("gimmick").trigger);
}

// With a child trigger and no mover of its own, the gimmick gets a walk component on its own
// object while it is being created. That walk leads to the trigger's transform and reports back
// through eventObj. outlineParent is filled only if the gimmick lists outline renderers, so it is
// the one field that differs between the two rounds.
TEST(EventObjectCreation, AGimmickWithATriggerAddsItsWalkToIt) {
    for (bool glows : {false, true}) {
        SCOPED_TRACE(glows ? "with outline renderers" : "without outline renderers");
        World world;
        Json fields = Json::object();
        if (glows) fields["outLineRenderer"] = {ref("lid")};
        world.load(scene({obj("gimmick", {comp("TestGimmick", fields)},
                              {{"children", {obj("spot", {comp("TestTrigger")}), obj("lid", {comp("Renderer")})}}})}));
        TestGimmick& g = world.get<TestGimmick>("gimmick");
        ActionMoving* walk = g.mover.get();
        // The walk is dereferenced by the checks below, so a missing one must end the test here.
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(walk, world.object("gimmick").getComponent<ActionMoving>()) << "on the gimmick's own object";
        EXPECT_EQ(walk->targetTran.get(), &world.object("spot").transform());
        EXPECT_TRUE(walk->arriveCheck);
        EXPECT_TRUE(walk->isEnforcemen);
        EXPECT_FALSE(walk->speedDelay);
        EXPECT_EQ(walk->eventObj.get(), &g);
        EXPECT_EQ(walk->outlineParent.get(), glows ? &g : nullptr);
    }
}

// The hero stands at (3, 0, 3) and the pivot at the origin. The direction between them, divided by
// its length √18, is (0.707, 0, 0.707), and √0.5 is that same 0.707.
TEST(EventObjectTap, TurnsThePivotToThePlayerTakesThePlayerAndStartsTheWalk) {
    World world;
    world.load(scene({obj("gimmick", {comp("TestGimmick", {{"ik_Pivot", ref("pivot")}, {"mover", ref("walk")}})}),
                      obj("pivot", {}, {{"transform", {{"position", {0, 0, 0}}}}}),
                      obj("walk", {comp("TestMoving")}),
                      obj("hero", {comp("PlayerCtrl")}, {{"tag", "PLAYER"}, {"transform", {{"position", {3, 0, 3}}}}}),
                      obj("stranger", {comp("PlayerCtrl")})}));
    TestGimmick& g = world.get<TestGimmick>("gimmick");
    // The stranger has to go first: once the hero has been taken, a filled playerCtrl would say
    // nothing about whether the stranger was refused. The stranger does have a PlayerCtrl, so it
    // is the missing tag that keeps it out.
    g.movePointClick(&world.object("stranger").transform());
    EXPECT_FALSE(g.playerCtrl) << "only a transform tagged PLAYER gives the gimmick its player";
    g.movePointClick(&world.object("hero").transform());
    EXPECT_EQ(g.playerCtrl.get(), &world.get<PlayerCtrl>("hero"));
    engine::Vector3 forward = world.object("pivot").transform().forward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
    // Two entries, one for each tap. The walk starts for the stranger as well; the tag decides
    // only who becomes the gimmick's player.
    EXPECT_EQ(world.get<TestMoving>("walk").calls, (Calls{"action", "action"}));
}

// Arriving twice runs the kind's own step twice, but the relay's select-on only once, because the
// first arrival leaves gimmickSelect set and the second finds the selection already open.
TEST(EventObjectArrival, RunsTheKindsStepAndOpensTheSelectionOnce) {
    GimmickStage s;
    // No tap is made in this test, so the player is put in by hand.
    s.gimmick().playerCtrl = &s.hero();
    s.gimmick().eventTriggerSettingON();
    s.gimmick().eventTriggerSettingON();
    EXPECT_TRUE(logged(s.world, "플레이어가 기믹 제단을 사용하기 시작"));
    EXPECT_EQ(s.gimmick().calls, (Calls{"eventTriggerAction", "eventTriggerAction"}));
    EXPECT_TRUE(s.gimmick().gimmickSelect);
    EXPECT_EQ(s.ran("selectOn"), Calls{"action"});
}

// Each focusOut() closes the trigger and makes the kind let go, whether or not a selection is
// open. Select-off needs an open selection, which the first call closes, so the second call adds
// nothing to that list.
TEST(EventObjectRelease, FocusOutClosesTheTriggerThenTheKindLetsGoThenTheSelectionCloses) {
    GimmickStage s;
    s.gimmick().eventTriggerSettingON();
    s.gimmick().focusOut();
    s.gimmick().focusOut();
    EXPECT_EQ(s.world.get<TestTrigger>("spot").calls, (Calls{"closeTrigger", "closeTrigger"}));
    // The leading eventTriggerAction comes from the arrival. After it each release adds a pair in
    // a fixed order, resetPlayerIK and then resetGimmic.
    EXPECT_EQ(s.gimmick().calls, (Calls{"eventTriggerAction", "resetPlayerIK", "resetGimmic", "resetPlayerIK", "resetGimmic"}));
    EXPECT_EQ(s.ran("selectOff"), Calls{"action"}) << "one select-off per open selection";
}

// Cancelling closes the selection without running select-off, and the focusOut() that follows
// finds nothing open to close. The flag given to selectCancle() decides whether the relay's
// actions are reset too.
TEST(EventObjectRelease, ACancelledSelectionGetsNoSelectOffAndResetsTheRelayOnlyWhenAsked) {
    GimmickStage s;
    s.gimmick().eventTriggerSettingON();
    s.gimmick().selectCancle(false);
    s.gimmick().focusOut();
    EXPECT_TRUE(s.ran("selectOff").empty());
    // The last entry is still the "action" from the arrival, so neither the plain cancel nor the
    // focus-out has reset the relay. Only the cancel with true, further down, appends "reset".
    EXPECT_TRUE(s.ran("selectOn").back() == "action");
    s.gimmick().selectCancle(true);
    EXPECT_EQ(s.ran("selectOn").back(), "reset");
    EXPECT_EQ(s.gimmick().calls.back(), "selectCancleChild");
}

// Two settings steer the end of use. nextGimmickEndAction passes the end hook on to the next
// gimmick in place of our own, so with that flag and no next gimmick neither hook runs. endAnswer
// is what the kind's hook gives back, and a true answer calls for the player's lock to be
// released. The relay's end phase runs in all five rows.
TEST(EventObjectUse, EndOfUse) {
    struct Case {
        const char* name;
        bool endAnswer, nextGimmickEndAction, withNext, withPlayer;
        Calls gimmickCalls, nextCalls;
        // Expected only where the hook answers true and there is no player to release. The first
        // row answers false and stays silent.
        bool lockLog;
    };
    const Case cases[] = {
        {"the kind's end hook, no lock to release", false, false, false, true, {"endGimmickActionChild"}, {}, false},
        {"released, with a player", true, false, false, true, {"endGimmickActionChild"}, {}, false},
        {"released, without a player: logged", true, false, false, false, {"endGimmickActionChild"}, {}, true},
        {"handed to the next gimmick's end hook", true, true, true, true, {}, {"endGimmickActionChild"}, false},
        {"handed on without a next gimmick: only our end", true, true, false, true, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GimmickStage s({{"endAnswer", c.endAnswer}, {"nextGimmickEndAction", c.nextGimmickEndAction}});
        TestGimmick& g = s.gimmick();
        if (c.withPlayer) g.playerCtrl = &s.hero();
        TestGimmick* next = nullptr;
        if (c.withNext) {
            // Added after the scene is loaded, so it keeps its default settings. The walk object
            // serves as host because it holds no gimmick yet.
            next = &s.world.object("walk").addComponent<TestGimmick>();
            g.nextGimmick = next;
        }
        g.endGimmicAction();
        EXPECT_EQ(g.calls, c.gimmickCalls);
        // Rows without a next gimmick have no second list to compare.
        if (next) {
            EXPECT_EQ(next->calls, c.nextCalls);
        }
        EXPECT_EQ(s.ran("end"), Calls{"action"}) << "the relay's end always runs";
        // Compared with the flag rather than just expected, so the rows that must not write this
        // line are checked as well.
        EXPECT_EQ(logged(s.world, "카메라 회전 이후 플레이어의 잠금을 해제해야하는데 플레이어가 없어 이거 확인 꼭 해봐"), c.lockLog);
    }
}

// The kind's hook is told which gimmick is meant, and the recorded entry ends in "walk" because
// that is the object carrying it. The relay phases that run belong to the gimmick being called,
// not to the one handed in.
TEST(EventObjectUse, HandOverTellsTheKindThenTheRelayAndLookOnDoesTheSame) {
    GimmickStage s;
    TestGimmick& first = s.world.object("walk").addComponent<TestGimmick>();
    s.gimmick().nextGimmickReady(&first);
    s.gimmick().lookOn();
    EXPECT_EQ(s.gimmick().calls, (Calls{"nextGimmickReadyChild walk", "lookOnChild"}));
    EXPECT_EQ(s.ran("ready"), Calls{"action"});
    EXPECT_EQ(s.ran("lookOn"), Calls{"action"});
}

// Three gimmicks ask for the same player: the holder, the one it names as next, and an unrelated
// one. The first two get it, the last gets null and a log line.
TEST(EventObjectPlayers, ThePlayerGoesOnlyToTheGimmickAndItsNextGimmick) {
    GimmickStage s;
    TestGimmick& g = s.gimmick();
    TestGimmick& next = s.world.object("walk").addComponent<TestGimmick>();
    TestGimmick& other = s.world.object("end").addComponent<TestGimmick>();
    g.playerCtrl = &s.hero();
    g.nextGimmick = &next;
    EXPECT_EQ(g.getPlayerCtrl(&g), &s.hero());
    EXPECT_EQ(g.getPlayerCtrl(&next), &s.hero());
    EXPECT_EQ(g.getPlayerCtrl(&other), nullptr);
    EXPECT_TRUE(logged(s.world, "없어요 없다고 본인도 아니고 대리인도 아니잖아 도장있어도 안돼 돌아가"));
}

// g and next name each other, so following the links leads back to the start. The search has to
// stop when it comes round without a player, or the first call here would never return. Once next
// holds the hero, asking g finds it one link further on.
TEST(EventObjectPlayers, PlayerTransformFollowsNextGimmickLinksAndEndsOnACycle) {
    GimmickStage s;
    TestGimmick& g = s.gimmick();
    TestGimmick& next = s.world.object("walk").addComponent<TestGimmick>();
    g.nextGimmick = &next;
    next.nextGimmick = &g;
    EXPECT_EQ(g.getPlayerTrans(&g.transform()), nullptr) << "a cycle without a player gives none";
    next.playerCtrl = &s.hero();
    EXPECT_EQ(g.getPlayerTrans(&g.transform()), &s.hero().transform());
    // next is refused here although it is linked from g. Unlike getPlayerCtrl(), this getter
    // answers only when given the gimmick's own transform.
    EXPECT_EQ(g.getPlayerTrans(&next.transform()), nullptr);
    EXPECT_TRUE(logged(s.world, "해당 이벤트 기믹에서 요청한것이 아님"));
}

// The same press goes to a plain gimmick and to a rotating box. The plain one gives the state back
// unchanged in each row; the box turns Idle into RotateBox for A and B and leaves the other states
// alone. B in Idle has a side effect as well: it ends the watched walk.
TEST(EventObjectPad, ButtonsAnswerTheStateTheyWereGiven) {
    struct Case {
        const char* name;
        BtnType btn;
        JoyState now;
        JoyState plain, rotateBox;
        bool stopsWalk;
    };
    const Case cases[] = {
        {"A in Idle", BtnType::A, JoyState::Idle, JoyState::Idle, JoyState::RotateBox, false},
        {"A outside Idle", BtnType::A, JoyState::Item, JoyState::Item, JoyState::Item, false},
        {"B in Idle stops the walk", BtnType::B, JoyState::Idle, JoyState::Idle, JoyState::RotateBox, true},
        {"B in ItemThrow", BtnType::B, JoyState::ItemThrow, JoyState::ItemThrow, JoyState::ItemThrow, false},
        {"Menu", BtnType::Menu, JoyState::MoveBox, JoyState::MoveBox, JoyState::MoveBox, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(scene({obj("gimmick", {comp("TestGimmick", {{"mover", ref("walk")}})}),
                          obj("box", {comp("TestRotateBox")}), obj("walk", {comp("TestMoving")})}));
        TestMoving& walk = world.get<TestMoving>("walk");
        walk.isChecking = true;  // a walk to the gimmick is watched
        EXPECT_EQ(world.get<TestGimmick>("gimmick").inputJoyBtn(c.btn, c.now), c.plain);
        EXPECT_EQ(world.get<TestRotateBox>("box").inputJoyBtn(c.btn, c.now), c.rotateBox);
        // Only the gimmick names this walk as its mover; the box has none. A change here therefore
        // comes from the gimmick's press.
        EXPECT_EQ(walk.isChecking, !c.stopsWalk);
    }
}

// Runs one relay through calls by type, rewiring and reset in turn. Later checks depend on the
// earlier steps: the emptied end slot, for one, must still be empty after two refused rewirings.
TEST(StoryManagerBase, PhasesByTypeAndRewiring) {
    World world;
    world.load(scene({obj("relay", {comp("StoryManagerBase", {{"eventActionSet",
                                                               {{"gimmickAction", ref("act")}, {"camRotate", ref("cam")},
                                                                {"gimmickEnd", ref("end")}}}})}),
                      obj("act", {comp("TestAction")}), obj("cam", {comp("TestAction")}), obj("end", {comp("TestAction")})}));
    StoryManagerBase& relay = world.get<StoryManagerBase>("relay");
    relay.actionCall(GimmickActionType::none);
    // One past the last phase, since the nine types run from 1 to 9. It must run nothing, just
    // like none.
    relay.actionCall(static_cast<GimmickActionType>(10));
    relay.actionCall(GimmickActionType::gimmickAction);
    EXPECT_TRUE(logged(world, "호출할 대상을 선택해야합니다."));
    EXPECT_EQ(world.get<TestAction>("act").calls, Calls{"action"});

    // A null action is a valid value and empties the slot. Running the phase afterwards is allowed
    // and does nothing.
    relay.changeAction(GimmickActionType::gimmickEnd, nullptr);
    relay.gimmickEnd();
    EXPECT_TRUE(world.get<TestAction>("end").calls.empty());
    // Both calls offer a real action under a type that has no slot. Each is refused with its own
    // message, and the end slot checked below has not picked the action up.
    relay.changeAction(GimmickActionType::none, &world.get<TestAction>("end"));
    relay.changeAction(static_cast<GimmickActionType>(12), &world.get<TestAction>("end"));
    EXPECT_TRUE(logged(world, "타입을 설정하시오!! "));
    EXPECT_TRUE(logged(world, "여기 들어오면 끝장인거야"));
    EXPECT_FALSE(relay.eventActionSet.gimmickEnd);

    world.log.clear();
    relay.resetAction();
    // act had already recorded its "action", so only its last entry is checked. cam never ran, so
    // "reset" is its whole list.
    EXPECT_EQ(world.get<TestAction>("act").calls.back(), "reset");
    EXPECT_EQ(world.get<TestAction>("cam").calls, Calls{"reset"});
}

// ---- selectable objects ----

struct SItemStage {
    World world;
    // check holds the phase switches and their actions and is stored as isActionCheck; fields
    // holds everything else about the object. The input action answers pad presses with Item, a
    // state the tests do not send in, so an answer from it can be recognised.
    explicit SItemStage(Json check, Json fields = Json::object()) {
        fields["isActionCheck"] = std::move(check);
        world.load(scene({obj("item", {comp("TestSItem", fields)}), obj("phase", {comp("TestAction")}),
                          obj("input", {comp("TestAction", {{"joyAnswer", "Item"}})}), obj("npc", {}), obj("other", {}),
                          obj("first", {comp("TestAction")}), obj("second", {comp("TestAction")})}));
    }
    TestSItem& item() { return world.get<TestSItem>("item"); }
    Calls& ran(const char* id) { return world.get<TestAction>(id).calls; }
};

// A phase needs both its flag and its action. Each row is tried with the action wired but the flag
// off, then with both. The recorded entry carries the object's name and the number of the type, so
// SelectOn reads "action item 2".
TEST(SEventObjectPhases, EachPhaseRunsItsActionWithTheObjectAndItsNumberWhenSwitchedOn) {
    struct Case {
        const char* flag;
        const char* action;
        ActionType type;
    };
    const Case cases[] = {
        {"isActiveOn", "activeOnAction", ActionType::ActiveOn},       {"isActiveOff", "activeOffAction", ActionType::ActiveOff},
        {"isSelectOn", "selectOnAction", ActionType::SelectOn},       {"isSelectCancle", "selectCancleAction", ActionType::SelectCancle},
        {"isSelectOff", "selectOffAction", ActionType::SelectOff},    {"isOption", "option", ActionType::Option},
        {"isStartAction", "startAction", ActionType::Start},          {"isEndAction", "endAction", ActionType::End},
        {"isLookAction", "lookAction", ActionType::Look},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        {
            // The block ends this world before the second one is built, so only one is alive at a
            // time.
            SItemStage off(Json{{c.action, ref("phase")}});
            off.item().actionCallSEvent(c.type);
            EXPECT_TRUE(off.ran("phase").empty()) << "switched off, the action does not run";
        }
        SItemStage on(Json{{c.flag, true}, {c.action, ref("phase")}});
        on.item().actionCallSEvent(c.type);
        EXPECT_EQ(on.ran("phase"), Calls{"action item " + std::to_string(static_cast<int>(c.type))});
    }
}

// No player is handed in and no action is wired, so all that is left of the phase is the log line,
// which gives the object and the full path of the empty field.
TEST(SEventObjectPhases, ASwitchedOnPhaseWithoutItsActionIsReportedNotRun) {
    SItemStage s(Json{{"isSelectOn", true}});
    s.item().selectOn(nullptr);
    EXPECT_TRUE(logged(s.world, "item: SEventObject.isActionCheck.selectOnAction is not set"));
}

// Only select-on is switched on, yet all seven hooks are recorded. The flags decide whether the
// wired action runs, not whether the kind's own hook does. That is why phase holds a single entry.
TEST(SEventObjectPhases, EntryOperationsGoThroughTheirPhase) {
    SItemStage s(Json{{"isSelectOn", true}, {"selectOnAction", ref("phase")}}, {{"isDebug", true}});
    s.item().selectOn(&s.world.object("npc").addComponent<PlayerCtrl>());
    s.item().selectCancle();
    s.item().selectOff();
    s.item().startPhase();
    s.item().end();
    s.item().look();
    s.item().inputEnd();
    EXPECT_EQ(s.item().calls, (Calls{"selectOnAction", "selectCancleAction", "selectOffAction", "startAction", "endAction",
                                     "lookAction", "inputEndAction"}));
    // selectOn() keeps the player it was given, and selectOff() and end() have not cleared it.
    EXPECT_EQ(s.item().playerCtrl->gameObject().name(), "npc");
    EXPECT_TRUE(logged(s.world, "선택되었습니다."));
    EXPECT_EQ(s.ran("phase"), Calls{"action item 2"});
}

// Both entries name npc as their target, so only their order can decide, and the earlier one wins.
TEST(SEventObjectOptions, TheFirstEntryForTheTargetRuns) {
    Json entries = {{{"target", ref("npc")}, {"action", ref("first")}, {"tag", "one"}},
                    {{"target", ref("npc")}, {"action", ref("second")}, {"tag", "two"}}};
    SItemStage s(Json{{"isOption", true}}, {{"targetTrans", entries}});
    // No target has been given yet, so asking for the option phase by type can only log that one
    // is missing.
    s.item().actionCallSEvent(ActionType::Option);
    EXPECT_TRUE(logged(s.world, "SObject 에서 Target이 없습니다"));
    s.item().optionCall(&s.world.object("npc").transform());
    EXPECT_EQ(s.ran("first"), Calls{"action"});
    EXPECT_TRUE(s.ran("second").empty());
    // other is in neither entry. The check answers false, and its log line ends with the name of
    // the object that was not found.
    EXPECT_FALSE(s.item().OptionCheck(&s.world.object("other").transform()));
    EXPECT_TRUE(logged(s.world, "액션이 없어요 없다는건 Key이 해당없다는거같음  other"));
}

// The input action is wired in both halves and only the flag differs. The returned bool tells the
// caller whether the touch was taken.
TEST(SEventObjectInput, TouchPhasesReachTheInputActionOnlyWhileItIsSwitchedOn) {
    engine::Vector3 p{1, 2, 3};
    {
        SItemStage off(Json{{"inputAction", ref("input")}});
        EXPECT_FALSE(off.item().startPos(p));
        EXPECT_FALSE(off.item().ingPos(p));
        EXPECT_FALSE(off.item().endPos(p));
        // Clearing the log here limits the check below to the InputEnd call, whatever the three
        // touches may have written.
        off.world.log.clear();
        off.item().actionCallSEvent(ActionType::InputEnd);
        EXPECT_TRUE(off.ran("input").empty());
        EXPECT_TRUE(off.world.logTexts().empty());
    }

    SItemStage on(Json{{"isInputAction", true}, {"inputAction", ref("input")}});
    EXPECT_TRUE(on.item().startPos(p));
    EXPECT_TRUE(on.item().ingPos(p));
    EXPECT_TRUE(on.item().endPos(p));
    // The answer is false although the input action is reached, as the focusOutAction entry below
    // shows. Unlike with the touch calls, false does not mean here that nothing was called.
    EXPECT_FALSE(on.item().focusOutRotate());
    EXPECT_EQ(on.ran("input"), (Calls{"startPos 1,2,3", "ingPos 1,2,3", "endPos 1,2,3", "focusOutAction"}));
}

TEST(SEventObjectInput, PadButtonsGoToTheButtonActionWithTheObject) {
    SItemStage s(Json{{"isBtnAction", true}, {"btnAction", ref("input")}});
    // Idle goes in and Item comes out, so the answer is the action's and not the state passed in.
    // The entry below reads as button B (1), state Idle (0) and the object's name.
    EXPECT_EQ(s.item().inputJoyBtn(BtnType::B, JoyState::Idle), JoyState::Item);
    EXPECT_EQ(s.ran("input"), Calls{"inputJoyBtn 1 0 item"});
}

TEST(SEventObjectInput, WithoutAButtonActionThePadIsLoggedAndItsStateKept) {
    SItemStage none(Json::object());
    // MoveBox has to come back unchanged: with nobody to answer the press, the pad's state must
    // not be lost.
    EXPECT_EQ(none.item().inputJoyBtn(BtnType::A, JoyState::MoveBox), JoyState::MoveBox);
    EXPECT_TRUE(logged(none.world, "사용가능한 녀석이 없어요 S기믹 조이패드 설정을 해줘야해요"));
}

TEST(SEventObjectInput, ATappedPointGoesToTheSMoveReceiverElseThePlayerWalks) {
    SItemStage s(Json::object());
    PlayerCtrl& hero = s.world.object("npc").addComponent<PlayerCtrl>();
    s.item().playerCtrl = &hero;
    s.item().sMoveObj = &hero;
    // Setting sMoveObj only names the object. sMove() stays null until a step has run, so code
    // that needs the receiver cannot use it in the frame of its creation.
    EXPECT_EQ(s.item().sMove(), nullptr) << "the receiver is resolved on the first frame";
    s.world.step();
    // The cast compares the two as SMove pointers, because the address of a base part can differ
    // from that of the whole object.
    EXPECT_EQ(s.item().sMove(), static_cast<SMove*>(&hero));
    EXPECT_EQ(s.item().getPlayerTrans(&s.item().transform()), &hero.transform());
    EXPECT_EQ(s.item().getPlayerTrans(&hero.transform()), nullptr);
}

} // namespace
} // namespace qmr::test
