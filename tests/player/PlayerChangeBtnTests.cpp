// The character-switch button: switches within a section and across sections, the lock rules it
// evaluates every frame, entries outside its list, the section reports and the camera state it
// keeps for each character.
#include "player/PlayerScene.h"

#include "gimmicks/DoTweenSet.h"
#include "player/FollowCam.h"
#include "player/PlayerChangeBtn.h"
#include "render/Camera.h"
#include "support/GimmickKinds.h"
#include "ui/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using engine::Vector3;

// Names the component as well as the object, since "btn" carries both an Image and the button
// itself.
Json imageRef(const std::string& id) { return {{"ref", id}, {"component", "Image"}}; }
Json tranRef(const std::string& id) { return {{"ref", id}, {"component", "Transform"}}; }

// Builds one element of the button's players list. The look argument is the id of an object with a
// TestAction, whose record later tells whether this character's look ran.
Json entry(const std::string& player, const std::string& pivot, float size, float speed, const std::string& section,
           const std::string& look) {
    return {{"player", {{"ref", player}, {"component", "PlayerCtrl"}}},
            {"camPivot", tranRef(pivot)},
            {"camSize", size},
            {"camSpeed", speed},
            {"SectionName", section},
            {"lookAtAction", {{"ref", look}, {"component", "TestAction"}}}};
}

/// Two characters ("p1" in control, "p2" at (6, 0, 6)) with their look-at nodes, the rig with an
/// orthographic camera of size 5, and the button with its image and a hidden fade image. Entry 0
/// follows p1 itself (as the rig does from the start), size 5, speed 0.1; entry 1 follows the
/// pivot at (6, 1, 6), size 8, speed 0.4. Loading runs past the rig's own start-up ramp.
class SwitchStage : public PlayerStage {
public:
    // The second section decides the kind of switch: "hall" matches entry 0 and gives a camera
    // travel, another name gives the fade. When a players list is passed it replaces both entries
    // and secondSection has no effect.
    void loadSwitch(const std::string& secondSection = "hall", Json players = nullptr) {
        if (players.is_null())
            players = {entry("p1", "p1", 5, 0.1f, "hall", "look1"), entry("p2", "pivot2", 8, 0.4f, secondSection, "look2")};
        Json camera = object("cam", {component("Camera", {{"orthographic", true}, {"orthographicSize", 5}})}, "MainCamera");
        Json rig = object("rig", {component("FollowCam")}, "FOLLOWCAM");
        rig["children"] = Json::array({camera});
        Json fade = object("fade", {component("Image", {{"color", {0, 0, 0, 1}}})});
        // The image starts fully opaque but disabled, so it is the enabled flag, not the alpha,
        // that hides it before the first fade.
        fade["components"][0]["enabled"] = false;
        load({floorObject(), playerObject("p1", {0, 0, 0}), playerObject("p2", {6, 0, 6}, {}, ""),
              object("pivot2", {}, "", {6, 1, 6}), rig,
              object("look1", {component("TestAction")}), object("look2", {component("TestAction")}), fade,
              object("btn", {component("Image"),
                             component("PlayerChangeBtn", {{"btnImage", imageRef("btn")},
                                                           {"fadeImage", imageRef("fade")},
                                                           {"players", players}})})});
        stepFor(1.1);
    }
    PlayerChangeBtn& btn() { return world.get<PlayerChangeBtn>("btn"); }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    FollowCam& rig() { return world.get<FollowCam>("rig"); }
    float camSize() { return world.get<engine::Camera>("cam").orthographicSize; }
    engine::Image& image(const char* id) { return world.get<engine::Image>(id); }
    engine::Transform* tran(const char* id) { return &world.object(id).transform(); }
    // Returns the live record, which nothing here clears, so the calls of a whole test add up in
    // it.
    std::vector<std::string>& looks(const char* id) { return world.get<TestAction>(id).calls; }
    // The game manager's idea of who is in control. The hub keeps its own in ctrlPlayer, and a
    // switch has to update both.
    engine::Transform* gmPlayer() { return GameManager::instens->getPlayerTran(); }
    double now() { return world.engine.time().time(); }
    void stepFor(double seconds) {
        // Steps whole frames, so it may overshoot by a part of one. The small slack below keeps
        // rounding in the summed frame times from adding a frame.
        const double end = now() + seconds;
        while (now() < end - 1e-6) world.step();
    }
};

