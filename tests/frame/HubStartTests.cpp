// The hub's start-up, its login step and the sign-in preference it keeps.
#include "HubScene.h"

#include "frame/GameData.h"
#include "frame/GameServicesVantle.h"
#include "frame/StudioEventEmitter.h"
#include "render/Screen.h"
#include "save/SaveStore.h"
#include "services/Attribution.h"
#include "services/GameServices.h"

namespace qmr::test {
namespace {

engine::SaveStore& store() { return engine::SaveStore::current(); }
// Tests need members that the desktop class adds to the service interface. The cast is to a
// reference, so another implementation would throw std::bad_cast here instead of giving null.
engine::DesktopGameServices& kit() { return dynamic_cast<engine::DesktopGameServices&>(engine::GameServices::current()); }
const std::vector<std::string>& events() {
    return dynamic_cast<engine::DesktopAttribution&>(engine::Attribution::current()).events();
}

/// Hears the hub's sign-in listeners.
class LoginListener : public engine::Behaviour {
public:
    int told = 0;
    void heard() { ++told; }
    static void describe(engine::Describer<LoginListener>&) {}
};
QMR_REGISTER(LoginListener);

class HubStart : public HubTest {
public:
    /// Runs the login step and follows the change it starts to its end, releasing the loader
    /// scene as soon as it is reached.
    void login() {
        theHub().loginCall();
        // The login step may start no scene change, as with the older interface and a later stage
        // unlocked. One frame is still run then, because sign-in results arrive on a later frame
        // and not inside the call.
        if (!theHub().isSceneChange) {
            world.step();
            return;
        }
        ASSERT_NE(stepUntilLogged("중간씬 끝"), -1);
        // The change holds after the loader scene until NextScene is switched. Without this call
        // the second wait would run out and give -1.
        theHub().uiActive(true, {UIKind::NextScene});
        ASSERT_NE(stepUntilLogged("다음씬 끝"), -1);
    }
};

// Nothing is saved beforehand, so the unlocked stages come from the GameData asset: TEMPLE for the
// first and NONE for the second. With nothing past TEMPLE unlocked, the login step goes to that
// stage.
TEST_F(HubStart, FirstStartEverWritesTheSaveFileAndStartsTheFirstStageThroughTheLoader) {
    start();
    EXPECT_TRUE(world.log.contains("파일이 없어요"));
    EXPECT_TRUE(store().exists(GameData::fileName));
    EXPECT_EQ(store().load<StageNum>(GameData::oneStageLockOff), StageNum::TEMPLE);
    EXPECT_EQ(store().load<StageNum>(GameData::twoStageLockOff), StageNum::NONE);

    login();
    EXPECT_TRUE(store().load<bool>(GameData::isFirstSetting, false)) << "the first-run settings were written";
    EXPECT_TRUE(world.log.contains("중간씬 시작TEMPLE"));
    EXPECT_TRUE(world.log.containsPart("SceneLoderNew probe wakes"));
    // The loader scene woke on the way, as the log shows, but must be gone by the end.
    EXPECT_EQ(loadedScenes(), (std::vector<std::string>{"TEMPLE"}));
    EXPECT_EQ(theHub().thisStage, StageNum::TEMPLE);
    EXPECT_EQ(events(), (std::vector<std::string>{"Application Start"}));
    EXPECT_TRUE(world.log.contains("로그인 요청합니다"));
    EXPECT_TRUE(world.log.contains("UI 로그인 성공"));
    // The default is false, so this passes only if the successful sign-in really stored true.
    EXPECT_TRUE(store().load<bool>(GameData::loginTag, false));
}

TEST_F(HubStart, CreationSetsTheScreenKeepsTheHubAndInitialisesItsSubtreeDepthFirst) {
    start();
    engine::Screen& screen = engine::Screen::current();
    EXPECT_EQ(screen.sleepTimeout, engine::sleepTimeout::neverSleep);
    EXPECT_TRUE(screen.autorotateToLandscapeLeft);
    EXPECT_TRUE(screen.autorotateToLandscapeRight);
    EXPECT_FALSE(screen.autorotateToPortrait);
    EXPECT_FALSE(screen.autorotateToPortraitUpsideDown);
    EXPECT_EQ(screen.backgroundLoadingPriority, engine::LoadingPriority::high);
    // The hub has to leave the "Start" scene for the persistent one, or it would be lost with
    // "Start" at the first scene change.
    EXPECT_EQ(&theHub().gameObject().scene(), &world.engine.scenes().persistentScene());
    EXPECT_EQ(HubInitProbe::calls, (std::vector<std::string>{"hub", "glue", "closedBranch", "closedLeaf"}))
        << "the hub's own components, then each child's subtree in order, inactive ones included";
    EXPECT_EQ(UISceneManager::platformManager.get(), &world.get<GameServicesVantle>("glue"));
}

TEST_F(HubStart, LoadingTheFirstSceneAgainKeepsOneHubAndDoesNotInitialiseAgain) {
    start();
    world.step();
    UISceneManager* first = &theHub();
    // This creates a second hub from the same JSON. The two steps after it let the load finish and
    // the copy go away.
    ASSERT_TRUE(world.engine.scenes().loadScene("Start"));
    world.step(2);
    EXPECT_EQ(&theHub(), first);
    EXPECT_EQ(HubInitProbe::calls.size(), 4u) << "the copy's subtree is never initialised";
    EXPECT_EQ(world.log.count("초기 데이터 불러오기"), 1);
    int hubs = 0;
    // The kept hub lives in the persistent scene, which the fixture's loadedScenes() leaves out,
    // so the count walks frameScenes() instead.
    for (engine::Scene* s : world.engine.scenes().frameScenes())
        s->visit([&](engine::GameObject& o) {
            hubs += o.getComponent<UISceneManager>() ? 1 : 0;
            return true;
        });
    EXPECT_EQ(hubs, 1);
}

TEST_F(HubStart, SavedMuteSettingsReachTheEmitterSwitchesAtStart) {
    // Both values are saved before start(), since the hub reads them while it starts. Each switch
    // begins opposite to its saved value (isMusic is false from the fixture, isEffect is set to
    // true below), so a value that was not applied would be seen.
    store().save(GameData::isMusic, true);
    store().save(GameData::isEffect, false);
    StudioEventEmitter::isEffect = true;
    start();
    EXPECT_TRUE(StudioEventEmitter::isMusic);
    EXPECT_FALSE(StudioEventEmitter::isEffect) << "the saved value wins either way";
}

TEST_F(HubStart, QuittingSavesProgressAndSettings) {
    start();
    // These assignments change the data in memory. The store is expected to hold them after
    // applicationQuit(), with no explicit save in the test.
    theHub().GameDataManager()->IsEffectMute = true;
    theHub().GameDataManager()->LanguageCode = Language::JPN;
    world.engine.applicationQuit();
    EXPECT_TRUE(store().load<bool>(GameData::isEffect, false));
    EXPECT_EQ(store().load<Language>(GameData::languageCode), Language::JPN);
}

/// One run of the fixture, for tables whose cases each need a fresh engine.
struct HubRun : HubStart {
    // GoogleTest leaves TestBody pure virtual. An empty one lets the fixture be created as a local
    // object, once per table row.
    void TestBody() override {}
};

// Two inputs decide the way: the saved unlocked stage and isNewUI. TEMPLE starts the first stage
// whatever else is saved here; MUSEUM leads to the MidStage scene with the current interface, and
// to the stage selection inside "Start" with the older one. The first-run settings are written
// only on the way into the first stage.
TEST(HubLogin, TheLoginStepGoesWhereTheSavedProgressSays) {
    struct Case {
        const char* name;
        StageNum unlocked;  // saved before the start; TEMPLE also on a fresh save
        bool isNewUI;
        std::vector<std::string> endScenes;
        StageNum thisStage;
        bool stageSelectShown;
        bool firstSettingWritten;
    };
    const Case cases[] = {
        {"nothing beyond the first stage: the first stage", StageNum::TEMPLE, true, {"TEMPLE"}, StageNum::TEMPLE, false,
         true},
        {"a later stage with the current interface: the menu scene", StageNum::MUSEUM, true, {"MidStage"},
         StageNum::MidStage, false, false},
        {"a later stage with the older interface: the hub's stage selection", StageNum::MUSEUM, false, {"Start"},
         StageNum::MUSEUM, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the fixture comes first, then the save, then start(), because the hub
        // picks up the saved stage as it starts.
        HubRun t;
        store().save(GameData::oneStageLockOff, c.unlocked);
        // Entry 0 is "Start". Its hub is rebuilt with this row's isNewUI, and its other fields
        // keep their defaults.
        t.scenes[0].second = scene({HubTest::hub({{"isNewUI", c.isNewUI}})}, "Start");
        t.start();
        t.login();
        EXPECT_EQ(t.loadedScenes(), c.endScenes);
        EXPECT_EQ(t.theHub().thisStage, c.thisStage);
        EXPECT_EQ(t.theWorld().object("stageselect").activeSelf(), c.stageSelectShown);
        // The test is whether the key exists, not what it holds, so a stored false would count as
        // written.
        EXPECT_EQ(store().exists(GameData::isFirstSetting), c.firstSettingWritten);
        EXPECT_EQ(events(), (std::vector<std::string>{"Application Start"}));
    }
}

TEST_F(HubStart, SignInPreferenceSavedFalseStopsAutomaticSignInButNotTheMenuButton) {
    store().save(GameData::loginTag, false);
    start();
    // Both automatic paths are tried, and neither may send a request while the saved preference is
    // false.
    theHub().loginCall();
    theHub().loginRecall();
    world.step();
    EXPECT_EQ(kit().signInRequests(), 0);
    EXPECT_FALSE(world.log.contains("로그인 요청합니다"));
    // The menu button ignores the preference. Its request is counted at once, but the result needs
    // the following step before isSignedIn() and the saved preference change.
    theHub().SocialLogin();
    EXPECT_EQ(kit().signInRequests(), 1);
    world.step();
    EXPECT_TRUE(kit().isSignedIn());
    EXPECT_TRUE(store().load<bool>(GameData::loginTag, false)) << "a sign-in that succeeds turns it on again";
}

TEST_F(HubStart, AFailedSignInTurnsAutomaticSignInOffForLaterStarts) {
    kit().setSignInSucceeds(false);
    start();
    theHub().loginRecall();
    EXPECT_FALSE(world.log.contains("UI 로그아웃 성공")) << "the result never arrives inside the call";
    world.step();
    EXPECT_TRUE(world.log.contains("UI 로그아웃 성공"));
    // The default passed here is true, so a missing key would fail the check; the failed sign-in
    // must have stored false.
    EXPECT_FALSE(store().load<bool>(GameData::loginTag, true));
    theHub().loginRecall();
    world.step();
    // The count stays at 1, which is the failed request. The second loginRecall() read the stored
    // false and sent none.
    EXPECT_EQ(kit().signInRequests(), 1);
}

TEST_F(HubStart, SignInResultsTellTheLoginListenersAndAnEmptyListIsFine) {
    start();
    theHub().loginRecall();
    world.step();
    EXPECT_TRUE(world.log.contains("UI 로그인 성공")) << "no listener: nothing else happens";
    engine::GameObject& o = world.engine.scenes().activeScene()->createObject("listener");
    // The listener is added after the first sign-in has finished, so that result is not part of
    // the count below.
    LoginListener& listener = o.addComponent<LoginListener>();
    theHub().loginCallBack.add(listener, &LoginListener::heard);
    // Sign-in and sign-out results run the same loginCallBack list, so one listener is told twice.
    theHub().logoutCallBackFun();
    theHub().loginCallBackFun();
    EXPECT_EQ(listener.told, 2);
}

TEST_F(HubStart, WithoutGlueOrGameDataTheHubLogsAndStillStarts) {
    // The null asset and the missing glue are tested together. Each must leave a log line and must
    // not stop the hub from starting.
    scenes[0].second = scene({hub({{"gameData", nullptr}}, false)}, "Start");
    start();
    EXPECT_TRUE(world.log.containsPart("UISceneManager.gameData is not set"));
    theHub().loginCall();
    EXPECT_TRUE(world.log.containsPart("there is no game-services glue"));
    EXPECT_FALSE(theHub().isSceneChange);
    // One more frame shows that the hub also keeps running in this state, beyond its start.
    world.step();
}

} // namespace
} // namespace qmr::test
