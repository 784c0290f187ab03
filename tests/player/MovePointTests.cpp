// The input hub: tap routing per control state, hand-over, locks, the move-superseded callback and
// pointer input from a camera over a floor.
#include "player/PlayerScene.h"

#include "gimmicks/HubCalls.h"
#include "input/Input.h"
#include "input/InputScript.h"
#include "reflect/Describer.h"
#include "render/Renderer.h"
#include "support/GimmickKinds.h"
#include "ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::test {

/// The carried-item side of a held gimmick, which has no kind of its own: records hand-overs and
/// dragged points and answers `isCheck` when asked whether the gimmick is busy.
class HubItem : public GameObjectParent, public EventObjectItem, public GetIsCheck, public SMove {
public:
    // Stays false unless a scene or a test sets it, so by default the held gimmick never reports
    // itself busy.
    bool isCheck = false;
    std::vector<std::string> calls;
    void itemAction(ThrowItem*) override { calls.push_back("itemAction"); }
    // The point goes into the recorded text, so a test checks the call and its argument with one
    // string compare, such as "SetDestinationMove 0,0,0".
    void SetDestinationMove(engine::Vector3 point) override { calls.push_back("SetDestinationMove " + pointText(point)); }
    bool getIsCheck() override { return isCheck; }
    static void describe(engine::Describer<HubItem>& d) { d.field("isCheck", &HubItem::isCheck); }
};
QMR_REGISTER(HubItem);

/// Counts how often the hub told it that its move was superseded.
class MoveWatch : public engine::Behaviour {
public:
    // Only ever grows, also across the rows of a table test, so such a test has to compare the
    // difference and not the total.
    int superseded = 0;
    void moveStop() { ++superseded; }
    static void describe(engine::Describer<MoveWatch>&) {}
};
QMR_REGISTER(MoveWatch);

/// A pad target that records each button it is handed ("A Idle") and answers as told.
class PadAnswer : public GameObjectParent, public JoyPadInput {
public:
    // Both answers are described as fields, so a scene can preset them by name ("answerA":
    // "ItemThrow") and a test can change them between frames.
    JoyState answerA = JoyState::Idle;
    JoyState answerB = JoyState::Idle;
    std::vector<std::string> calls;
    // Records the question before answering it. The enum values are used as indexes into their
    // entry tables, which holds only while the entries are listed in value order from 0. Any
    // button other than A gets `answerB`.
    JoyState inputJoyBtn(BtnType btn, JoyState now) override {
        calls.push_back(std::string(enumEntries(btn)[static_cast<int>(btn)].name) + " " +
                        enumEntries(now)[static_cast<int>(now)].name);
        return btn == BtnType::A ? answerA : answerB;
    }
    static void describe(engine::Describer<PadAnswer>& d) {
        d.base<GameObjectParent>();
        d.field("answerA", &PadAnswer::answerA);
        d.field("answerB", &PadAnswer::answerB);
    }
};
QMR_REGISTER(PadAnswer);

namespace {

using engine::Vector2;
using engine::Vector3;

/// A 1 m box on layer `layer` whose renderer has an emission colour and is its own outline.
Json glowingBox(const std::string& id, const std::string& tag, Vector3 at, int layer = 10) {
    Json o = object(id,
                    {component("BoxCollider", {{"size", {1, 1, 1}}}),
                     component("Renderer", {{"material", {{"colors", {{{"key", "_EmissionColor"},
                                                                        {"value", {0.2, 0.3, 0.4, 1}}}}}}}}),
                     component("GameObjectParent", {{"outLineRenderer", {ref(id)}}})},
                    tag, at);
    // Set on the finished object. The default 10 matches the bit 1 << 10 in the mask of the marker
    // trigger test; a box given layer 0 falls outside that mask.
    o["layer"] = layer;
    return o;
}

/// A canvas holding the hidden aiming cursor, pinned to the middle of the screen.
Json cursorCanvas() {
    // Both anchors sit at 0.5, so the anchored position is an offset in pixels from the middle of
    // the screen and {0, 0} is the exact centre.
    Json cursor = {{"id", "cursor"},
                   {"name", "cursor"},
                   {"active", false},
                   {"components",
                    {component("RectTransform", {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}},
                                                 {"sizeDelta", {40, 40}}}),
                     component("Image", {{"raycastTarget", false}})}}};
    return {{"id", "hud"},
            {"name", "hud"},
            {"components", {component("Canvas"), component("RectTransform")}},
            {"children", {cursor}}};
}

// Tests build their scene with loadHub, act on the hub directly or through scripted input, and
// then read back what the recording kinds were told with calls(). That call also empties the
// records, so each look covers only what happened since the one before.
class MovePointTest : public PlayerTest {
protected:
    // The mask table outlives scenes; each test starts from none.
    MovePointTest() { MoveMask::maskList().clear(); }
    // Cleared on the way out as well, so masks loaded by the last test here do not reach the tests
    // of another fixture in the same process.
    ~MovePointTest() override { MoveMask::maskList().clear(); }