// Each test gets a new stage, which stays empty until the test calls loadSwitch.
class PlayerChangeBtnTest : public ::testing::Test, public SwitchStage {};

TEST_F(PlayerChangeBtnTest, WithinASectionTheCameraTravelsAndInputComesBackHalfASecondLater) {
    loadSwitch();
    ASSERT_EQ(PlayerChangeBtn::instens.get(), &btn());
    ASSERT_FALSE(btn().isChangeLock);

    btn().playerChange();
    EXPECT_EQ(btn().playerNum, 1);
    // These checks run before any frame is stepped: look, control, follow target and input lock
    // all change within the press itself, while camera speed and size follow over time.
    EXPECT_EQ(looks("look1"), std::vector<std::string>{"action"}) << "the outgoing character looks";
    EXPECT_TRUE(looks("look2").empty());
    EXPECT_EQ(gmPlayer(), tran("p2"));
    EXPECT_EQ(hub().ctrlPlayer.get(), &world.get<PlayerCtrl>("p2"));
    EXPECT_TRUE(world.object("p1").activeSelf()) << "the outgoing character stays visible";
    EXPECT_EQ(rig().followObj.get(), tran("pivot2"));
    EXPECT_FLOAT_EQ(rig().followSpeed, 0) << "the follow factor starts from 0";
    EXPECT_TRUE(hub().getMoveLockCheck());
    EXPECT_FALSE(image("fade").enabled()) << "no fade within a section";

    stepFor(0.5);
    // The follow factor has climbed from 0 to the 0.4 of entry 1 after half a second, well before
    // the size is done.
    EXPECT_NEAR(rig().followSpeed, 0.4f, 1e-3f);
    const float midway = camSize();
    // Halfway from 5 to 8 is 6.5; the band from 5.5 to 7.5 shows a change under way without fixing
    // its easing.
    EXPECT_GT(midway, 5.5f);
    EXPECT_LT(midway, 7.5f) << "the size takes a second";
    stepFor(0.6);
    EXPECT_NEAR(camSize(), 8, 1e-3f);

    // Unlocked at 0.5 s, and the button is free on the frame after.
    EXPECT_FALSE(hub().getMoveLockCheck());
    EXPECT_FALSE(btn().isChangeLock);
    EXPECT_TRUE(image("btn").enabled());

    // The second press is accepted because 1.1 s have passed and the lock is gone. From index 1 in
    // a list of two it wraps to 0.
    btn().playerChange();
    EXPECT_EQ(btn().playerNum, 0) << "after the last entry comes the first";
    EXPECT_EQ(looks("look2"), std::vector<std::string>{"action"});
    EXPECT_EQ(gmPlayer(), tran("p1"));
    // Entry 0 uses the character itself as its pivot, so the rig follows p1 directly.
    EXPECT_EQ(rig().followObj.get(), tran("p1"));
}

TEST_F(PlayerChangeBtnTest, InputUnlocksHalfASecondAfterTheHandOver) {
    loadSwitch();
    btn().playerChange();
    // Just short of the half second: hub and button are both still locked.
    stepFor(0.45);
    EXPECT_TRUE(hub().getMoveLockCheck());
    EXPECT_TRUE(btn().isChangeLock);
    // This press must not restart the wait either, as the input still comes free by 0.55 s after
    // the first one.
    btn().playerChange();
    EXPECT_EQ(btn().playerNum, 1) << "a press while locked does nothing";
    stepFor(0.1);
    EXPECT_FALSE(hub().getMoveLockCheck());
}

