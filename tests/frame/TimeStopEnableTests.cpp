// Objects hidden while game time is stopped, and given back their own active flags after.
#include "StageScene.h"

#include "frame/TimeStopEnable.h"

namespace qmr::test {
namespace {

// Every test here loads a scene, moves the time scale and then steps the world before reading
// flags, because the hider is expected to notice a stop on a frame, not inside the stopTime call.
class TimeStopEnableTest : public StageTest {
protected:
    /// A stage whose hider covers: lamp (shown), sign (switched off by the designer), and flag,
    /// shown in its own right under a banner that starts switched off.
    void load(bool hiderActive = true) {
        // The order of this list is also the order of checkEnableArr, so index 0 is lamp, 1 is
        // sign and 2 is flag.
        Json hider = object("hider", {component("TimeStopEnable", {{"enableTagetArr", {ref("lamp"), ref("sign"), ref("flag")}}})});
        hider["active"] = hiderActive;
        Json sign = object("sign", {});
        sign["active"] = false;
        Json banner = object("banner", {});
        banner["active"] = false;
        // Nothing sets flag's own active value, so it stays on while the banner makes it inactive
        // in the hierarchy. The two readings differ for this object alone.
        banner["children"] = {object("flag", {})};
        world.load(scene({object("gm", {component("GameManager")}), hider, object("lamp", {}), sign, banner}));
        world.step();
    }
    /// The own active flags of lamp, sign and flag.
    std::vector<bool> shown() {
        // Reads activeSelf because activeInHierarchy would be false for flag as long as the banner
        // is off, whatever the hider did.
        return {world.object("lamp").activeSelf(), world.object("sign").activeSelf(), world.object("flag").activeSelf()};
    }
    TimeStopEnable& hider() { return world.get<TimeStopEnable>("hider"); }
};

TEST_F(TimeStopEnableTest, AStopHidesEveryObjectAndTheRestartGivesEachItsOwnFlagBack) {
    load();
    EXPECT_TRUE(hider().isEnable);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));

    manager().stopTime();
    world.step();
    EXPECT_FALSE(hider().isEnable);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // Recording activeInHierarchy instead would store {true, false, false} here, and the restart
    // would then leave flag switched off.
    EXPECT_EQ(hider().checkEnableArr, (std::vector<bool>{true, false, true}));

    manager().startTime();
    world.step();
    EXPECT_TRUE(hider().isEnable);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}))
        << "flag was on in its own right under an inactive banner, so it is not left switched off";
    world.object("banner").setActive(true);
    EXPECT_TRUE(world.object("flag").activeInHierarchy());
}

TEST_F(TimeStopEnableTest, AnObjectSwitchedOffBeforeThePauseStaysOffAfterIt) {
    load();
    world.object("lamp").setActive(false);
    world.step();
    manager().stopTime();
    // Three stopped frames, not one: if the flags were recorded again on each of them, flag's true
    // would be overwritten by the hidden false and lost at the restart.
    world.step(3);
    manager().startTime();
    world.step();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(TimeStopEnableTest, APauseBeginningAndEndingWithinOneFrameChangesNothing) {
    load();
    // No step separates the two calls, so no frame runs with the scale at 0. Had the stop recorded
    // sign as false, the restart would undo the setActive below.
    manager().stopTime();
    manager().startTime();
    world.object("sign").setActive(true);  // a designer's change while shown is left alone
    world.step();
    EXPECT_TRUE(hider().isEnable);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

TEST_F(TimeStopEnableTest, AnInactiveHiderDoesNotReact) {
    load(false);
    manager().stopTime();
    world.step();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));
}

TEST_F(TimeStopEnableTest, AnUnsetEntryIsLoggedAndSkipped) {
    // The null comes first so that lamp sits at index 1: skipping an entry must not shift or drop
    // the ones after it. This scene has no GameManager.
    world.load(scene({object("hider", {component("TimeStopEnable", {{"enableTagetArr", {nullptr, ref("lamp")}}})}),
                      object("lamp", {})}));
    EXPECT_TRUE(world.log.contains("hider: TimeStopEnable.enableTagetArr[0] is not set"));
    world.step();
    // Setting the engine's scale directly is enough to hide lamp, so the hider depends on the time
    // scale and not on a manager's call.
    world.engine.time().setTimeScale(0);
    world.step();
    EXPECT_FALSE(world.object("lamp").activeSelf());
    world.engine.time().setTimeScale(1);
    world.step();
    EXPECT_TRUE(world.object("lamp").activeSelf());
}

TEST_F(TimeStopEnableTest, RecordedFlagsLoadFromSceneDataAndABadEntryIsNamed) {
    Json hider = object("hider", {component("TimeStopEnable", {{"checkEnableArr", {true, false, true}}})});
    hider["active"] = false;  // not woken, so nothing records over the loaded flags
    world.load(scene({hider}));
    EXPECT_EQ(world.get<TimeStopEnable>("hider").checkEnableArr, (std::vector<bool>{true, false, true}));

    // The 3 at index 1 is a number in a list of flags; the load must report that one entry, with
    // its zero-based index, and raise no second error.
    const std::vector<std::string> errors = world.loadErrors(
        scene({object("bad", {component("TimeStopEnable", {{"checkEnableArr", {true, 3}}})})}), "bad.json");
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("field \"checkEnableArr[1]\": expected true or false, got"), std::string::npos) << errors[0];
}

} // namespace
} // namespace qmr::test
