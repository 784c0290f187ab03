// The input hub: tap routing per control state, hand-over, locks, the move-superseded callback and
// pointer input from a camera over a floor.
#include "player/PlayerScene.h"

#include "input/Input.h"
#include "input/InputScript.h"
#include "reflect/Describer.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::test {

/// Stands for any gimmick, selectable object or ride: notes each call as "<object>.<operation>".
class HubProbe : public engine::Behaviour,
                 public EventObjectRotateBox,
                 public MoveGimmic,
                 public GetIsCheck,
                 public EventObjectItem,
                 public SEventObject,
                 public RideParent {
public:
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    bool isCheck = false;

    void note(const char* op) { calls().push_back(gameObject().name() + "." + op); }
    void movePointClick(engine::Transform*) override { note("movePointClick"); }
    void focusOut() override { note("focusOut"); }
    void startPos(engine::Vector3) override { note("startPos"); }
    void ingPos(engine::Vector3) override { note("ingPos"); }
    void endPos(engine::Vector3) override { note("endPos"); }
    void focusOutAction() override { note("focusOutAction"); }
    void joyRotate(engine::Vector3) override { note("joyRotate"); }
    void joyRotateEnd(engine::Vector3) override { note("joyRotateEnd"); }
    void moveBoxPosInput(engine::Transform*) override { note("moveBoxPosInput"); }
    bool getIsCheck() override { return isCheck; }
    void itemAction(ThrowItem*) override { note("itemAction"); }
    void selectOn(PlayerCtrl*) override { note("selectOn"); }
    void selectCancle() override { note("selectCancle"); }
    void selectOff() override { note("selectOff"); }
    void optionCall(engine::Transform*) override { note("optionCall"); }
    void SetDestination(engine::Vector3) override { note("SetDestination"); }
    void rideChoice(PlayerCtrl*) override { note("rideChoice"); }
    void ResetPath() override { note("ResetPath"); }

    static void describe(engine::Describer<HubProbe>& d) { d.field("isCheck", &HubProbe::isCheck); }
};
QMR_REGISTER(HubProbe);

/// Counts how often the hub told it that its move was superseded.
class MoveWatch : public engine::Behaviour {
public:
    int superseded = 0;
    void moveStop() { ++superseded; }
    static void describe(engine::Describer<MoveWatch>&) {}
};
QMR_REGISTER(MoveWatch);

namespace {

using engine::Vector3;

class MovePointTest : public PlayerTest {
protected:
    void SetUp() override { HubProbe::calls().clear(); }

    /// The floor, the player at the origin, a camera 10 m above looking straight down, probes with
    /// tags, and optionally an interface image over the bottom-left corner of the screen.
    void loadHub(bool withButton = false, std::vector<Json> extra = {}) {
        std::vector<Json> objects = {floorObject(), playerObject("player", {0, 0, 0}),
                                     object("camera", {component("Camera")}, "MainCamera", {0, 10, 0}),
                                     object("held", {component("HubProbe")}),
                                     object("gimmick", {component("HubProbe")}, "TRIGGER_ON", {3, 0, 3}),
                                     object("npc", {component("HubProbe")}, "NPC"),
                                     object("sitem", {component("HubProbe")}, "SItem"),
                                     object("ride", {component("HubProbe")}, "RIDE"),
                                     object("watch", {component("MoveWatch")})};
        objects[2]["transform"]["rotation"] = {90, 0, 0};
        if (withButton) {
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
        for (Json& o : extra) objects.push_back(std::move(o));
        load(std::move(objects));
    }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    engine::Transform* tran(const char* id) { return &world.object(id).transform(); }
    HubProbe& probe(const char* id) { return world.get<HubProbe>(id); }
    void watchMoves() { hub().moveCheck.add(world.get<MoveWatch>("watch"), &MoveWatch::moveStop); }
    int superseded() { return world.get<MoveWatch>("watch").superseded; }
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
        std::vector<std::string> calls;
        PointState after;
        bool locked;
    };
    using P = PointState;
    const std::vector<Case> cases = {
        {P::Player, "gimmick", false, {"gimmick.movePointClick"}, P::Player, false},
        {P::Player, "sitem", false, {"sitem.selectOn"}, P::Player, false},
        {P::Player, "ride", false, {"ride.rideChoice"}, P::Player, false},
        {P::Player, "", false, {"held.focusOut", "held.selectCancle"}, P::Player, false},
        {P::Player, "gimmick", true, {"held.focusOut", "held.selectCancle"}, P::Player, false},
        {P::MoveGimmick, "player", false, {"held.focusOut"}, P::Player, false},
        {P::MoveGimmick, "", false, {"held.moveBoxPosInput"}, P::MoveGimmick, false},
        {P::ButtonGimmick, "", false, {}, P::ButtonGimmick, false},
        {P::ButtonGimmick, "player", true, {"held.focusOut"}, P::Player, false},
        {P::RotateGimmick, "player", false, {"held.focusOutAction"}, P::Player, true},
        {P::RotateGimmick, "", false, {"held.startPos"}, P::RotateGimmick, false},
        {P::ItemGimmick, "npc", false, {"held.itemAction"}, P::ItemGimmick, false},
        {P::ItemGimmick, "player", false, {"held.focusOut"}, P::Player, false},
        {P::Ride, "", false, {"held.SetDestination"}, P::Ride, false},
        {P::Ride, "sitem", false, {"sitem.selectOn"}, P::Ride, false},
        {P::SItem, "player", false, {"held.selectOff"}, P::SItem, true},
        {P::SItem, "npc", false, {"held.optionCall"}, P::SItem, false},
        {P::SItem, "", true, {"held.SetDestination"}, P::SItem, false},
        {P::Mirror, "gimmick", false, {}, P::Mirror, false},
    };
    loadHub();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumEntries(c.state)[static_cast<int>(c.state)].name) + " " + c.target);
        MovePoint& h = hub();
        h.resetMovePoint();
        h.isInputLock = false;
        h.ctrlGimmic = &probe("held");
        h.rotateGimmic = &probe("held");
        h.ctrlVantleGimmic = &probe("held");
        h.rideObject = &probe("held");
        h.pointState = c.state;
        HubProbe::calls().clear();
        h.checkMoveState(*c.target ? tran(c.target) : &h.transform(), c.drag);
        EXPECT_EQ(HubProbe::calls(), c.calls);
        EXPECT_EQ(h.pointState, c.after);
        EXPECT_EQ(h.isInputLock, c.locked);
    }
}