    /// The floor, the player at the origin, a camera 10 m above looking straight down, probes with
    /// tags, and optionally an interface image over the bottom-left corner of the screen. The hub
    /// takes `hubFields` and carries `hubParts` besides itself.
    void loadHub(bool withButton = false, std::vector<Json> extra = {}, Json hubFields = Json::object(),
                 std::vector<Json> hubParts = {}) {
        // "held" carries four kinds at once, so each of the hub's hold pointers except the
        // rotating one can aim at the same object. Its TestSItem names itself as `sMoveObj`, which
        // is how a drag on the selectable object ends up in HubItem's SetDestinationMove.
        std::vector<Json> objects = {floorObject(), playerObject("player", {0, 0, 0}),
                                     object("camera", {component("Camera")}, "MainCamera", {0, 10, 0}),
                                     object("held", {component("HubItem"), component("TestGimmick"),
                                                     component("TestSItem", {{"sMoveObj", ref("held")}}),
                                                     component("TestRide")}),
                                     object("rotor", {component("TestRotateBox")}),
                                     object("gimmick", {component("TestGimmick", {{"mover", ref("gmover")}})},
                                            "TRIGGER_ON", {3, 0, 3}),
                                     object("gmover", {component("TestMoving")}),
                                     object("npc", {}, "NPC"),
                                     object("sitem", {component("TestSItem")}, "SItem"),
                                     object("ride", {component("TestRide")}, "RIDE"),
                                     object("watch", {component("MoveWatch")})};
        // Index 2 is the camera, by its place in the list above; an object inserted before it
        // would be turned in its stead. A pitch of 90 degrees points the view straight down at the
        // floor.
        objects[2]["transform"]["rotation"] = {90, 0, 0};
        if (withButton) {
            // 400 by 400 pixels centred on (200, 200): the image covers 0 to 400 on both axes, so
            // a press at (100, 100) lands on it while one at (800, 675) does not.
            Json button = {{"id", "button"},
                           {"name", "button"},
                           {"components",
                            {component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                                                         {"sizeDelta", {400, 400}}, {"anchoredPosition", {200, 200}}}),
                             component("Image")}}};
            objects.push_back({{"id", "canvas"},
                               {"name", "canvas"},
                               {"components", {component("Canvas"), component("RectTransform")}},
                               {"children", {button}}});
        }
        // `extra` is the function's own copy, so its elements can be moved out. They come after
        // the fixed objects and leave the camera's index as it is.
        for (Json& o : extra) objects.push_back(std::move(o));
        for (Json& o : stageFrame()) {
            if (o["id"] == "hub") {
                // Replaces the whole field set of the hub's first component, so with the default
                // empty object the hub runs on its own defaults. Extra parts are appended behind
                // it, which keeps the hub component at index 0.
                o["components"][0]["fields"] = hubFields;
                for (Json& c : hubParts) o["components"].push_back(std::move(c));
            }
            objects.push_back(std::move(o));
        }
        load(std::move(objects), false);
    }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    engine::Transform* tran(const char* id) { return &world.object(id).transform(); }
    // The ids calls() looks at, in the order it reports them. A test that adds a recording object
    // of its own has to append the id here, or its calls go unseen.
    std::vector<const char*> recorders = {"held", "rotor", "gimmick", "gmover", "sitem", "ride"};
    template <class T> T& kind(const char* id) { return world.get<T>(id); }
    /// Every call the recording kinds got since the last look, as "<object>.<call>", then forgets them.
    std::vector<std::string> calls() {
        // The result is grouped by object and then by kind, not by time: for "held" the gimmick's
        // calls come first, then HubItem's, then the selectable object's, then the ride's.
        // Expected lists have to follow that grouping, and the order of calls between two kinds
        // cannot be read from it.
        std::vector<std::string> all;
        const auto take = [&](const char* id, auto* k) {
            // Few objects carry all the kinds; a component that is absent is passed over.
            if (!k) return;
            for (const std::string& c : k->calls) all.push_back(std::string(id) + "." + c);
            k->calls.clear();
        };
        for (const char* id : recorders) {
            engine::GameObject& o = world.object(id);
            take(id, o.getComponent<TestGimmick>());
            take(id, o.getComponent<HubItem>());
            take(id, o.getComponent<TestSItem>());
            take(id, o.getComponent<TestRide>());
            take(id, o.getComponent<TestRotateBox>());
            take(id, o.getComponent<TestAction>());
            take(id, o.getComponent<TestMoving>());
        }
        return all;
    }
    // The red part alone tells the states apart: 0.2 is a glowingBox at rest, values near 1 are
    // close to the white the pulse starts from.
    float emission(const char* id) { return world.get<engine::Renderer>(id).material().getColor("_EmissionColor").r; }
    // Dereferences without a check, so it may only be used in scenes that were given
    // cursorCanvas().
    engine::RectTransform& cursorLayout() { return *world.object("cursor").getComponent<engine::RectTransform>(); }
    void watchMoves() { hub().moveCheck.add(world.get<MoveWatch>("watch"), &MoveWatch::moveStop); }
    int superseded() { return world.get<MoveWatch>("watch").superseded; }
    // Times in the script are seconds followed by the event. A parse failure ends only this
    // helper, since a fatal assertion returns from the function it stands in; the calling test
    // goes on with the failure recorded.
    void play(const std::string& text) {
        std::vector<std::string> errors;
        auto script = engine::InputScript::parse(text, "taps.txt", errors);
        ASSERT_TRUE(script) << (errors.empty() ? "" : errors[0]);
        engine::Input::current().play(*script);
    }
};