TEST_F(PlayerChangeBtnTest, AcrossSectionsTheScreenFadesAndTheRigIsPlacedAtOnce) {
    loadSwitch("crypt");
    // Kept up to date in the loop below, so in the end it holds the rig's position from the last
    // frame before the hand-over.
    Vector3 rigBefore = rig().transform().position();
    btn().playerChange();
    // The times of both phases below are measured from this moment.
    const double pressed = now();
    EXPECT_EQ(looks("look1"), std::vector<std::string>{"action"}) << "the look runs in both kinds of switch";
    EXPECT_TRUE(image("fade").enabled());
    EXPECT_GT(image("fade").color.a, 0);
    EXPECT_EQ(gmPlayer(), tran("p1")) << "control passes once the screen is black";

    // Darkening: a third of a second.
    double black = -1;
    // Ends on the frame in which p2 takes control, or after a second. In the latter case black
    // stays at -1 and the comparison below fails.
    while (now() - pressed < 1 && black < 0) {
        world.step();
        if (gmPlayer() == tran("p2")) black = now() - pressed;
        else rigBefore = rig().transform().position();
    }
    EXPECT_NEAR(black, 1.0 / 3, 0.05);
    EXPECT_GE(image("fade").color.a, 0.9f);
    EXPECT_EQ(rig().transform().position(), (Vector3{6, 1, 6})) << "the rig jumps to the incoming pivot";
    // One frame earlier the rig was still elsewhere, so it was placed in a single step and did not
    // travel.
    EXPECT_NE(rigBefore, (Vector3{6, 1, 6}));
    EXPECT_EQ(rig().followObj.get(), tran("pivot2"));
    world.step();
    EXPECT_NEAR(camSize(), 8, 1e-3f) << "the size is set at once";

    // Clearing: another third, then the image goes and input returns half a second later.
    double hidden = -1;
    while (now() - pressed < 2 && hidden < 0) {
        world.step();
        if (!image("fade").enabled()) hidden = now() - pressed;
    }
    // A third of a second to darken plus a third to clear; the wider tolerance allows for both
    // phases ending on whole frames.
    EXPECT_NEAR(hidden, 2.0 / 3, 0.1);
    EXPECT_FLOAT_EQ(image("fade").color.a, 0);
    EXPECT_TRUE(hub().getMoveLockCheck());
    // The half second counts from the moment the image disappears, not from the hand-over: still
    // locked after 0.45 s, free after 0.55 s.
    stepFor(0.45);
    EXPECT_TRUE(hub().getMoveLockCheck());
    stepFor(0.1);
    EXPECT_FALSE(hub().getMoveLockCheck());
}

TEST_F(PlayerChangeBtnTest, TheLockRulesHoldEveryFrameAndReleaseOnTheFirstFrameAfter) {
    // The on function creates one reason for the lock and off takes it away again. The hidden flag
    // tells whether that reason also hides the button image; a plain input lock leaves it visible.
    struct Row {
        const char* name;
        std::function<void(SwitchStage&)> on, off;
        bool hidden;
    };
    auto& time = world.engine.time();
    const std::vector<Row> rows = {
        {"entry 0 game over", [](SwitchStage& s) { s.world.get<PlayerCtrl>("p1").isGameOver = true; },
         [](SwitchStage& s) { s.world.get<PlayerCtrl>("p1").isGameOver = false; }, true},
        {"entry 1 game over", [](SwitchStage& s) { s.world.get<PlayerCtrl>("p2").isGameOver = true; },
         [](SwitchStage& s) { s.world.get<PlayerCtrl>("p2").isGameOver = false; }, true},
        {"a gimmick has control", [](SwitchStage& s) { s.hub().pointState = PointState::MoveGimmick; },
         [](SwitchStage& s) { s.hub().pointState = PointState::Player; }, true},
        {"slow motion", [&time](SwitchStage&) { time.setTimeScale(0.5f); }, [&time](SwitchStage&) { time.setTimeScale(1); },
         true},
        {"input locked", [](SwitchStage& s) { s.hub().inputLockOn(); }, [](SwitchStage& s) { s.hub().inputLockOff(); },
         false},
        {"a gimmick selected, released by the reset", [](SwitchStage&) { MovePoint::isGimmickSelect = true; },
         [](SwitchStage& s) { s.hub().resetPlayer(false, false, 0, false); }, true},
    };
    // Loaded once for all rows, so each off has to undo its on completely, or the next row would
    // start out locked. This matters most for isGimmickSelect, which is static and belongs to no
    // single hub.
    loadSwitch();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.on(*this);
        // The condition is set once and then watched for three frames, since the button works the
        // lock out anew each frame and must not let it lapse.
        for (int frame = 0; frame < 3; ++frame) {
            world.step();
            EXPECT_TRUE(btn().isChangeLock);
            EXPECT_EQ(image("btn").enabled(), !row.hidden);
        }
        // A press during the lock must have no effect at all: the index stays and the outgoing
        // character does not look.
        btn().playerChange();
        EXPECT_EQ(btn().playerNum, 0);
        EXPECT_TRUE(looks("look1").empty());
        row.off(*this);
        // A single frame has to be enough to free the button and show its image again.
        world.step();
        EXPECT_FALSE(btn().isChangeLock);
        EXPECT_TRUE(image("btn").enabled());
    }
}

