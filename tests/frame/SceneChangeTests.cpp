// Scene changes through the loader scene, the return to the hub's stage selection, and the stage
// frame's requests that hand changes to the hub.
#include "HubScene.h"

#include "core/SceneManager.h"
#include "frame/GameData.h"
#include "frame/StudioEventEmitter.h"
#include "save/SaveStore.h"

#include <charconv>

namespace qmr::test {
namespace {

/// The frame a WakeProbe named `probe` logged, or -1.
int64_t wokeIn(const World& world, const std::string& probe) {
    // The match has to be at the start of a line, as rfind with position 0 looks nowhere else. The
    // first matching line decides. If no digits follow the prefix, from_chars leaves the frame at
    // -1, the same answer as for a probe that never woke.
    const std::string prefix = probe + " wakes in frame ";
    for (const std::string& t : world.logTexts())
        if (t.rfind(prefix, 0) == 0) {
            int64_t frame = -1;
            std::from_chars(t.data() + prefix.size(), t.data() + t.size(), frame);
            return frame;
        }
    return -1;
}

/// Runs until a loaded stage stands, then stops its time and lists one emitter of the hub.
class SceneChange : public HubTest {
public:
    // Goes through a real plain change to TEMPLE, so the hub's own state is that of a finished
    // change. The log is cleared last, which lets the tests match lines such as "다음씬 끝" without
    // finding those of this first change. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void startInTemple() {
        Json h = hub();
        h["children"].push_back(object("uiSound", {component("StudioEventEmitter", {{"CONTENT", "menu click"}})}));
        scenes[0].second = scene({h}, "Start");
        start();
        theHub().changeSceneLoad(StageNum::TEMPLE, false);
        // The release is given before the loader scene has loaded; the hub remembers it and goes
        // on to the target without a further call.
        theHub().uiActive(true, {UIKind::NextScene});
        ASSERT_NE(stepUntilLogged("다음씬 끝"), -1);
        world.step();
        ASSERT_EQ(loadedScenes(), (std::vector<std::string>{"TEMPLE"}));
        // As the stage's start actions would: the loading panel goes off.
        world.object("loading").setActive(false);
        RuntimeManager::FSoundList.clear();
        // The list is emptied and given exactly one emitter, so whether it is empty later tells if
        // the change has stopped the sounds.
        RuntimeManager::FSoundList.push_back(&world.get<StudioEventEmitter>("uiSound"));
        GameManager::instens->stopTime();
        world.log.clear();
    }
    int64_t frame() { return world.engine.time().frameCount(); }
    // Reads the parameter from the hub's music emitter, which lives on while stages come and go.
    float sceneChangeParameter() { return world.get<StudioEventEmitter>("music").getParameter("scenechange"); }
};

TEST(SceneChangeVariants, BothShowLoadingRestartTimeAndWaitInTheLoaderUntilReleased) {
    // The two variants share every step of the change; the fields hold what differs, which is the
    // log lines, the moment the emitters stop and the frames until the target wakes.
    struct Case {
        const char* name;
        bool sync;
        const char* firstLine;
        const char* loaderLoadedLine;
        bool emittersStopAtOnce;    // plain: before the loader; held: after the wait
        int framesFromReleaseToWake;  // held: the target waits at 0.9 one frame before it may activate
    };
    const Case cases[] = {
        {"held", true, "중간씬 시작MUSEUM", "중간씬 끝", false, 3},
        {"plain", false, "이전씬 시작MUSEUM", "이전씬 끝", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each variant needs a fresh world, so the fixture is made by hand in the loop instead of
        // through TEST_F. The empty TestBody is there because GoogleTest's base class declares it
        // pure virtual.
        struct Run : SceneChange {
            void TestBody() override {}
        } t;
        t.startInTemple();
        UISceneManager& hub = t.theHub();
        World& world = t.theWorld();
        hub.changeSceneLoad(StageNum::MUSEUM, c.sync);

        EXPECT_TRUE(world.object("loading").activeSelf());
        EXPECT_FALSE(world.object("inGameMenu").activeSelf());
        EXPECT_FLOAT_EQ(t.sceneChangeParameter(), 1);
        // startInTemple left time stopped, so a scale of 1 comes from the change.
        EXPECT_FLOAT_EQ(world.engine.time().timeScale(), 1) << "time runs again in the next scene";
        EXPECT_EQ(hub.thisStage, StageNum::MUSEUM);
        EXPECT_TRUE(hub.isSceneChange);
        EXPECT_TRUE(hub.isWaitNextScene);
        EXPECT_TRUE(world.log.contains(c.firstLine));
        // Checked before any step: the plain variant has emptied the list within the call, the
        // held one still has its emitter.
        EXPECT_EQ(RuntimeManager::FSoundList.empty(), c.emittersStopAtOnce);

        ASSERT_NE(t.stepUntilLogged(c.loaderLoadedLine), -1);
        // Five more frames with the loader standing show that the target waits for the release and
        // not for a number of frames.
        world.step(5);
        EXPECT_EQ(t.loadedScenes(), (std::vector<std::string>{"SceneLoderNew"})) << "no release, no target";
        EXPECT_FALSE(world.log.contains("다음씬 시작"));
        EXPECT_EQ(RuntimeManager::FSoundList.empty(), c.emittersStopAtOnce);

        // The release is made with false here and with true in other tests: for NextScene either
        // value clears the wait, as it stands for no panel.
        hub.uiActive(false, {UIKind::NextScene});
        const int64_t released = t.frame();
        ASSERT_NE(t.stepUntilLogged("다음씬 시작"), -1);
        EXPECT_TRUE(RuntimeManager::FSoundList.empty());
        ASSERT_NE(t.stepUntilLogged("다음씬 끝"), -1);
        // Counted from the frame of the release. If that is frame 100, the held target wakes in
        // frame 103 and the plain one in frame 102; the extra frame is the one spent at 0.9.
        EXPECT_EQ(wokeIn(world, "MUSEUM probe") - released, c.framesFromReleaseToWake);
        EXPECT_EQ(t.loadedScenes(), (std::vector<std::string>{"MUSEUM"}));
        EXPECT_FALSE(hub.isSceneChange);
        EXPECT_TRUE(world.object("loading").activeSelf()) << "scene data turns the loading panel off";
    }
}

TEST_F(SceneChange, TheHeldTargetWaitsAtNineTenthsForOneFrameBeforeItActivates) {
    startInTemple();
    theHub().changeSceneLoad(StageNum::MUSEUM, true);
    theHub().uiActive(true, {UIKind::NextScene});
    ASSERT_NE(stepUntilLogged("다음씬 시작"), -1);
    // One step after the target began loading, the manager is still busy and the probe has not
    // woken; the next step lets it activate. Together they pin the hold to a single frame.
    world.step();
    EXPECT_TRUE(world.engine.scenes().busy()) << "loaded, activation held";
    EXPECT_EQ(wokeIn(world, "MUSEUM probe"), -1);
    world.step();
    EXPECT_NE(wokeIn(world, "MUSEUM probe"), -1);
    EXPECT_TRUE(world.log.contains("다음씬 끝"));
}

TEST_F(SceneChange, ReleasedBeforeTheLoaderLoadedTheTargetFollowsRightAfterIt) {
    startInTemple();
    theHub().changeSceneLoad(StageNum::MUSEUM, true);
    theHub().uiActive(true, {UIKind::NextScene});
    // A single step is enough for both lines. The second search begins at the loader's own line,
    // so it checks the order as well as the presence.
    world.step();
    const std::vector<std::string> lines = world.logTexts();
    const auto loaderDone = std::find(lines.begin(), lines.end(), "중간씬 끝");
    ASSERT_NE(loaderDone, lines.end());
    EXPECT_NE(std::find(loaderDone, lines.end(), "다음씬 시작"), lines.end()) << "in the same frame";
}

TEST_F(SceneChange, ARequestWhileAChangeRunsIsRefused) {
    startInTemple();
    theHub().changeSceneLoad(StageNum::MUSEUM, true);
    ASSERT_NE(stepUntilLogged("중간씬 끝"), -1);
    // The refusal must come before anything is written: thisStage stays MUSEUM although MidStage
    // was asked for.
    theHub().changeSceneLoad(StageNum::MidStage, false);
    EXPECT_EQ(theHub().thisStage, StageNum::MUSEUM);
    EXPECT_FALSE(world.log.contains("이전씬 시작MidStage"));
    theHub().uiActive(true, {UIKind::NextScene});
    ASSERT_NE(stepUntilLogged("다음씬 끝"), -1);
    // The extra frames would bring out a second change if the refused request had been queued
    // instead of dropped.
    world.step(5);
    EXPECT_EQ(loadedScenes(), (std::vector<std::string>{"MUSEUM"}));
}

TEST_F(SceneChange, AStageWithoutASceneIsIgnoredWithoutShowingAnything) {
    startInTemple();
    // JUNGLE has no scene to load. The request must be turned down before the loading panel, the
    // stage number or the stopped time is touched.
    theHub().changeSceneLoad(StageNum::JUNGLE, true);
    EXPECT_FALSE(theHub().isSceneChange);
    EXPECT_FALSE(world.object("loading").activeSelf());
    EXPECT_EQ(theHub().thisStage, StageNum::TEMPLE);
    EXPECT_FLOAT_EQ(world.engine.time().timeScale(), 0) << "the stage is left as it was";
    // startInTemple cleared the log, so an empty one means that the request was ignored without a
    // message.
    EXPECT_TRUE(world.logTexts().empty());
}

TEST_F(SceneChange, FromTheMenuSceneThereIsNoMusicParameterAndNoTimeRestart) {
    start();
    theHub().changeSceneLoad(StageNum::MidStage, false);
    theHub().uiActive(true, {UIKind::NextScene});
    ASSERT_NE(stepUntilLogged("다음씬 끝"), -1);
    // A scale of 0.5 is neither stopped nor running normally, so a restart of time would be seen
    // as 1. The change itself does start, as isSceneChange shows.
    world.engine.time().setTimeScale(0.5f);
    theHub().changeSceneLoad(StageNum::MUSEUM, true);
    EXPECT_FLOAT_EQ(world.engine.time().timeScale(), 0.5f);
    EXPECT_TRUE(theHub().isSceneChange);
}

TEST_F(SceneChange, AMissingLoaderSceneIsLoggedAndTheChangeGoesOnToItsTarget) {
    // Entry 1 is the loader scene, the one replaced by name in a later test. With it gone nothing
    // could give the release, so the hub must go on without waiting; no uiActive call is made
    // here.
    scenes.erase(scenes.begin() + 1);
    start();
    theHub().changeSceneLoad(StageNum::MUSEUM, true);
    ASSERT_NE(stepUntilLogged("다음씬 끝"), -1);
    EXPECT_TRUE(world.log.containsPart("the loader scene SceneLoderNew could not be loaded"));
    EXPECT_EQ(loadedScenes(), (std::vector<std::string>{"MUSEUM"}));
}

TEST_F(SceneChange, TheLoaderSceneReleasesItselfThroughAnInterfaceAction) {
    // The loader scene gets an action that enables NextScene and disables Loading, so the release
    // comes from scene data instead of from the test.
    scenes[1].second = scene({object("release", {component("ActionUIEnable", {{"enableList", {"NextScene"}},
                                                                              {"disableList", {"Loading"}}})})},
                             "SceneLoderNew");
    start();
    theHub().changeSceneLoad(StageNum::TEMPLE, true);
    ASSERT_NE(stepUntilLogged("중간씬 끝"), -1);
    // The component is an ActionUIEnable but is fetched and run through ActionEvent, the way any
    // action is run.
    world.get<ActionEvent>("release").action();
    EXPECT_FALSE(theHub().isWaitNextScene);
    EXPECT_FALSE(world.object("loading").activeSelf());
    ASSERT_NE(stepUntilLogged("다음씬 끝"), -1);
    EXPECT_EQ(loadedScenes(), (std::vector<std::string>{"TEMPLE"}));
}

TEST_F(SceneChange, ReturningToTheStageSelectionClearsStopsAndShowsOnlyTheSelection) {
    startInTemple();
    // The tag, the hint time, the hint timer and the game over panel are all given non-default
    // values first, so each check below can fail.
    GameManager::sectionTag = "TEMPLE_HALL";
    theHub().hintTime = 42;
    // A routine that never ends by itself, so if it is no longer running the return must have
    // stopped it.
    struct Forever {
        static engine::Routine run() {
            for (;;) co_await engine::nextFrame();
        }
    };
    theHub().hintTimer = theHub().startRoutine(Forever::run());
    ASSERT_TRUE(theHub().isRoutineRunning(theHub().hintTimer));
    // The id is copied because onStageselect sets hintTimer to 0, and the copy is then the only
    // way to ask whether the old routine still runs.
    const engine::RoutineId timer = theHub().hintTimer;
    world.object("gameOverUI").setActive(true);
    theHub().onStageselect();
    EXPECT_TRUE(GameManager::sectionTag.empty());
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
    EXPECT_FLOAT_EQ(theHub().hintTime, 0);
    EXPECT_FALSE(theHub().isRoutineRunning(timer));
    EXPECT_EQ(theHub().hintTimer, 0u);
    for (const char* hidden : {"inGameMenu", "dialogue", "stageStart", "loading", "mainMenu"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(world.object(hidden).activeSelf());
    }
    EXPECT_TRUE(world.object("stageselect").activeSelf());
    EXPECT_TRUE(world.object("gameOverUI").activeSelf()) << "not one of the panels it hides";
}

TEST_F(SceneChange, UnloadingThisSceneDropsOnlyTheSceneOfTheCurrentStage) {
    start();
    // Loaded additively, so "Start" stays beside it and must be the only scene left after the
    // unload.
    ASSERT_NE(world.engine.scenes().loadSceneNow("MUSEUM", engine::LoadSceneMode::additive), nullptr);
    // The scene was loaded past the hub, so the current stage has to be set by hand;
    // unloadThisScene picks the scene by this value.
    theHub().thisStage = StageNum::MUSEUM;
    theHub().unloadThisScene();
    world.step(2);
    EXPECT_EQ(loadedScenes(), (std::vector<std::string>{"Start"}));
    EXPECT_FALSE(theHub().isSceneChange);
    // Without a scene for the stage the call logs a message and unloads nothing.
    theHub().thisStage = StageNum::JUNGLE;
    theHub().unloadThisScene();
    EXPECT_TRUE(world.log.containsPart("has no scene to unload"));
}

TEST_F(SceneChange, PanelSwitchByKind) {
    start();
    UISceneManager& hub = theHub();
    // "mainMenu" is in neither list yet is expected to be shown: only the panels named in a call
    // are switched.
    hub.uiActive(true, {UIKind::Loading, UIKind::StageSelect});
    hub.uiActive(false, {UIKind::InGameMenu, UIKind::Dialogue, UIKind::GameOver});
    for (const char* shown : {"loading", "stageselect", "mainMenu"}) EXPECT_TRUE(world.object(shown).activeSelf()) << shown;
    for (const char* hidden : {"inGameMenu", "dialogue", "gameOverUI"})
        EXPECT_FALSE(world.object(hidden).activeSelf()) << hidden;

    hub.isWaitNextScene = true;
    // NextScene stands last on purpose. The value 14 lies outside the table and HintBtn finds no
    // pause menu, so the wait is cleared only if neither of them ends the loop.
    hub.uiActive(true, {static_cast<UIKind>(14), UIKind::HintBtn, UIKind::NextScene});
    EXPECT_FALSE(hub.isWaitNextScene) << "values outside the table are skipped and the list goes on";
    EXPECT_TRUE(world.log.containsPart("there is no pause menu to show the hint button on"));
}

// ---- the stage frame's requests ----

TEST(StageRequests, ReachTheHubInTheirVariant) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*request)(GameManager&);
        const char* firstLine;
        StageNum target;
    };
    const Case cases[] = {
        {"loding_Scene is the plain load", [](GameManager& m) { m.loding_Scene(StageNum::MUSEUM); }, "이전씬 시작MUSEUM",
         StageNum::MUSEUM},
        {"lodingSceneUnTimeStop is the held load", [](GameManager& m) { m.lodingSceneUnTimeStop(StageNum::MUSEUM); },
         "중간씬 시작MUSEUM", StageNum::MUSEUM},
        {"unloadThisScene goes to the menu scene, plain", [](GameManager& m) { m.unloadThisScene(); },
         "이전씬 시작MidStage", StageNum::MidStage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run : SceneChange {
            void TestBody() override {}
        } t;
        t.startInTemple();
        c.request(*GameManager::instens);
        EXPECT_TRUE(t.theWorld().log.contains(c.firstLine));
        // This holds for the held variant too. Called on the hub directly, that variant keeps its
        // emitters until after the wait, so here the stopping is the stage's own doing.
        EXPECT_TRUE(RuntimeManager::FSoundList.empty()) << "the stage stops its emitters first";
        EXPECT_EQ(t.theHub().thisStage, c.target);
    }
}

TEST_F(SceneChange, StageRequestsAreIgnoredWhileAChangeRuns) {
    startInTemple();
    // Either of two flags blocks a request, the hub's or the stage manager's, and each is set
    // alone to show that it is enough. After the second refusal the hub's own flag must still be
    // clear.
    theHub().isSceneChange = true;
    GameManager::instens->loding_Scene(StageNum::MUSEUM);
    EXPECT_FALSE(RuntimeManager::FSoundList.empty()) << "ignored before anything is stopped";
    theHub().isSceneChange = false;
    GameManager::instens->isSceneChange = true;
    GameManager::instens->lodingSceneUnTimeStop(StageNum::MUSEUM);
    EXPECT_FALSE(RuntimeManager::FSoundList.empty());
    EXPECT_FALSE(theHub().isSceneChange);
    EXPECT_EQ(theHub().thisStage, StageNum::TEMPLE);
}

TEST_F(SceneChange, AStageWithoutAHubLogsItsRequests) {
    // The stage is loaded without start(), so no hub exists. Each of the two requests logs the
    // line once and must not reach for the missing hub.
    world.load(stage("Alone"));
    world.step();
    GameManager::instens->loding_Scene(StageNum::MUSEUM);
    GameManager::instens->unloadThisScene();
    EXPECT_EQ(world.log.count("gm: there is no hub to change scenes with"), 2);
}

// The switches are static and so outlive a world; every case therefore sets both of them anew.
TEST(StageMutes, AStageForcesTheSavedMutesOnAndLeavesUnmutedSwitchesAlone) {
    struct Case {
        const char* name;
        bool savedMusic, savedEffect;
        bool switchMusic, switchEffect;  // set after start-up, before the stage enables
        bool musicAfter, effectAfter;
    };
    // The result is the saved mute or the switch, for each kind on its own. In the last row music
    // is saved as muted with its switch off and becomes true, while effects have both off and stay
    // false.
    const Case cases[] = {
        {"saved mutes win over switches turned off", true, true, false, false, true, true},
        {"unmuted settings keep switches turned on", false, false, true, true, true, true},
        {"each kind on its own", true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run : HubTest {
            void TestBody() override {}
        } t;
        // Saved before the start, so the settings are already there when the hub comes up.
        engine::SaveStore::current().save(GameData::isMusic, c.savedMusic);
        engine::SaveStore::current().save(GameData::isEffect, c.savedEffect);
        t.start();
        StudioEventEmitter::isMusic = c.switchMusic;
        StudioEventEmitter::isEffect = c.switchEffect;
        // The scene is loaded in this call and the switches are checked with no step between, so
        // the stage has to apply the mutes while it is being enabled.
        ASSERT_NE(t.theWorld().engine.scenes().loadSceneNow("TEMPLE"), nullptr);
        EXPECT_EQ(StudioEventEmitter::isMusic, c.musicAfter);
        EXPECT_EQ(StudioEventEmitter::isEffect, c.effectAfter);
    }
}

} // namespace
} // namespace qmr::test