TEST_F(MovePointTest, EachStateRoutesTapsAndDragsToItsHandler) {
    struct Case {
        PointState state;
        const char* target;  // "" is a tap on the floor through the marker
        bool drag;
        // Written in the grouping of calls(): all of the gimmick's entries come before the
        // selectable object's.
        std::vector<std::string> calls;
        PointState after;
        // Whether `isInputLock` is set after the call; it is cleared before every row.
        bool locked;
    };
    using P = PointState;
    // What the held gimmick's focusOut reaches on its kind.
    const std::vector<std::string> focusOut = {"held.resetPlayerIK", "held.resetGimmic"};
    // In Player a tap on a target goes to that target, while a floor tap, or a drag even over a
    // gimmick, lets go of the held gimmick and cancels the selectable one. In most holding states
    // a tap on the player gives control back. Rotate and SItem are the two whose player tap leaves
    // the input locked, and SItem also keeps its state. Mirror ignores a tapped gimmick.
    const std::vector<Case> cases = {
        {P::Player, "gimmick", false, {"gmover.action"}, P::Player, false},  // its mover starts the walk
        {P::Player, "sitem", false, {"sitem.selectOnAction"}, P::Player, false},
        {P::Player, "ride", false, {"ride.rideChoice player"}, P::Player, false},
        {P::Player, "", false, {focusOut[0], focusOut[1], "held.selectCancleAction"}, P::Player, false},
        {P::Player, "gimmick", true, {focusOut[0], focusOut[1], "held.selectCancleAction"}, P::Player, false},
        {P::MoveGimmick, "player", false, focusOut, P::Player, false},
        {P::MoveGimmick, "", false, {"held.moveBoxPosInput hub"}, P::MoveGimmick, false},
        {P::ButtonGimmick, "", false, {}, P::ButtonGimmick, false},
        {P::ButtonGimmick, "player", true, focusOut, P::Player, false},
        {P::RotateGimmick, "player", false, {"rotor.focusOutAction"}, P::Player, true},
        {P::RotateGimmick, "", false, {"rotor.startPos 0,0,0"}, P::RotateGimmick, false},
        {P::ItemGimmick, "npc", false, {"held.itemAction"}, P::ItemGimmick, false},
        {P::ItemGimmick, "player", false, focusOut, P::Player, false},
        {P::Ride, "", false, {"held.SetDestination 0,0,0"}, P::Ride, false},
        {P::Ride, "sitem", false, {"sitem.selectOnAction"}, P::Ride, false},
        {P::SItem, "player", false, {"held.selectOffAction"}, P::SItem, true},
        {P::SItem, "npc", false, {"held.optionAction"}, P::SItem, false},
        {P::SItem, "", true, {"held.SetDestinationMove 0,0,0"}, P::SItem, false},
        {P::Mirror, "gimmick", false, {}, P::Mirror, false},
    };
    // One scene serves all rows, so everything a row may change is put back at the top of the
    // loop.
    loadHub();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumEntries(c.state)[static_cast<int>(c.state)].name) + " " + c.target);
        MovePoint& h = hub();
        h.resetMovePoint();
        // Two rows end with the input locked; without this the row after each of them would start
        // locked.
        h.isInputLock = false;
        // All four holds are filled whatever the state, so a tap routed to the wrong handler shows
        // up as an unexpected recorded call instead of passing silently over an empty pointer.
        h.ctrlGimmic = &kind<TestGimmick>("held");
        h.rotateGimmic = &kind<TestRotateBox>("rotor");
        h.ctrlVantleGimmic = &kind<TestSItem>("held");
        h.rideObject = &kind<TestRide>("held");
        h.pointState = c.state;
        // Throws away whatever the reset above made the kinds record.
        calls();
        // An empty target stands for the hub's own transform, the marker on the floor. It stays at
        // the origin here, which is why the expected points read 0,0,0.
        h.checkMoveState(*c.target ? tran(c.target) : &h.transform(), c.drag);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(h.pointState, c.after);
        EXPECT_EQ(h.isInputLock, c.locked);
    }
}