TEST_F(MovePointTest, TheSelectedGimmickIgnoresASecondTapAndEmptyStatesFallBackToThePlayer) {
    loadHub();
    MovePoint& h = hub();
    h.checkMoveState(tran("gimmick"), false);
    h.checkMoveState(tran("gimmick"), false);
    EXPECT_EQ(HubProbe::calls(), std::vector<std::string>{"gimmick.movePointClick"});
    EXPECT_TRUE(MovePoint::isGimmickSelect);

    // A tap elsewhere drops the selected gimmick.
    h.checkMoveState(tran("watch"), false);
    EXPECT_EQ(HubProbe::calls().back(), "gimmick.focusOut");
    EXPECT_FALSE(MovePoint::isGimmickSelect);
    EXPECT_FALSE(h.ctrlGimmic);

    h.pointState = PointState::Ride;
    h.checkMoveState(tran("npc"), false);
    EXPECT_EQ(h.pointState, PointState::Player);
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

    h.onGimmic(tran("gimmick"), "ButtonGimmick");
    EXPECT_EQ(h.pointState, PointState::Player);
    EXPECT_TRUE(loggedPart("이건 뭔가 잘못됐어"));

    h.ctrlVantleGimmic = &probe("sitem");
    EXPECT_FALSE(h.onGimmic(tran("sitem"), PointState::Player, JoyState::MoveBox));  // same state: refused
    EXPECT_TRUE(h.onGimmic(tran("sitem"), PointState::SItem, JoyState::MoveBox));
    EXPECT_EQ(h.joyState, JoyState::MoveBox);

    h.setGimmic(1, &probe("gimmick"), JoyState::RotateBox, true);
    EXPECT_EQ(h.pointState, PointState::RotateGimmick);
    EXPECT_TRUE(h.isJoyMoveLock);
    h.ctrlGimmic = &probe("gimmick");
    h.onPlayer(tran("npc"));
    EXPECT_TRUE(logged("사용하던 기믹이 아니라 플레이어에게 주도권을 돌려줄수 없음"));
    h.onPlayer(tran("gimmick"));
    EXPECT_EQ(h.pointState, PointState::Player);
    EXPECT_FALSE(h.isJoyMoveLock);
    EXPECT_FALSE(h.rotateGimmic);
    EXPECT_TRUE(h.ctrlVantleGimmic);  // the selectable object stays
}

TEST_F(MovePointTest, AFullResetClearsEveryHoldAndFiresTheMoveCallbackOnce) {
    loadHub();
    MovePoint& h = hub();
    h.setRide(&probe("ride"));
    h.ctrlGimmic = &probe("held");
    h.isJoyMoveLock = true;
    watchMoves();
    h.resetPlayer(true, true, 0, true);
    EXPECT_EQ(h.pointState, PointState::Player);
    EXPECT_FALSE(h.ctrlGimmic || h.rideObject || h.ctrlVantleGimmic || h.rotateGimmic);
    EXPECT_FALSE(h.isJoyMoveLock);
    EXPECT_EQ(superseded(), 1);
    EXPECT_TRUE(h.moveCheck.empty());
    EXPECT_TRUE(HubProbe::calls().empty());  // the ride's path is not stopped, nothing is told
}

