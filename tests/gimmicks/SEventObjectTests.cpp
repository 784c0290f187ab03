// The selectable object against a real input hub and player: phase dispatch, option targets,
// tapped points, pad buttons, selection through the hub's taps, debug lines, and the action
// nodes that find the object they sit on.
#include "player/PlayerScene.h"

#include "actions/ActionWait.h"
#include "gimmicks/HubCalls.h"
#include "render/Renderer.h"
#include "support/GimmickKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::test {
namespace {

using Calls = std::vector<std::string>;
using engine::Vector3;

// Each test gets its own fixture and so a freshly loaded scene. The helpers hand out references
// and pointers to the live components, so a test can rewire an object or clear its call record in
// place.
class SEventObjectTest : public PlayerTest {
protected:
    /// The floor, the player at the origin, the stage frame with its hub, two selectable objects,
    /// recording actions and receivers, an option target and a glowing lamp.
    void SetUp() override {
        // The red value 0.2 is the lamp's resting glow, the one channel emission() reads: above
        // 0.2 means lit, exactly 0.2 means the outline is gone.
        Json lamp = object("lamp", {component("Renderer", {{"material", {{"colors", {{{"key", "_EmissionColor"},
                                                                                       {"value", {0.2, 0.3, 0.4, 1}}}}}}}})});
        // The two selectable objects differ in their sMoveObj: "item" points at "mover", which
        // carries a TestSMove, while "other" points at "phase", which has just a TestAction and so
        // stands for a reference with no usable receiver.
        load({floorObject(), playerObject("player", {0, 0, 0}),
              object("item", {component("TestSItem", {{"sMoveObj", ref("mover")}}), component("TestAction")}, "SItem",
                     {2, 0, 2}),
              object("other", {component("TestSItem", {{"sMoveObj", ref("phase")}})}, "SItem", {-2, 0, 2}), object("phase", {component("TestAction")}),
              object("input", {component("TestAction", {{"joyAnswer", "Item"}})}),
              object("first", {component("TestAction")}), object("second", {component("TestAction")}),
              object("mover", {component("TestSMove")}), object("later", {component("TestSMove")}),
              object("npc", {}, "NPC"), object("stranger", {}), lamp, object("waiter", {component("TestSItem"), component("ActionAutoCall")})});
    }
    TestSItem& item(const char* id = "item") { return world.get<TestSItem>(id); }
    Calls& ran(const char* id) { return world.get<TestAction>(id).calls; }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    engine::Transform* tran(const char* id) { return &world.object(id).transform(); }
    float emission() { return world.get<engine::Renderer>("lamp").material().getColor("_EmissionColor").r; }
    /// Everything logged since the last look, then forgets it.
    Calls takeLog() {
        // The lines are copied out before the log is cleared. Tests also call this and drop the
        // result, so that setup lines don't mix with those of the step being checked.
        Calls t = world.logTexts();
        world.log.clear();
        return t;
    }
};

// One dispatch per row, checked against three records at once: what the phase action got, what the
// input action got and what was logged. A call that goes to the wrong place therefore fails even
// if the right one also happens.
TEST_F(SEventObjectTest, PhaseDispatchRunsOnlySwitchedOnPhasesAndIgnoresUnknownTypes) {
    struct Case {
        const char* name;
        ActionType type;
        bool flag;         // the phase's switch (for InputEnd: isInputAction)
        bool withAction;   // its action set
        Calls phase;       // what the phase action got
        Calls input;       // what the input action got
        Calls log;
    };
    using A = ActionType;
    // The input-end row differs from the others: its action is told focusOutAction, not action.
    // The last two rows cast numbers from outside the table and expect complete silence.
    const std::vector<Case> cases = {
        {"active-on switched off", A::ActiveOn, false, true, {}, {}, {}},
        {"active-off switched on", A::ActiveOff, true, true, {"action item 1"}, {}, {}},
        {"option with its action", A::Option, true, true, {"action item 5"}, {}, {}},
        {"option switched off", A::Option, false, false, {}, {}, {}},
        {"option without action or target", A::Option, true, false, {}, {}, {"SObject 에서 Target이 없습니다"}},
        {"input end without input action", A::InputEnd, false, true, {}, {}, {}},
        {"input end", A::InputEnd, true, true, {}, {"focusOutAction"}, {}},
        {"below the table", static_cast<A>(-1), true, true, {}, {}, {}},
        {"above the table", static_cast<A>(10), true, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SEventObject::IsActionCheck& t = item().isActionCheck;
        // The reset matters for the option, input and button members, which the two loops below
        // don't set; without it they would carry over from the row before.
        t = {};
        // Every other phase is switched on with the phase action, so a wrong branch shows.
        for (bool* f : {&t.isActiveOn, &t.isActiveOff, &t.isSelectOn, &t.isSelectCancle, &t.isSelectOff, &t.isStartAction,
                        &t.isEndAction, &t.isLookAction})
            *f = true;
        for (engine::Ref<ActionEvent>* a : {&t.activeOnAction, &t.activeOffAction, &t.selectOnAction, &t.selectCancleAction,
                                            &t.selectOffAction, &t.startAction, &t.endAction, &t.lookAction})
            *a = &world.get<TestAction>("phase");
        // Input end takes its action from a separate object, so its call can't be mistaken for one
        // of the phase actions. A row without an action leaves the reference null.
        engine::Ref<ActionEvent> action = c.withAction ? &world.get<TestAction>(c.type == A::InputEnd ? "input" : "phase")
                                                       : nullptr;
        // Just the phase under test is overridden, after the loops have switched on the rest. For
        // the unknown types the default branch also turns on input and option, so a wrong jump to
        // either would show in the input record or as the missing-target log line.
        switch (c.type) {
        case A::ActiveOn: t.isActiveOn = c.flag, t.activeOnAction = action; break;
        case A::ActiveOff: t.isActiveOff = c.flag, t.activeOffAction = action; break;
        case A::Option: t.isOption = c.flag, t.option = action; break;
        case A::InputEnd: t.isInputAction = c.flag, t.inputAction = action; break;
        default: t.isInputAction = true, t.inputAction = &world.get<TestAction>("input"), t.isOption = true; break;
        }
        ran("phase").clear();
        ran("input").clear();
        // With no stored target, the option row without an action has nothing to run or aim at and
        // must log its line.
        item().targetTran = nullptr;
        takeLog();
        item().actionCallSEvent(c.type);
        EXPECT_EQ(ran("phase"), c.phase);
        EXPECT_EQ(ran("input"), c.input);
        EXPECT_EQ(takeLog(), c.log);
    }
}

TEST_F(SEventObjectTest, AnOptionTapRunsTheFirstEntryForItsTargetAndAnUnlistedOneDropsTheOutline) {
    item().isActionCheck.isOption = true;
    // Both entries name the npc but carry different actions. The list is searched in order, so
    // "first" runs and the record of "second" stays empty.
    item().targetTrans = {{tran("npc"), &world.get<TestAction>("first"), "one"},
                          {tran("npc"), &world.get<TestAction>("second"), "two"}};
    item().optionCall(tran("npc"));
    EXPECT_EQ(ran("first"), Calls{"action"});
    EXPECT_TRUE(ran("second").empty());
    EXPECT_EQ(item().getTargetTran(), tran("npc"));

    // The glow is started by hand through the hub, then given three steps to rise, because the
    // unlisted tap below is expected to end it.
    hub().setOutLine({&world.get<engine::Renderer>("lamp")});
    world.step(3);
    // Stops the test if the lamp never lit up; otherwise the later check for 0.2 would pass
    // without an outline having been dropped.
    ASSERT_GT(emission(), 0.2f) << "the tapped object glows";
    takeLog();
    item().optionCall(tran("stranger"));
    world.step();
    EXPECT_FLOAT_EQ(emission(), 0.2f);
    EXPECT_EQ(takeLog(), Calls{"액션이 없어요 없다는건 Key이 해당없다는거같음  stranger"});
    // Still the single call from the npc tap: the unlisted target ran nothing.
    EXPECT_EQ(ran("first"), Calls{"action"});
}

TEST_F(SEventObjectTest, ATappedPointGoesToTheReceiverResolvedOnTheFirstFrameElseThePlayerWalks) {
    // By now the reference to "mover" has been resolved, so changing sMoveObj has no effect and
    // the point still goes to "mover".
    item().sMoveObj = &world.get<TestSMove>("later");
    item().SetDestination({1, 0, 3});
    EXPECT_EQ(world.get<TestSMove>("mover").calls, Calls{"SetDestinationMove 1,0,3"});
    EXPECT_TRUE(world.get<TestSMove>("later").calls.empty()) << "the receiver is resolved once";

    // A receiver that is no SMove counts as none: the selecting player walks there.
    EXPECT_EQ(item("other").sMove(), nullptr);
    // selectOn supplies the player that SetDestination falls back on. The point (4, 0, -3) then
    // appears as the navigation destination, compared on x and z with a small tolerance.
    item("other").selectOn(&player());
    item("other").SetDestination({4, 0, -3});
    EXPECT_NEAR(nav().destination.x, 4, 0.01);
    EXPECT_NEAR(nav().destination.z, -3, 0.01);

    // With the player taken away as well, the point has nowhere to go, and the object logs a line
    // that starts with its own name.
    item("other").playerCtrl = nullptr;
    takeLog();
    item("other").SetDestination({1, 0, 1});
    EXPECT_EQ(takeLog(), Calls{"other: SEventObject has neither sMoveObj nor a player to send the point to"});
}

// Without a button action the passed state comes back unchanged and the button has a fixed effect;
// with one, the action's answer becomes the new state.
TEST_F(SEventObjectTest, PadButtonsWithoutAButtonActionUnlockTheStickOrTapTheObject) {
    struct Case {
        BtnType btn;
        bool lockAfter;   // the hub's stick-move lock
        Calls phases;     // what the object entered
    };
    const Case cases[] = {
        {BtnType::A, true, {"selectOnAction"}},  // the object is tapped: selected in the Player state
        {BtnType::B, false, {}},
        {BtnType::Menu, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.btn));
        // Each row starts with no selection, because the A row leaves the item selected, and with
        // the lock on, so that B releasing it can be seen.
        hub().ctrlVantleGimmic = nullptr;
        hub().isJoyMoveLock = true;
        item().calls.clear();
        // Starts a walk and lets a step run, so there is a path for B to stop and for A and Menu
        // to leave alone.
        player().SetDestinationMove({5, 0, 5});
        world.step();
        takeLog();
        EXPECT_EQ(item().inputJoyBtn(c.btn, JoyState::MoveBox), JoyState::MoveBox);
        const Calls log = takeLog();
        // Guards the front() call below, which is undefined on an empty vector. Just the first
        // line is compared, so further lines may follow it.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "사용가능한 녀석이 없어요 S기믹 조이패드 설정을 해줘야해요");
        EXPECT_EQ(hub().isJoyMoveLock, c.lockAfter);
        EXPECT_EQ(item().calls, c.phases);
        EXPECT_EQ(nav().hasPath, c.btn != BtnType::B) << "B stops the walk";
    }

    // The "input" action is set up to answer "Item", so Idle goes in and JoyState::Item comes out,
    // and the line about the missing button setup isn't logged.
    item().isActionCheck.isBtnAction = true;
    item().isActionCheck.btnAction = &world.get<TestAction>("input");
    EXPECT_EQ(item().inputJoyBtn(BtnType::A, JoyState::Idle), JoyState::Item);
    EXPECT_EQ(ran("input"), Calls{"inputJoyBtn 0 0 item"});
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(SEventObjectTest, TheHubSelectsOnTapKeepsTheSameOnASecondTapReplacesItAndDropsItOnADrag) {
    MovePoint& h = hub();
    // The second argument is false for a tap and true for a drag. Two taps on the same object
    // leave one selectOnAction, so the second doesn't select again.
    h.checkMoveState(tran("item"), false);
    h.checkMoveState(tran("item"), false);
    EXPECT_EQ(item().calls, Calls{"selectOnAction"});
    EXPECT_EQ(item().playerCtrl.get(), &player());
    EXPECT_EQ(h.ctrlVantleGimmic.get(), &item());
    EXPECT_EQ(h.getPointState(), PointState::Player) << "selection alone keeps the player in control";

    h.checkMoveState(tran("other"), false);
    EXPECT_EQ(item().calls, Calls{"selectOnAction"}) << "the first is replaced, not cancelled";
    EXPECT_EQ(item("other").calls, Calls{"selectOnAction"});
    EXPECT_EQ(h.ctrlVantleGimmic.get(), &item("other"));

    // The drag passes the npc, yet it is the selected object that gets cancelled, and the hub's
    // reference to it is emptied.
    h.checkMoveState(tran("npc"), true);
    EXPECT_EQ(item("other").calls, (Calls{"selectOnAction", "selectCancleAction"}));
    EXPECT_FALSE(h.ctrlVantleGimmic);
}

TEST_F(SEventObjectTest, DebugLinesAppearOnlyWithIsDebug) {
    // Listed in the order of the calls below. Eight calls give nine lines because optionCall logs
    // two, the second ending in the entry's own label, "one".
    const Calls debugLines = {"선택되었습니다.", "선택 취소되었습니다", "해제되었습니다", "액션을 실행합니다",
                              "액션을 찾았습니다.one", "시작 액션", "끝 액션", "바라보고 액션 실행", "입력 액션 마무리"};
    item().isActionCheck.isOption = true;
    item().targetTrans = {{tran("npc"), &world.get<TestAction>("first"), "one"}};
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        item().isDebug = debug;
        item().calls.clear();
        takeLog();
        item().selectOn(&player());
        item().selectCancle();
        item().selectOff();
        item().optionCall(tran("npc"));
        world.object("item").sendMessage("start");
        world.object("item").sendMessage("end");
        world.object("item").sendMessage("look");
        world.object("item").sendMessage("inputEnd");
        EXPECT_EQ(takeLog(), debug ? debugLines : Calls{});
        // Checked in both passes: the phases run the same with isDebug off, and the log alone
        // differs.
        EXPECT_EQ(item().calls, (Calls{"selectOnAction", "selectCancleAction", "selectOffAction", "optionAction",
                                       "startAction", "endAction", "lookAction", "inputEndAction"}))
            << "by name, \"start\" is the phase and not the first-frame step";
    }
}

// The action on "item" shares its object with a TestSItem and finds it, while "phase" has no
// selectable object and its reference stays empty.
TEST_F(SEventObjectTest, ActionNodesFindTheSelectableObjectTheySitOn) {
    EXPECT_EQ(world.get<TestAction>("item").baseSObject.get(), &item());
    EXPECT_FALSE(world.get<TestAction>("phase").baseSObject);
    // A kind with its own creation step does not look.
    EXPECT_FALSE(world.get<ActionAutoCall>("waiter").baseSObject);
}

} // namespace
} // namespace qmr::test