TEST_F(MovePointTest, TheSelectedGimmickIgnoresASecondTapAndEmptyStatesFallBackToThePlayer) {
    loadHub();
    MovePoint& h = hub();
    h.checkMoveState(tran("gimmick"), false);
    // The same object a second time: the list below still holds a single action, so the repeat
    // started nothing.
    h.checkMoveState(tran("gimmick"), false);
    EXPECT_EQ(calls(), std::vector<std::string>{"gmover.action"});
    EXPECT_TRUE(MovePoint::isGimmickSelect);

    // A tap elsewhere drops the selected gimmick.
    h.checkMoveState(tran("watch"), false);
    // "gimmick" comes before gmover, sitem and ride among the recorders, so being last also means
    // that none of those three was called.
    EXPECT_EQ(calls().back(), "gimmick.resetGimmic");  // its focusOut ran
    EXPECT_FALSE(MovePoint::isGimmickSelect);
    EXPECT_FALSE(h.ctrlGimmic);

    // The state is forced while `rideObject` is empty, a pairing the hub has to resolve by itself:
    // it logs and returns to Player instead of reaching for the missing ride.
    h.pointState = PointState::Ride;
    h.checkMoveState(tran("npc"), false);
    EXPECT_EQ(h.pointState, PointState::Player);
    // The space at the end belongs to the logged text; the one for SItem below ends the same way.
    EXPECT_TRUE(logged("탑승 오브젝트 비어있음 플레이어 컨트롤로 전환함 "));

    h.pointState = PointState::SItem;
    h.checkMoveState(tran("npc"), false);
    EXPECT_EQ(h.pointState, PointState::Player);
    EXPECT_TRUE(logged("아이템 오브젝트 비어있음 플레이어 컨트롤로 전환함 "));
}

TEST_F(MovePointTest, HandOverAcceptsOnlyTheHeldObject) {
    loadHub();
    MovePoint& h = hub();
    // Absent equals absent: nothing held, and an object without a gimmick asks.
    h.onGimmic(tran("watch"), "MoveGimmick");
    EXPECT_EQ(h.pointState, PointState::MoveGimmick);
    h.onPlayer(tran("watch"));
    EXPECT_EQ(h.pointState, PointState::Player);

    // Nothing is held but this object does have a gimmick, so the two sides differ. The request is
    // refused and the state stays Player.
    h.onGimmic(tran("gimmick"), "ButtonGimmick");
    EXPECT_EQ(h.pointState, PointState::Player);
    EXPECT_TRUE(loggedPart("이건 뭔가 잘못됐어"));

    h.ctrlVantleGimmic = &kind<TestSItem>("sitem");
    // This overload takes the state as an enum and answers whether it was accepted. The hub is
    // already in Player, so asking for Player changes nothing and answers false.
    EXPECT_FALSE(h.onGimmic(tran("sitem"), PointState::Player, JoyState::MoveBox));  // same state: refused
    EXPECT_TRUE(h.onGimmic(tran("sitem"), PointState::SItem, JoyState::MoveBox));
    EXPECT_EQ(h.joyState, JoyState::MoveBox);

    // Here index 1 leads to RotateGimmick, and the last argument shows up as the stick lock
    // checked two lines down.
    h.setGimmic(1, &kind<TestGimmick>("gimmick"), JoyState::RotateBox, true);
    EXPECT_EQ(h.pointState, PointState::RotateGimmick);
    EXPECT_TRUE(h.isJoyMoveLock);
    h.ctrlGimmic = &kind<TestGimmick>("gimmick");
    // Raised by hand so that both outcomes can be seen: the refused call must leave it up and the
    // accepted one must take it down.
    MovePoint::isGimmickSelect = true;
    // "npc" has no gimmick while one is held, so the comparison fails and every hold stays as it
    // was.
    h.onPlayer(tran("npc"));
    EXPECT_TRUE(logged("사용하던 기믹이 아니라 플레이어에게 주도권을 돌려줄수 없음"));
    EXPECT_TRUE(MovePoint::isGimmickSelect) << "a refused hand-over keeps the selection";
    // The holder itself asks, so control returns: state, selection, stick lock and rotating object
    // are all cleared together.
    h.onPlayer(tran("gimmick"));
    EXPECT_EQ(h.pointState, PointState::Player);
    EXPECT_FALSE(MovePoint::isGimmickSelect) << "the switch button shows again once control is back";
    EXPECT_FALSE(h.isJoyMoveLock);
    EXPECT_FALSE(h.rotateGimmic);
    EXPECT_TRUE(h.ctrlVantleGimmic);  // the selectable object stays
}

TEST_F(MovePointTest, GimmicksReachTheHubThroughTheirCalls) {
    loadHub();
    MovePoint& h = hub();
    // The pad marker jumps to a selectable object: the stick is locked and the object is tapped.
    hub::joyCheckState(kind<TestSItem>("sitem"), tran("sitem"));
    EXPECT_TRUE(h.isJoyMoveLock);
    EXPECT_EQ(calls(), std::vector<std::string>{"sitem.selectOnAction"});

    // Only the held gimmick's hand-over is taken, and the answer says so.
    h.ctrlGimmic = &kind<TestGimmick>("held");
    EXPECT_TRUE(hub::onGimmic(kind<TestGimmick>("held"), tran("held"), "MoveGimmick"));
    EXPECT_EQ(h.pointState, PointState::MoveGimmick);
    // "gimmick" has a gimmick of its own, but "held" is the one in the hub's hand. The answer is
    // false, and the state taken by the accepted call stays.
    EXPECT_FALSE(hub::onGimmic(kind<TestGimmick>("gimmick"), tran("gimmick"), "ButtonGimmick"));
    EXPECT_EQ(h.pointState, PointState::MoveGimmick);
}