TEST_F(MovePointTest, ATimedUnlockRunsOnRealTimeWhileTimeIsStopped) {
    loadHub();
    MovePoint& h = hub();
    h.inputLockOn();
    h.inputLockOff(1.0f);
    h.inputLockOff(3.0f);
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
    world.stepSeconds(4);
    EXPECT_LT(flatDistance(position(), marker), 0.5f);
}

TEST_F(MovePointTest, PressesOverTheInterfaceOrInStoppedTimeMoveNothing) {
    loadHub(true);
    MovePoint& h = hub();
    const Vector3 start = world.object("hub").transform().position();
    play("0.1 down 100 100\n0.1 up 100 100\n");
    world.stepSeconds(0.3f);
    EXPECT_EQ(world.object("hub").transform().position(), start);
    EXPECT_GT(h.dragTime, 0);  // the press still set the hold clock

    // In stopped time a press is no press: the hold re-casts once, then game time stands still.
    GameManager::instens->stopTime();
    HubProbe::calls().clear();
    play("0.5 down 800 675\n0.6 move 800 225\n0.9 up 800 225\n");  // times on the run's clock
    world.stepSeconds(0.8f);
    EXPECT_TRUE(h.isTimeStop);
    EXPECT_NEAR(world.object("hub").transform().position().z, 2.89, 0.05);
}

TEST_F(MovePointTest, AHeldPressIsSampledEveryFifthOfASecondOfGameTime) {
    loadHub();
    watchMoves();
    play("0.1 down 800 675\n0.15 move 800 225\n1.0 up 800 225\n");
    world.stepSeconds(0.2f);
    EXPECT_GT(world.object("hub").transform().position().z, 2);  // the press, not yet a sample
    world.stepSeconds(0.25f);
    EXPECT_LT(world.object("hub").transform().position().z, -2);  // the hold re-cast at the new point
}

TEST_F(MovePointTest, TheStickWalksThePlayerAndActsAgainAfterRest) {
    loadHub();
    MovePoint& h = hub();
    h.inputType = InputTypeState::joypad;
    watchMoves();
    play("0.1 axis moveY 1\n2.0 axis moveY 0\n");
    world.stepSeconds(1.5f);
    EXPECT_TRUE(h.isJoyCancle);
    EXPECT_GT(position().z, 0.5f);
    world.stepSeconds(1);
    EXPECT_FALSE(h.isJoyCancle);
    EXPECT_GE(superseded(), 1);

    h.isJoyMoveLock = true;
    const Vector3 marker = world.object("hub").transform().position();
    play("0.1 axis moveX 1\n");
    world.stepSeconds(0.5f);
    EXPECT_EQ(world.object("hub").transform().position(), marker);
}

TEST_F(MovePointTest, ATappedPropPulsesAndGetsItsFirstColourBackWhenSwitchedOff) {
    // A gimmick prop under pixel (800, 675); a tap on an untagged one would end its glow at once.
    loadHub(false, {object("prop",
                             {component("BoxCollider", {{"size", {1, 1, 1}}}),
                              component("Renderer", {{"material", {{"colors", {{{"key", "_EmissionColor"},
                                                                                 {"value", {0.2, 0.3, 0.4, 1}}}}}}}}),
                              component("GameObjectParent", {{"outLineRenderer", {ref("prop")}}}),
                              component("HubProbe")},
                             "TRIGGER_ON", {0, 0.5f, 2.89f})});
    auto& material = world.get<engine::Renderer>("prop").material();
    const auto emission = [&] { return material.getColor("_EmissionColor"); };
    play("0.2 down 800 675\n0.2 up 800 675\n");
    world.stepSeconds(0.25f);
    world.stepSeconds(0.5f);
    EXPECT_NEAR(emission().r, 0.4, 0.15);  // about 0.6 s darker than white
    EXPECT_NEAR(emission().g, emission().r, 1e-6);
    EXPECT_TRUE(material.isKeywordEnabled("_EMISSION"));
    EXPECT_EQ(HubProbe::calls(), std::vector<std::string>{"prop.movePointClick"});

    // Stopped time holds the brightness; switching off still restores.
    GameManager::instens->stopTime();
    const float held = emission().r;
    world.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(emission().r, held);
    hub().outLineOff();
    world.step();
    EXPECT_FLOAT_EQ(emission().r, 0.2f);
    EXPECT_FLOAT_EQ(emission().b, 0.4f);
    EXPECT_TRUE(material.isKeywordEnabled("_EMISSION"));

    // A colour set in between is not what comes back: the first one seen in this scene is.
    GameManager::instens->startTime();
    material.setColor("_EmissionColor", engine::Color{0.9f, 0.9f, 0.9f, 1});
    hub().setOutLine({&world.get<engine::Renderer>("prop")});
    world.stepSeconds(0.2f);
    hub().outLineOff();
    world.step();
    EXPECT_FLOAT_EQ(emission().r, 0.2f);
}

} // namespace
} // namespace qmr::test
