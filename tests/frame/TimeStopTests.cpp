// Registration for stopping time, and GameManager.stopTime / startTime.
#include "StageScene.h"

#include "player/FollowCam.h"

namespace qmr::test {

// Scene data names components by type, so the probe has to be registered before
// component("TimeProbe") can load.
QMR_REGISTER(TimeProbe);

namespace {

class TimeStop : public StageTest {
protected:
    void loadStage(std::vector<Json> extra = {}) {
        // Probe a stands before b, and the tests rely on that order when they compare the
        // registration list.
        std::vector<Json> objects = {object("gm", {component("GameManager")}), object("a", {component("TimeProbe")}),
                                     object("b", {component("TimeProbe")})};
        // Extra objects are appended after the probes, so adding a camera rig leaves the order of
        // a and b unchanged.
        for (Json& o : extra) objects.push_back(std::move(o));
        world.load(scene(objects));
        // Registration happens on a component's first frame. Without this step the manager's lists
        // would not yet hold the probes and a stop would reach neither.
        world.step();
    }
    TimeProbe& probe(const char* id) { return world.get<TimeProbe>(id); }
};

TEST_F(TimeStop, EveryComponentRegistersOnceOnItsFirstFrameInSceneOrder) {
    loadStage();
    EXPECT_EQ(manager().stopeMathod.size(), 2u);
    // Compares addresses in sequence, so a right count with the wrong order or the wrong component
    // still fails.
    EXPECT_EQ(manager().stopeMathod.targets(),
              (std::vector<engine::Object*>{&probe("a"), &probe("b")}));
    EXPECT_TRUE(probe("a").firstStart);

    // Disabled and enabled again: still one registration, so one stop reaches it once.
    probe("a").setEnabled(false);
    world.step();
    probe("a").setEnabled(true);
    world.step();
    // A direct call to startSet must not add an entry either; a duplicate would show below as two
    // stops from a single stopTime.
    probe("a").startSet();
    EXPECT_EQ(manager().stopeMathod.size(), 2u);
    manager().stopTime();
    // Read with no step after stopTime: the list is called within stopTime itself, not on the next
    // frame.
    EXPECT_EQ(probe("a").stops, 1);
    EXPECT_TRUE(probe("a").isTimeStop);
}

TEST_F(TimeStop, ComponentMadeAtRunTimeRegistersLaterAndIsStoppedOnlyByTheNextStop) {
    loadStage();
    manager().stopTime();
    // Added while the scale is 0. The component still gets its first frame and registers, taking
    // the list from 2 to 3.
    TimeProbe& late = world.object("a").addComponent<TimeProbe>();
    world.step();
    EXPECT_EQ(manager().stopeMathod.size(), 3u);
    EXPECT_FALSE(late.isTimeStop) << "a stop before its registration does not reach it";
    EXPECT_EQ(late.stops, 0);
    manager().startTime();
    manager().stopTime();
    EXPECT_EQ(late.stops, 1);
    EXPECT_EQ(manager().stopeMathod.targets().back(), &late);
}

TEST_F(TimeStop, SceneWithoutGameManagerLogsEachComponentOnceAndRunsOn) {
    world.load(scene({object("lamp", {component("TimeProbe")}), object("door", {component("TimeProbe")})}));
    // Five frames but one message for each object, so a failed registration is not reported again
    // every frame. firstStart stays false because nothing was registered.
    world.step(5);
    EXPECT_EQ(world.log.count("게임오브젝트가 없어요lamp"), 1);
    EXPECT_EQ(world.log.count("게임오브젝트가 없어요door"), 1);
    EXPECT_FALSE(world.get<TimeProbe>("lamp").firstStart);
}

TEST_F(TimeStop, DestroyedRegisteredComponentIsSkipped) {
    loadStage();
    engine::destroy(world.object("a"));
    // Gives the destruction a frame to complete before the lists are called, so the stop and the
    // restart both meet a registration whose component is gone.
    world.step();
    manager().stopTime();
    manager().startTime();
    EXPECT_EQ(probe("b").stops, 1);
    EXPECT_EQ(probe("b").starts, 1);
}

TEST_F(TimeStop, AnOverrideIsWhatTheListsCall) {
    loadStage();
    manager().stopTime();
    manager().startTime();
    EXPECT_EQ(probe("a").stops, 1);
    EXPECT_EQ(probe("a").starts, 1);
    EXPECT_FALSE(probe("a").isTimeStop);
    EXPECT_TRUE(world.log.contains("타임 스탑"));
    EXPECT_TRUE(world.log.contains("타임 재시작"));
}

TEST(TimeStopScale, StartRestoresTheRememberedScale) {
    enum Call { stop, start };
    struct Case {
        const char* name;
        bool slowMotion;
        float scaleBefore;
        std::vector<Call> calls;
        float scaleAfter;
        // Expected isTimeStop of the probe once all the calls have run.
        bool componentsStopped;
    };
    // With isTimeCtrl on, a stop at 0.3 remembers 0.3. The second stop in a row finds the scale at
    // 0 and must not remember that, or the restart would leave time stopped. With isTimeCtrl off
    // the restart gives 1, whatever the scale was before.
    const Case cases[] = {
        {"without slow motion the restart gives 1 even from 0.5", false, 0.5f, {stop, start}, 1, false},
        {"slow motion at 0.3 comes back at 0.3", true, 0.3f, {stop, start}, 0.3f, false},
        {"a second stop during slow motion keeps the running scale", true, 0.3f, {stop, stop, start}, 0.3f, false},
        {"stops do not nest: one start releases two", false, 1, {stop, stop, start}, 1, false},
        {"a start with nothing stopped sets the remembered scale", false, 0.5f, {start}, 1, false},
        {"a stop leaves the scale at 0 and every component stopped", true, 0.3f, {stop}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the scale and the manager's remembered scale from
        // carrying over into the next row.
        World fresh;
        fresh.load(scene({object("gm", {component("GameManager", {{"isTimeCtrl", c.slowMotion}})}),
                          object("a", {component("TimeProbe")})}));
        fresh.step();
        // Set after the first frame and before any call, so this is the scale that the first stop
        // finds.
        fresh.engine.time().setTimeScale(c.scaleBefore);
        GameManager& gm = *GameManager::instens;
        for (Call call : c.calls) call == stop ? gm.stopTime() : gm.startTime();
        EXPECT_FLOAT_EQ(fresh.engine.time().timeScale(), c.scaleAfter);
        EXPECT_EQ(fresh.get<TimeProbe>("a").isTimeStop, c.componentsStopped);
    }
}

TEST_F(TimeStop, StartDuringCameraTurnKeepsTimeStoppedButReleasesTheComponents) {
    loadStage({object("rig", {component("FollowCam")}, "FOLLOWCAM")});
    manager().stopTime();
    // While turning is true, startTime leaves the scale at 0 yet still calls the start list. The
    // components are therefore released although the clock stands still.
    world.get<FollowCam>("rig").turning = true;
    manager().startTime();
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_FALSE(probe("a").isTimeStop);
    EXPECT_EQ(probe("b").starts, 1);

    world.get<FollowCam>("rig").turning = false;
    // Once the turn is over, startTime is called a second time and this call brings the scale back
    // to 1.
    manager().startTime();
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

} // namespace
} // namespace qmr::test