TEST_F(MovePointTest, AFullResetClearsEveryHoldAndFiresTheMoveCallbackOnce) {
    loadHub();
    MovePoint& h = hub();
    // Several holds and the stick lock are put in place first, so the reset has something to clear
    // in each of them.
    h.setRide(&kind<TestRide>("ride"));
    h.ctrlGimmic = &kind<TestGimmick>("held");
    h.isJoyMoveLock = true;
    watchMoves();
    h.resetPlayer(true, true, 0, true);
    EXPECT_EQ(h.pointState, PointState::Player);
    // One check for all four holds: a single survivor makes the expression true and fails the
    // test.
    EXPECT_FALSE(h.ctrlGimmic || h.rideObject || h.ctrlVantleGimmic || h.rotateGimmic);
    EXPECT_FALSE(h.isJoyMoveLock);
    EXPECT_EQ(superseded(), 1);
    // Firing also empties the list, so a listener hears of one superseded move and must register
    // again for the next.
    EXPECT_TRUE(h.moveCheck.empty());
    EXPECT_TRUE(calls().empty());  // the ride's path is not stopped, nothing is told
}

TEST_F(MovePointTest, ATimedUnlockRunsOnRealTimeWhileTimeIsStopped) {
    loadHub();
    MovePoint& h = hub();
    h.inputLockOn();
    // Two unlocks run side by side, due 1 s and 3 s from now. At 1.2 s the first has cleared the
    // lock. The lock is set again and still holds at 2.4 s, as nothing fell due in between; at 3.4
    // s the second has passed and clears it.
    h.inputLockOff(1.0f);
    h.inputLockOff(3.0f);
    // Stopped only after the unlocks are scheduled; were they counted in game time, none of them
    // would fall due in the steps below.
    GameManager::instens->stopTime();
    world.stepSeconds(1.2f);
    EXPECT_FALSE(h.isInputLock);
    h.inputLockOn();
    world.stepSeconds(1.2f);
    EXPECT_TRUE(h.isInputLock);
    world.stepSeconds(1.0f);
    EXPECT_FALSE(h.isInputLock);  // the pending unlock still clears a later lock
}

TEST_F(MovePointTest, AFloorTapWalksThePlayerToTheHitAndCancelsTheRunningWalk) {
    loadHub();
    watchMoves();
    // Pixel (800, 675) lies 225 px above the centre: about 2.89 m along +z on the floor.
    play("0.1 down 800 675\n0.1 up 800 675\n");
    world.stepSeconds(0.3f);
    const Vector3 marker = world.object("hub").transform().position();
    EXPECT_NEAR(marker.x, 0, 0.05);
    EXPECT_NEAR(marker.y, 0, 0.05);
    EXPECT_NEAR(marker.z, 2.89, 0.05);
    EXPECT_EQ(superseded(), 1);
    // Long enough for a walk of 2.89 m; the player only has to end near the marker, not exactly on
    // it.
    world.stepSeconds(4);
    EXPECT_LT(flatDistance(position(), marker), 0.5f);
}

TEST_F(MovePointTest, PressesOverTheInterfaceOrInStoppedTimeMoveNothing) {
    loadHub(true);
    MovePoint& h = hub();
    const Vector3 start = world.object("hub").transform().position();
    // Inside the 0 to 400 pixel square of the button, so the press belongs to the interface and
    // the marker must stay exactly where it was.
    play("0.1 down 100 100\n0.1 up 100 100\n");
    world.stepSeconds(0.3f);
    EXPECT_EQ(world.object("hub").transform().position(), start);
    EXPECT_GT(h.dragTime, 0);  // the press still set the hold clock

    // In stopped time a press is no press: the hold re-casts once, then game time stands still.
    GameManager::instens->stopTime();
    calls();
    // At least 0.3 s of the run are gone, so these events still lie ahead, and the step below
    // carries the run past the release at 0.9. The pointer moves to a spot that would put the
    // marker at z = -2.89.
    play("0.5 down 800 675\n0.6 move 800 225\n0.9 up 800 225\n");  // times on the run's clock
    world.stepSeconds(0.8f);
    EXPECT_TRUE(h.isTimeStop);
    // The marker sits where the press was and not where the pointer went later: after its one cast
    // the hold takes no further sample, since the game clock it waits on is not running.
    EXPECT_NEAR(world.object("hub").transform().position().z, 2.89, 0.05);
}

TEST_F(MovePointTest, AHeldPressIsSampledEveryFifthOfASecondOfGameTime) {
    loadHub();
    watchMoves();
    // The pointer jumps 0.05 s after the press, well before the first sample is due. At 0.2 s the
    // marker still shows the press at about z = 2.89; by 0.45 s the sample due near 0.3 s has been
    // taken and gives about z = -2.89. The release comes much later, so it plays no part.
    play("0.1 down 800 675\n0.15 move 800 225\n1.0 up 800 225\n");
    world.stepSeconds(0.2f);
    EXPECT_GT(world.object("hub").transform().position().z, 2);  // the press, not yet a sample
    world.stepSeconds(0.25f);
    EXPECT_LT(world.object("hub").transform().position().z, -2);  // the hold re-cast at the new point
}

