// The gimmick close overlay of a stage: hidden at creation, registered with the stage's
// GameManager when enabled, hidden and shown again around a pause, and its close control.
#include "frame/StageScene.h"

#include "interface/GimmickCloseBtn.h"

namespace qmr::test {
namespace {

// Builds a stage around one GimmickCloseBtn, with or without a GameManager, and reads the visible
// state of its parts back as a list of flags. The tests drive the overlay directly, through the
// manager, or by messages sent to its object.
class CloseOverlay : public StageTest {
protected:
    /// The overlay and its six parts, every part active in the scene file.
    void load(bool withManager) {
        std::vector<Json> objects = {
            object("btn", {component("GimmickCloseBtn", {{"parentTran", ref("root")},
                                                         {"closeBtn", ref("close")},
                                                         {"upDown", {ref("up"), ref("down")}},
                                                         {"rightLeft", {ref("right"), ref("left")}}})}),
            object("root", {}), object("close", {}), object("up", {}), object("down", {}), object("right", {}),
            object("left", {})};
        // Put at the front of the list, so the manager stands before the overlay that registers
        // with it.
        if (withManager) objects.insert(objects.begin(), object("gm", {component("GameManager")}));
        world.load(scene(objects));
    }
    GimmickCloseBtn& button() { return world.get<GimmickCloseBtn>("btn"); }
    /// Visible: root, close, up, down, right, left.
    std::vector<bool> shown() {
        std::vector<bool> out;
        for (const char* id : {"root", "close", "up", "down", "right", "left"}) out.push_back(world.object(id).activeSelf());
        return out;
    }
    // Runs the component's enable step a second time, now with parts already shown, so its effect
    // can be told apart from the hiding at creation.
    void reEnable() {
        button().setEnabled(false);
        button().setEnabled(true);
    }
};

TEST_F(CloseOverlay, StartsHiddenAndHidesItsCloseControlWhenEnabledInAStage) {
    load(true);
    EXPECT_EQ(shown(), std::vector<bool>(6, false)) << "arrows, close control and overlay start hidden";
    EXPECT_EQ(manager().gimmickCloseButton.get(), &button());
    // The first flag brings out the right and left arrows; the second, used in later tests, brings
    // out up and down. The close control and the root show with either.
    button().closeBtnOn(XYZ{true, false, false});
    ASSERT_EQ(shown(), (std::vector<bool>{true, true, false, false, true, true}));
    reEnable();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false, true, true})) << "only the close control hides";
}

TEST_F(CloseOverlay, WithoutAGameManagerItStartsHiddenAndRegistersNowhere) {
    load(false);
    EXPECT_EQ(shown(), std::vector<bool>(6, false));
    button().closeBtnOn(XYZ{false, true, false});
    // With a manager this step would hide the close control. Here it must stay visible, so the
    // second value remains true.
    reEnable();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, false, false})) << "nothing to register with";
}

// Both cases run in one world. The second asks for arrows only after the first left the close
// control visible, so gimmickCloseOn must also hide what an earlier call showed.
TEST_F(CloseOverlay, APauseHidesTheOverlayAndLeavingItShowsItAsItWas) {
    struct Case {
        const char* name;
        bool withClose;
        std::vector<bool> shown;  // root, close, up, down, right, left
    };
    const Case cases[] = {
        {"with the close control", true, {true, true, true, true, false, false}},
        {"arrows only", false, {true, false, true, true, false, false}},
    };
    load(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().gimmickCloseOn(XYZ{false, true, false}, c.withClose);
        // Handlers are reached by name, so renaming pauseOn or pauseOff would fail here at run
        // time and not when compiling.
        ASSERT_TRUE(world.object("btn").sendMessage("pauseOn"));
        // Only the root changes during a pause. The parts keep their own flags, and that is how
        // leaving the pause restores the same picture without saving it.
        std::vector<bool> paused = c.shown;
        paused[0] = false;
        EXPECT_EQ(shown(), paused);
        ASSERT_TRUE(world.object("btn").sendMessage("pauseOff"));
        EXPECT_EQ(shown(), c.shown);
        // Stays true through the pause, and also when only the arrows are shown.
        EXPECT_TRUE(button().isCancleBtnOn);
    }
}

// The message reaches the overlay, which passes the request to the manager. The log line, the six
// hidden parts and the cleared flag together show that the whole round trip ran.
TEST_F(CloseOverlay, TheCloseControlEndsTheUseOfTheGimmickThroughTheManager) {
    load(true);
    manager().gimmickCloseOn(XYZ{true, false, false}, true);
    ASSERT_TRUE(world.object("btn").sendMessage("gimmickClose"));
    EXPECT_TRUE(world.log.contains("기믹 사용을 중지합니다"));
    EXPECT_EQ(shown(), std::vector<bool>(6, false));
    EXPECT_FALSE(button().isCancleBtnOn);
}

// Without a manager there is nobody to end the gimmick, so the press leaves a message naming the
// object and changes nothing.
TEST_F(CloseOverlay, TheCloseControlWithoutAGameManagerIsLogged) {
    load(false);
    button().closeBtnOn(XYZ{true, false, false});
    button().gimmickClose();
    EXPECT_TRUE(world.log.contains("btn: GimmickCloseBtn was pressed, but there is no GameManager to end the gimmick"));
    EXPECT_FALSE(world.log.contains("기믹 사용을 중지합니다"));
    EXPECT_TRUE(button().isCancleBtnOn) << "the overlay stays as it was";
}

} // namespace
} // namespace qmr::test