TEST_F(PlayerChangeBtnTest, EntriesOutsideTheListAreIgnoredAndAShortListKeepsTheButtonLocked) {
    loadSwitch();
    // Covers the edges of a two-entry list: one below the start, the first index past the end and
    // one far beyond it.
    for (int next : {-1, 2, 9}) {
        SCOPED_TRACE(next);
        // Emptied per index, so the message found below belongs to this very call.
        world.log.clear();
        btn().playerChange(next);
        EXPECT_EQ(btn().playerNum, 0);
        // The refusal comes before the input is locked; otherwise the player would be left unable
        // to move without a switch to end the lock.
        EXPECT_FALSE(hub().getMoveLockCheck());
        EXPECT_TRUE(loggedPart("PlayerChangeBtn.playerChange names entry " + std::to_string(next)));
    }
    // A current index outside the list: the rig's reports and the section are refused with a log.
    btn().playerNum = 4;
    btn().sectionSet("crypt");
    // The rig passes speed changes on to the button's current entry. With index 4 there is none,
    // so the 0.7 is dropped and entry 0 keeps its 0.1.
    rig().followSpeedChange(0, 0, 0.7f, engine::Ease::Linear);
    EXPECT_TRUE(loggedPart("PlayerChangeBtn.playerNum names entry 4"));
    EXPECT_EQ(btn().players[0].SectionName, "hall");
    EXPECT_FLOAT_EQ(btn().players[0].camSpeed, 0.1f);
    btn().playerChange();
    // The invalid index is kept as it is and not wrapped round to the first entry.
    EXPECT_EQ(btn().playerNum, 4);
}

TEST_F(PlayerChangeBtnTest, OneEntryKeepsTheButtonLockedAndHidden) {
    loadSwitch("hall", {entry("p1", "p1", 5, 0.1f, "hall", "look1")});
    EXPECT_TRUE(btn().isChangeLock);
    EXPECT_FALSE(image("btn").enabled());
    // The lock is lifted by hand so that the press gets past it and reaches the check of the
    // list's length.
    btn().isChangeLock = false;
    // Index 0 is valid in this list, so the refusal can only come from there being a single entry.
    btn().playerChange(0);
    EXPECT_TRUE(loggedPart("needs at least two players"));
    EXPECT_FALSE(hub().getMoveLockCheck());
    EXPECT_TRUE(looks("look1").empty());
}