TEST_F(MovePointTest, TheStickWalksThePlayerAndActsAgainAfterRest) {
    loadHub();
    MovePoint& h = hub();
    // With the pad chosen as the input type, the stick axes drive the hub.
    h.inputType = InputTypeState::joypad;
    watchMoves();
    // The stick is held forward from 0.1 to 2.0 s. The first look, at 1.5 s, falls inside that
    // span and the second, at 2.5 s, after it.
    play("0.1 axis moveY 1\n2.0 axis moveY 0\n");
    world.stepSeconds(1.5f);
    EXPECT_TRUE(h.isJoyCancle);
    EXPECT_GT(position().z, 0.5f);
    world.stepSeconds(1);
    EXPECT_FALSE(h.isJoyCancle);
    // Only a lower bound, because the test does not fix how many times a held stick supersedes the
    // walk.
    EXPECT_GE(superseded(), 1);

    // With the stick locked the marker must not shift at all, hence the exact comparison below.
    h.isJoyMoveLock = true;
    const Vector3 marker = world.object("hub").transform().position();
    play("0.1 axis moveX 1\n");
    world.stepSeconds(0.5f);
    EXPECT_EQ(world.object("hub").transform().position(), marker);
}

TEST_F(MovePointTest, PadButtonsGoToTheTargetAndTheHubKeepsOnlyTheAnswersThatAreItsOwn) {
    struct Case {
        const char* name;
        JoyState before;
        std::vector<const char*> buttons;  // pressed in one frame
        JoyState answerA, answerB;
        // Button and the hub's own joyState at the time of asking. It shows which buttons were
        // passed on, in what order and with which state.
        std::vector<std::string> asked;
        JoyState after;
        bool cursorShown;
        // Expected false when at least one of the three holds set by the row is still there.
        bool dropped;  // every hold let go and the move callback fired once
    };
    using J = JoyState;
    // The second row shows that an answer the hub does not keep is not stored either: A answers
    // MoveBox, yet B is asked with Idle. B's own Idle in Idle then drops everything. The same
    // answer Idle from A is kept and ends the reading of buttons for that frame.
    const std::vector<Case> cases = {
        {"A kept: a B in the same frame is lost", J::Idle, {"BtnA", "BtnB"}, J::Idle, J::Idle, {"A Idle"}, J::Idle,
         false, false},
        {"A answered otherwise: B is still read", J::Idle, {"BtnA", "BtnB"}, J::MoveBox, J::Idle,
         {"A Idle", "B Idle"}, J::Idle, false, true},
        {"A answered with a throw shows the cursor", J::Item, {"BtnA"}, J::ItemThrow, J::Idle, {"A Item"},
         J::ItemThrow, true, false},
        {"B answered Idle in Idle", J::Idle, {"BtnB"}, J::Idle, J::Idle, {"B Idle"}, J::Idle, false, true},
        {"B kept in another state", J::Item, {"BtnB"}, J::Idle, J::Item, {"B Item"}, J::Item, false, false},
        {"B answered Item ends the throw", J::ItemThrow, {"BtnB"}, J::Idle, J::Item, {"B ItemThrow"}, J::Item,
         false, false},
        {"B answered otherwise", J::Idle, {"BtnB"}, J::Idle, J::MoveBox, {"B Idle"}, J::Idle, false, false},
        {"the other buttons do nothing", J::Idle, {"BtnMenu", "BtnC", "BtnD"}, J::Idle, J::Idle, {}, J::Idle, false,
         false},
    };
    loadHub(false, {object("pad", {component("PadAnswer")}), object("outl", {component("OutLineH", {{"target", ref("pad")}})}),
                    cursorCanvas()},
            {{"inputType", "joypad"}, {"cursor", ref("cursor")}, {"outliner", ref("outl")}});
    MovePoint& h = hub();
    PadAnswer& pad = kind<PadAnswer>("pad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.resetMovePoint();
        h.joyState = c.before;
        h.ctrlGimmic = &kind<TestGimmick>("held");
        h.rotateGimmic = &kind<TestRotateBox>("rotor");
        h.ctrlVantleGimmic = &kind<TestSItem>("held");
        // A row that starts in the throw state needs the cursor already on screen, so that its
        // disappearance can be seen.
        world.object("cursor").setActive(c.before == J::ItemThrow);
        // Moved off centre on purpose: the row that shows the cursor expects {0, 0}, which proves
        // that it was put back to the middle.
        cursorLayout().setAnchoredPosition({50, 50});
        pad.answerA = c.answerA;
        pad.answerB = c.answerB;
        pad.calls.clear();
        // Removes listeners left over from earlier rows, most of which never fire, so exactly one
        // watcher is registered when the buttons go in.
        h.moveCheck.clear();
        watchMoves();
        const int firedBefore = superseded();
        calls();
        // All presses are queued before the single step, so the hub sees them in the same frame.
        for (const char* b : c.buttons) engine::Input::current().buttonPress(b);
        world.step();
        EXPECT_EQ(pad.calls, c.asked);
        EXPECT_EQ(h.joyState, c.after);
        EXPECT_EQ(world.object("cursor").activeSelf(), c.cursorShown);
        if (c.cursorShown) {
            EXPECT_EQ(cursorLayout().anchoredPosition(), (Vector2{0, 0}));
        }
        // True only when all three are empty; one hold that survives makes the left side false.
        EXPECT_EQ(!h.ctrlGimmic && !h.rotateGimmic && !h.ctrlVantleGimmic, c.dropped);
        EXPECT_EQ(superseded() - firedBefore, c.dropped ? 1 : 0);
        EXPECT_TRUE(calls().empty()) << "held objects are let go without a word";
        // The hub remembers the object it asked, so this is checked only in rows where the pad
        // target was asked something.
        if (!c.asked.empty()) {
            EXPECT_EQ(h.indexGameObj.get(), &world.object("pad"));
        }
    }

    // With nothing to hand the buttons to, they do nothing.
    kind<OutLineH>("outl").target.reset();
    h.ctrlGimmic = &kind<TestGimmick>("held");
    engine::Input::current().buttonPress("BtnA");
    engine::Input::current().buttonPress("BtnB");
    world.step();
    EXPECT_FALSE(h.indexGameObj);
    EXPECT_TRUE(h.ctrlGimmic);
}

TEST_F(MovePointTest, TheThrowCursorFollowsTheStickAndAimsThePlayerAtWhatLiesUnderIt) {
    // 160 px right of the middle is about 2.05 m along +x on the floor; the lamp stands there.
    loadHub(false,
            {object("pad", {component("PadAnswer", {{"answerA", "ItemThrow"}})}),
             object("outl", {component("OutLineH", {{"target", ref("pad")}})}), cursorCanvas(),
             glowingBox("lamp", "TRIGGER_ON", {2.05f, 0.5f, 0})},
            {{"inputType", "joypad"}, {"cursor", ref("cursor")}, {"outliner", ref("outl")}});
    MovePoint& h = hub();
    h.joyState = JoyState::Item;
    engine::Input::current().buttonPress("BtnA");
    world.step();
    // Fatal, because the steps below only mean something while the cursor is out.
    ASSERT_EQ(h.joyState, JoyState::ItemThrow);

    // One hundredth of the screen times the speed factor per second: 16 px a frame across, 9 up.
    engine::Input::current().setAxis("moveX", 1);
    // Ten frames at 16 px each make the 160 px that put the cursor over the lamp.
    world.step(10);
    EXPECT_NEAR(cursorLayout().anchoredPosition().x, 160, 0.01);
    EXPECT_NEAR(cursorLayout().anchoredPosition().y, 0, 0.01);
    // The aim lights the lamp again every frame it rests on it, so its pulse stays near white.
    EXPECT_GT(emission("lamp"), 0.9f);
    // A yaw of 90 degrees looks along +x, the direction of the lamp from the player at the origin.
    EXPECT_NEAR(world.object("player").transform().eulerAngles().y, 90, 0.5) << "the player faces the aim";

    // An axis keeps its value until it is set again, so the sideways one has to be zeroed or the
    // cursor would drift on while it climbs.
    engine::Input::current().setAxis("moveX", 0);
    engine::Input::current().setAxis("moveY", 1);
    // Eight frames at 9 px make 72 px, about 0.92 m on the floor. The lamp reaches only half a
    // metre from its middle, so the cursor now rests on the floor beside it.
    world.step(8);
    EXPECT_NEAR(cursorLayout().anchoredPosition().y, 72, 0.01);
    EXPECT_FLOAT_EQ(emission("lamp"), 0.2f) << "the floor under the cursor ends the glow";
}