TEST_F(PlayerChangeBtnTest, SectionReportsReachTheCurrentEntryOrEveryEntryOfACharacter) {
    // p2 appears twice, which separates a report for the current entry from one for a character.
    loadSwitch("hall", {entry("p1", "p1", 5, 0.1f, "hall", "look1"), entry("p2", "pivot2", 8, 0.4f, "hall", "look2"),
                        entry("p2", "pivot2", 8, 0.4f, "hall", "look2")});
    auto sections = [this] {
        std::vector<std::string> out;
        for (const PlayerChangeSet& e : btn().players) out.push_back(e.SectionName);
        return out;
    };
    // Without a character the report goes to the current entry, here index 0.
    btn().sectionSet("crypt");
    EXPECT_EQ(sections(), (std::vector<std::string>{"crypt", "hall", "hall"}));
    btn().sectionSet("");
    EXPECT_TRUE(logged("섹션 정보가 입력되지 않앗습니다"));
    EXPECT_EQ(sections(), (std::vector<std::string>{"", "hall", "hall"})) << "stored all the same";
    // Reaches both entries of p2, although neither is the current one.
    btn().sectionSet(&world.get<PlayerCtrl>("p2"), "attic");
    EXPECT_EQ(sections(), (std::vector<std::string>{"", "attic", "attic"}));
    // No entry belongs to a null character, so the list stays as it was.
    btn().sectionSet(nullptr, "cellar");
    EXPECT_EQ(sections(), (std::vector<std::string>{"", "attic", "attic"}));
    // Called by name from scene data.
    EXPECT_TRUE(btn().callByName("sectionSet", std::string("yard")));
    // Two overloads share the name. With a text alone the one for the current entry runs, so only
    // the first section changes.
    EXPECT_EQ(sections()[0], "yard");
}

TEST_F(PlayerChangeBtnTest, EachCharacterKeepsItsOwnCameraStateAcrossSwitches) {
    loadSwitch();
    // Changes made while entry 0 is in control land in entry 0.
    rig().followSpeedChange(0, 0, 0.25f, engine::Ease::Linear);
    rig().setFollower(tran("look1"));
    DoTweenSet size;
    size.endValue = 6;
    size.delayTime = 0.2f;
    rig().camSizeChange(size);
    // A reference into the button's list. It stays valid because this test does not add or remove
    // entries.
    const PlayerChangeSet& first = btn().players[0];
    EXPECT_EQ(first.camPivot.get(), tran("look1"));
    // The entry takes the target size of 6 at once, before the delay of 0.2 s has passed and the
    // camera has moved. An early switch therefore does not store a half-finished size.
    EXPECT_FLOAT_EQ(first.camSize, 6);
    EXPECT_FLOAT_EQ(first.camSpeed, 0.25f);
    EXPECT_EQ(btn().players[1].camPivot.get(), tran("pivot2"));

    btn().playerChange();
    // Outlasts the second that the size change takes and the half second of the lock, so the next
    // press is accepted.
    stepFor(1.2);
    rig().followSpeedChange(0, 0, 0.6f, engine::Ease::Linear);
    EXPECT_FLOAT_EQ(btn().players[1].camSpeed, 0.6f);
    EXPECT_FLOAT_EQ(btn().players[0].camSpeed, 0.25f);
    // Sets pivot, size and speed of the current entry, now index 1, in one call.
    btn().camSetting(tran("look2"), 9, 0.6f);
    EXPECT_EQ(btn().players[1].camPivot.get(), tran("look2"));
    EXPECT_FLOAT_EQ(btn().players[1].camSize, 9);
    EXPECT_EQ(btn().players[0].camPivot.get(), tran("look1"));

    btn().playerChange();
    stepFor(1.2);
    // Entry 0 comes back with what was reported during its turn (look1, 6, 0.25) and not with the
    // values it was loaded with (p1, 5, 0.1).
    EXPECT_EQ(rig().followObj.get(), tran("look1")) << "switching back restores the last pivot";
    EXPECT_NEAR(camSize(), 6, 1e-3f);
    EXPECT_NEAR(rig().followSpeed, 0.25f, 1e-3f);
    // The ramp that brings the follow speed to 0.25 after the switch must not be written into the
    // entry that was just left.
    EXPECT_FLOAT_EQ(btn().players[1].camSpeed, 0.6f);
}

} // namespace
} // namespace qmr::test