TEST_F(MovePointTest, TheMarkerTriggerHighlightsAndListsOnlyTaggedOutlinedObjectsOfTheStateMask) {
    struct Case {
        Json prop;
        bool listed;
    };
    // Only the lamp meets every condition. The others each miss one: an unsuited tag, no tag, a
    // layer outside the mask, or no outlined renderer. They stand 4 m or more apart, so the
    // marker's 0.3 m sphere touches one at a time.
    const std::vector<Case> cases = {
        {glowingBox("lamp", "TRIGGER_ON", {4, 0.5f, 0}), true},
        {glowingBox("hero", "PLAYER", {4, 0.5f, 4}), false},
        {glowingBox("plain", "", {0, 0.5f, 4}), false},
        {glowingBox("offMask", "TRIGGER_ON", {-4, 0.5f, 0}, 0), false},
        {object("dark", {component("BoxCollider", {{"size", {1, 1, 1}}})}, "TRIGGER_ON", {-4, 0.5f, -4}), false},
    };
    std::vector<Json> props;
    for (const Case& c : cases) props.push_back(c.prop);
    // "dark" is built without a layer. It gets the masked one here, so that the missing outline is
    // the only thing that keeps it off the list.
    props.back()["layer"] = 10;
    // Two colliders of one object enter twice; the object is listed once.
    props.front()["components"].push_back(component("BoxCollider", {{"size", {0.5, 0.5, 0.5}}}));
    // A layer mask has one bit per layer; bit 10 lets through the default layer of glowingBox.
    const uint32_t gimmicks = 1u << 10;
    loadHub(false, props,
            {{"inputType", "joypad"}, {"masks", {{{"pointState", "Player"}, {"layer", gimmicks}}}}},
            {component("SphereCollider", {{"isTrigger", true}, {"radius", 0.3}}),
             component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}})});
    MovePoint& h = hub();
    engine::Transform& marker = world.object("hub").transform();
    for (const Case& c : cases) {
        const std::string id = c.prop["id"];
        SCOPED_TRACE(id);
        const Vector3 at = world.object(id).transform().position();
        // Puts the marker's sphere in the middle of the box; the few frames after it give the
        // contact time to be reported and the glow time to start.
        marker.setPosition(at);
        world.step(3);
        EXPECT_EQ(h.selectColliderIndex.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_EQ(h.selectColliderIndex[0].get(), &world.object(id));
            EXPECT_LT(emission(id.c_str()), 0.99f) << "pulsing";
        } else if (world.object(id).getComponent<engine::Renderer>()) {
            EXPECT_FLOAT_EQ(emission(id.c_str()), 0.2f);
        }
        // Set by hand for every prop, so the exit can show its effect: a listed object takes the
        // pad target with it, any other leaves it in place.
        h.indexGameObj = &world.object(id);
        // Box half and sphere radius add up to 0.8 m, so 2 m along z clears this prop, and it
        // stays short of the neighbour 4 m away.
        marker.setPosition({at.x, at.y, at.z + 2});
        world.step(2);
        EXPECT_TRUE(h.selectColliderIndex.empty());
        if (c.listed) {
            EXPECT_FLOAT_EQ(emission(id.c_str()), 0.2f) << "leaving ends the glow";
            EXPECT_FALSE(h.indexGameObj) << "the pad target left with it";
        } else {
            EXPECT_TRUE(h.indexGameObj) << "an object never listed leaves without effect";
        }
    }

    // Recording shows no highlight and lists nothing.
    h.isMovieREC = true;
    // The lamp was listed in the loop above, so only the recording flag can keep it off the list
    // this time.
    marker.setPosition(world.object("lamp").transform().position());
    world.step(3);
    EXPECT_TRUE(h.selectColliderIndex.empty());
    EXPECT_FLOAT_EQ(emission("lamp"), 0.2f);
}

TEST_F(MovePointTest, ATappedPropPulsesAndGetsItsFirstColourBackWhenSwitchedOff) {
    // A gimmick prop under pixel (800, 675); a tap on an untagged one would end its glow at once.
    loadHub(false, {object("prop",
                             {component("BoxCollider", {{"size", {1, 1, 1}}}),
                              component("Renderer", {{"material", {{"colors", {{{"key", "_EmissionColor"},
                                                                                 {"value", {0.2, 0.3, 0.4, 1}}}}}}}}),
                              component("GameObjectParent", {{"outLineRenderer", {ref("prop")}}}),
                              component("TestGimmick", {{"mover", ref("gmover")}})},
                             "TRIGGER_ON", {0, 0.5f, 2.89f})});
    // Makes calls() cover the prop too; the single entry expected below then also says that the
    // prop's own gimmick got no recorded call.
    recorders.push_back("prop");
    auto& material = world.get<engine::Renderer>("prop").material();
    // Hides the fixture's helper of the same name and returns the whole colour, since this test
    // compares the parts with each other.
    const auto emission = [&] { return material.getColor("_EmissionColor"); };
    play("0.2 down 800 675\n0.2 up 800 675\n");
    world.stepSeconds(0.25f);
    world.stepSeconds(0.5f);
    EXPECT_NEAR(emission().r, 0.4, 0.15);  // about 0.6 s darker than white
    // The pulse is a grey, with equal parts, while the prop's own colour has 0.2 red and 0.3
    // green. Equality therefore shows that the pulse replaces the colour and does not scale it.
    EXPECT_NEAR(emission().g, emission().r, 1e-6);
    EXPECT_TRUE(material.isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(calls(), std::vector<std::string>{"gmover.action"});

    // Stopped time holds the brightness; switching off still restores.
    GameManager::instens->stopTime();
    const float held = emission().r;
    world.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(emission().r, held);
    hub().outLineOff();
    // The colour is looked at one frame after switching off. The frame runs although game time
    // stands still, so the restore does not depend on the game clock.
    world.step();
    EXPECT_FLOAT_EQ(emission().r, 0.2f);
    EXPECT_FLOAT_EQ(emission().b, 0.4f);
    EXPECT_TRUE(material.isKeywordEnabled("_EMISSION"));

    // A colour set in between is not what comes back: the first one seen in this scene is.
    GameManager::instens->startTime();
    // A bright colour is written between two highlights. If the hub took the current colour as the
    // one to restore, red would come back as 0.9; it comes back as 0.2.
    material.setColor("_EmissionColor", engine::Color{0.9f, 0.9f, 0.9f, 1});
    hub().setOutLine({&world.get<engine::Renderer>("prop")});
    world.stepSeconds(0.2f);
    hub().outLineOff();
    world.step();
    EXPECT_FLOAT_EQ(emission().r, 0.2f);
}

} // namespace
} // namespace qmr::test
