// The hub's panel switch, its hand-overs to registered panels, the hint timer, the reward call and
// the play-data reset, with small test panels registered at start-up as the game's own are.
#include "HubScene.h"

#include "frame/GameData.h"
#include "support/TestPanels.h"
#include "ui/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace qmr::test {
namespace {

using Calls = std::vector<std::string>;

/// A panel child of the hub.
Json panelObject(const std::string& id, std::vector<Json> components, bool active = true) {
    Json o = object(id, std::move(components));
    o["active"] = active;
    return o;
}

class Panels : public HubTest {
public:
    // The record is static and shared by the test panels, so it is emptied on both sides of a
    // test.
    Panels() { TestPanels::calls.clear(); }
    ~Panels() override { TestPanels::calls.clear(); }

    /// The hub with every test panel under it; `registered` false leaves the panel components out.
    void startHub(bool isNewUI = true, bool registered = true) {
        Json h = hub({{"isNewUI", isNewUI},
                      {"tutorial", ref("tutorialPanel")},
                      {"getGimmick", ref("gimmickPanel")},
                      {"fadeImage", {{"ref", "fade"}, {"component", "Image"}}}});
        // Without registration the objects are still created, only bare. Tests can then check that
        // a skipped hand-over leaves them hidden.
        auto with = [&](const char* type) { return registered ? std::vector<Json>{component(type)} : std::vector<Json>{}; };
        std::vector<Json> children = {
            panelObject("hint", with("TestHint")),
            panelObject("pauseMenu", with("TestPauseMenu")),
            panelObject("narrationPanel", with("TestNarration"), false),
            panelObject("titlePanel", with("TestStageName")),
            panelObject("tutorialPanel", with("TestTutorial"), false),
            panelObject("gimmickPanel", with("TestGimmickViewer"), false),
            panelObject("collectionPanel", with("TestCollection"), false),
            panelObject("buttons", with("TestButtons")),
            panelObject("dialogueManager", with("TestDialogue")),
        };
        // The Image stays even without registration because the hub's fadeImage field refers to
        // it.
        std::vector<Json> fadeParts = {component("Image")};
        if (registered) fadeParts.push_back(component("TestFade"));
        children.push_back(panelObject("fade", fadeParts, false));
        // The two interfaces keep their stage selection in different places: the current one in
        // this extra screen, the older one in a pager added to "stageselect" below.
        if (registered && isNewUI) children.push_back(panelObject("stageScreen", {component("TestStageScreen")}));
        // The children that hub() made are appended after the test panels, and the joined list
        // then replaces the old one. Dropping them would leave the hub's panel references without
        // targets.
        for (Json& c : h["children"]) {
            if (registered && c["id"] == "stageselect") c["components"].push_back(component("TestStagePager"));
            children.push_back(c);
        }
        h["children"] = children;
        scenes[0].second = scene({h}, "Start");
        start();
        world.step();  // the stage-select screen registers on its first frame
    }
    bool shown(const char* id) { return world.object(id).activeSelf(); }
    TestHint& hint() { return world.get<TestHint>("hint"); }
    TestFade& fade() { return world.get<TestFade>("fade"); }
};

// Some of these panels start inactive, such as narration, tutorial, gimmick, collection and fade,
// and they must register all the same.
TEST_F(Panels, EveryPanelRegistersAtStartUp) {
    startHub();
    UISceneManager& h = theHub();
    EXPECT_EQ(h.hintManager.get(), &hint());
    EXPECT_EQ(h.inGameMenuManager.get(), &world.get<TestPauseMenu>("pauseMenu"));
    EXPECT_EQ(h.narration.get(), &world.object("narrationPanel")) << "the narration panel's object comes with it";
    EXPECT_EQ(h.stageStartCtrl.get(), &world.get<TestStageName>("titlePanel"));
    EXPECT_EQ(h.tutorialManager.get(), &world.get<TestTutorial>("tutorialPanel"));
    EXPECT_EQ(h.getGimmick.get(), &world.object("gimmickPanel"));
    EXPECT_EQ(h.collection.get(), &world.object("collectionPanel"));
    EXPECT_EQ(h.fadeManager.get(), &fade());
    EXPECT_EQ(h.btnManager.get(), &world.get<TestButtons>("buttons"));
    EXPECT_EQ(h.dialogueMessage.get(), &world.get<TestDialogue>("dialogueManager"));
    // The hub's JSON points this field at the "stageselect" child. The screen replaces that
    // reference when it registers on the first frame.
    EXPECT_EQ(h.stageselect.get(), &world.object("stageScreen")) << "the screen becomes the stage selection";
    EXPECT_EQ(TestPanels::calls, Calls{"screen init"});
}

TEST_F(Panels, UiActiveSwitchesEachKindInListOrder) {
    startHub();
    UISceneManager& h = theHub();
    struct Case {
        const char* name;
        bool value;
        std::vector<UIKind> kinds;
        std::vector<const char*> shownAfter;
        std::vector<const char*> hiddenAfter;
        Calls calls;
    };
    // The rows cover the kinds where `value` is not simply passed on to the panel: Fade hides
    // either way, NextScene releases either way, and HintBtn goes to the pause menu. The last row
    // puts two values that match no kind before GameOver, to show that they do not end the loop.
    const Case cases[] = {
        {"Fade hides the fade when asked to show it", true, {UIKind::Fade}, {}, {"fade"}, {}},
        {"Fade hides the fade when asked to hide it", false, {UIKind::Fade}, {}, {"fade"}, {}},
        {"Dialogue shows the dialogue alone and NextScene releases the change", true,
         {UIKind::Dialogue, UIKind::NextScene}, {"dialogue", "inGameMenu"}, {}, {}},
        {"NextScene releases with false too", false, {UIKind::NextScene}, {"inGameMenu"}, {}, {}},
        {"HintBtn shows the pause menu's hint button", true, {UIKind::HintBtn}, {}, {}, {"hintBtnOn"}},
        {"HintBtn hides it", false, {UIKind::HintBtn}, {}, {}, {"hintBtnOff"}},
        {"Collection opens the pickup through its entry point", true, {UIKind::Collection}, {"collectionPanel"},
         {"inGameMenu"}, {}},
        {"values outside the table are skipped and the list goes on", false,
         {static_cast<UIKind>(14), static_cast<UIKind>(99), UIKind::GameOver}, {}, {"gameOverUI"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same state, chosen so that a change can be seen: panels
        // expected to close are open, and those expected to open are closed.
        world.object("fade").setActive(true);
        world.object("inGameMenu").setActive(true);
        world.object("dialogue").setActive(false);
        world.object("collectionPanel").setActive(false);
        world.object("gameOverUI").setActive(true);
        h.isWaitNextScene = true;
        TestPanels::calls.clear();
        h.uiActive(c.value, c.kinds);
        for (const char* id : c.shownAfter) EXPECT_TRUE(shown(id)) << id;
        for (const char* id : c.hiddenAfter) EXPECT_FALSE(shown(id)) << id;
        EXPECT_EQ(TestPanels::calls, c.calls);
        // The expected flag comes from the row itself: the wait ends exactly when NextScene is in
        // the list.
        const bool releases = std::find(c.kinds.begin(), c.kinds.end(), UIKind::NextScene) != c.kinds.end();
        EXPECT_EQ(h.isWaitNextScene, !releases);
    }
}

TEST_F(Panels, ClosingTheCollectionRestartsTimeInAStageAndElseGoesBackToTheMenus) {
    startHub(true);
    // Hidden first, so that the later check can tell that offCollection() showed it again.
    world.object("stageScreen").setActive(false);
    theHub().offCollection();
    // The record was not cleared after startHub(), so the screen's init from start-up comes before
    // the menu call.
    EXPECT_EQ(TestPanels::calls, Calls({"screen init", "screen optionCall"})) << "without a stage: the menu page";
    // The interface is switched on the running hub, so the registered screen is still its stage
    // selection.
    theHub().isNewUI = false;
    theHub().offCollection();
    EXPECT_TRUE(shown("stageScreen")) << "the older interface: the stage selection";

    // From here on a stage with a manager is loaded, so closing the collection must release time
    // instead of opening a menu.
    world.load(stage("Pickup"));
    world.step();
    manager().stopTime();
    // Hidden beforehand, so that its return after offCollection() comes from the closing.
    world.object("inGameMenu").setActive(false);
    theHub().onCollection();
    EXPECT_TRUE(shown("collectionPanel"));
    theHub().offCollection();
    EXPECT_FLOAT_EQ(timeScale(), 1) << "the pickup's stop is released";
    EXPECT_TRUE(shown("inGameMenu"));
    EXPECT_FALSE(shown("collectionPanel"));
}

TEST_F(Panels, HandOversWithoutTheirPanelAreLoggedAndSkipped) {
    startHub(true, false);
    // This panel starts active in the hub's JSON, so it must be closed before the test can show
    // that the skipped call did not open it.
    world.object("dialogue").setActive(false);
    UISceneManager& h = theHub();
    // The hand-overs get empty or null arguments, since with no panel registered they should be
    // dropped before anything uses them.
    h.setDialogueNum(ScriptData{});
    h.setTutorialNum(3, {}, {}, {}, {});
    h.setGimmickNum(2, nullptr);
    h.setFadeOption(engine::Color::white(), 1, 1, PanelCall{}, PanelCall{}, PanelCall{}, PanelCall{});
    h.hintOn();
    for (const char* missing : {"no dialogue panel registered; setDialogueNum is skipped",
                                "no tutorial panel registered; setTutorialNum is skipped",
                                "no gimmick viewer registered; setGimmickNum is skipped",
                                "no fade panel registered; setFadeOption is skipped", "no pause menu"})
        EXPECT_TRUE(world.log.containsPart(missing)) << missing;
    EXPECT_FALSE(shown("dialogue")) << "a skipped hand-over shows nothing";
    EXPECT_FALSE(shown("tutorialPanel"));
    EXPECT_FALSE(shown("fade"));
}

TEST_F(Panels, SetNextStageRaisesTheUnlockedStage) {
    startHub();
    // The asset starts with TEMPLE unlocked, so moving on to MUSEUM has to change both the current
    // stage and the unlocked one.
    theHub().setNextStage(StageNum::MUSEUM);
    EXPECT_EQ(theHub().thisStage, StageNum::MUSEUM);
    EXPECT_EQ(theHub().gameData->OneStageLockOff, StageNum::MUSEUM);
}

// ---- hint timer ----

TEST_F(Panels, TheHintTimerCountsUnscaledTimeWhileStoppedAndAcrossASceneChange) {
    startHub();
    UISceneManager& h = theHub();
    h.nexthintTime = 3;
    h.resetHintTime();
    EXPECT_EQ(h.maxTime, 3);
    // The wait is 3, but the first frame is counted at the start. About 2.97 seconds are left, and
    // dropping the fraction gives "00:02".
    EXPECT_EQ(hint().shownTimes, Calls{"00:02"}) << "the button is refreshed when the timer starts";
    world.engine.time().setTimeScale(0);
    world.step(30);
    // At 1/30 second a frame, the starting frame and 30 steps make 31/30, about 1.03. That leaves
    // 1.97 of the 3 seconds, hence "00:01" below.
    EXPECT_NEAR(h.hintTime, 31.0f / 30, 1e-3f) << "unscaled: paused time counts";
    EXPECT_EQ(h.HintTime(), "00:01");

    // With false the change does not go through the loader scene. It waits after the previous
    // scene instead, and NextScene releases it in the same way.
    h.changeSceneLoad(StageNum::MUSEUM, false);
    ASSERT_NE(stepUntilLogged("이전씬 끝"), -1);
    h.uiActive(true, {UIKind::NextScene});
    ASSERT_NE(stepUntilLogged("다음씬 끝"), -1);
    EXPECT_EQ(loadedScenes(), Calls{"MUSEUM"});
    ASSERT_LT(h.hintTime, 3) << "the change took too long to show the timer running through it";
    EXPECT_NE(h.hintTimer, 0u) << "a scene change does not stop the timer";

    // 90 frames are 3 seconds, more than the wait still has left, so the timer is sure to run out.
    world.step(90);
    EXPECT_EQ(h.hintTime, 3) << "held at the wait once it ran out";
    EXPECT_EQ(h.hintTimer, 0u);
    EXPECT_EQ(h.HintTime(), std::nullopt);
    // One refresh at the start, about one for each second that passes and a last one at the end
    // give four or five, depending on where the frames fall.
    ASSERT_GE(hint().shownTimes.size(), 4u);
    EXPECT_LE(hint().shownTimes.size(), 5u) << "about once a second, and once at the end";
    // HintTime() gives no value once the wait is over, and the button receives that as an empty
    // text.
    EXPECT_EQ(hint().shownTimes.back(), "");
}

TEST_F(Panels, AZeroWaitEndsInTheFrameItStartedAndAHintIsAvailableAtOnce) {
    startHub();
    // nexthintTime was not set here, so the wait is 0. The hint is available at once, while the
    // timer handle is cleared only by the next step.
    theHub().resetHintTime();
    EXPECT_EQ(theHub().HintTime(), std::nullopt);
    EXPECT_NE(theHub().hintTimer, 0u);
    world.step();
    EXPECT_EQ(theHub().hintTimer, 0u);
    EXPECT_EQ(theHub().hintTime, 0);

    theHub().maxTime = 3;
    // A count past the wait is pulled back from 4 to 3, and the start returns without leaving a
    // handle behind.
    theHub().hintTime = 4;
    theHub().startHintTime();
    EXPECT_EQ(theHub().hintTime, 3) << "a wait used up ends the timer at once";
    EXPECT_EQ(theHub().hintTimer, 0u) << "and no finished timer is kept as running";
}

TEST_F(Panels, StoppingTheTimerForgetsItAndStartingItGoesOnFromWhereItStood) {
    startHub();
    UISceneManager& h = theHub();
    h.nexthintTime = 10;
    h.resetHintTime();
    world.step(30);
    // Stopping also sets the count back to 0. The 30 steps that follow would raise it to about 1
    // if the timer were still running.
    h.stopHintTime();
    EXPECT_EQ(h.hintTime, 0);
    EXPECT_EQ(h.hintTimer, 0u);
    world.step(30);
    EXPECT_EQ(h.hintTime, 0);
    // Starting keeps the count, unlike resetting. From 4, the starting frame and 29 steps add one
    // second and give 5; two timers would come close to 6. The tolerance of 0.05 leaves room for
    // one extra frame of 0.033.
    h.hintTime = 4;
    h.startHintTime();
    h.startHintTime();
    world.step(29);
    EXPECT_NEAR(h.hintTime, 5, 0.05f) << "a second start runs one timer, not two";
    // The wait of 10 came from resetHintTime(). Neither stopping nor starting again changes it.
    EXPECT_EQ(h.maxTime, 10);
}

TEST(HintTimeText, MinutesAndSecondsLeftWithTheFractionDropped) {
    struct Case {
        float maxTime, hintTime;
        std::optional<std::string> text;
    };
    // The fraction is dropped and not rounded: 95.7 seconds become 1 minute 35, and 59.99 stay
    // "00:59" instead of turning into "01:00". No time left gives no text, whether the difference
    // is exactly 0 or negative.
    const Case cases[] = {{95.7f, 0, "01:35"}, {59.99f, 0, "00:59"}, {600, 0, "10:00"}, {30, 30, std::nullopt},
                          {30, 31, std::nullopt}};
    for (const Case& c : cases) {
        World world;
        // A bare hub is enough, because the text depends on nothing but the two times set below.
        world.load(scene({object("hub", {component("UISceneManager")})}));
        UISceneManager& h = world.get<UISceneManager>("hub");
        h.maxTime = c.maxTime;
        h.hintTime = c.hintTime;
        EXPECT_EQ(h.HintTime(), c.text) << c.maxTime << " - " << c.hintTime;
    }
}

// The wait argument has three meanings: 0 takes the wait from the hint's row, -1 keeps the stored
// one, and a positive value replaces it. The stored wait takes effect at the next restart of the
// timer, so maxTime and nexthintTime can differ after the call.
TEST(PanelCases, SetHintNumChoosesTheWaitAndShowsTheHintWhenAsked) {
    struct Case {
        const char* name;
        int callNum;
        bool resetTime;
        float nextHintTime;
        bool registered;
        float nexthintTimeAfter;
        Calls calls;
        float maxTimeAfter;
    };
    const Case cases[] = {
        {"the row's wait is stored; the running timer keeps its own", 3002, false, 0, true, 120, {"setTipNum 3002"}, 30},
        {"-1 keeps the stored wait; the hint shows with the timer restarted", 3002, true, -1, true, 30,
         {"setTipNum 3002", "hintChange"}, 30},
        {"a caller's positive wait wins over the row's", 3002, false, 45, true, 45, {"setTipNum 3002"}, 30},
        {"no such row: the wait stays", 99, false, 0, true, 30, {"setTipNum 99"}, 30},
        {"no hint popup: a positive wait is still stored", 3002, true, 50, false, 50, {}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run : Panels {
            void TestBody() override {}
        } t;
        t.startHub(true, c.registered);
        UISceneManager& h = t.theHub();
        // The popup knows a single row, 3002 with a wait of 120. Number 99 therefore finds
        // nothing.
        if (c.registered) t.hint().rows = {{3002, 120}};
        h.nexthintTime = 30;
        h.resetHintTime();
        // One second passes, so an untouched timer stands at about 1.03 while a restarted one is
        // close to 0. The limit of 0.5 below separates the two.
        t.theWorld().step(30);
        TestPanels::calls.clear();
        h.setHintNum(c.callNum, c.resetTime, c.nextHintTime);
        EXPECT_EQ(h.nexthintTime, c.nexthintTimeAfter);
        EXPECT_EQ(TestPanels::calls, c.calls);
        EXPECT_EQ(h.maxTime, c.maxTimeAfter);
        // Asking for a restart is not enough: with no popup registered, the timer runs on as it
        // was.
        const bool restarted = c.resetTime && c.registered;
        EXPECT_EQ(h.hintTime < 0.5f, restarted) << "hintTime " << h.hintTime;
        // The change is expected in the log when the stored wait really moves away from 30.
        if (c.nexthintTimeAfter != 30) {
            EXPECT_TRUE(t.theWorld().log.contains(fmt::format("힌트 시간 변경합니다 : {}", c.nexthintTimeAfter)));
        }
        if (!c.registered) {
            EXPECT_TRUE(t.theWorld().log.containsPart("no hint popup registered"));
        }
    }
}

// ---- reward and reset ----

TEST_F(Panels, CallRewardRunsItsActionBeforeItReturns) {
    startHub();
    int granted = 0;
    int failed = 0;
    // No frame is stepped before the checks, so the reward has to be granted inside the call
    // itself.
    theHub().callReward([&] { ++granted; }, [&] { ++failed; }, AdType::Reward);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(failed, 0);
    // An empty grant action must be neither called, as an empty std::function would throw, nor
    // reported through the failure action. It just leaves a log line.
    theHub().callReward({}, [&] { ++failed; }, AdType::Front);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(world.log.containsPart("callReward was given nothing to grant"));
}

// Follows the reset through its stages by firing the fade's calls by hand. The unlocked stage is
// reset at once; isTwoPlay and the stage pages wait for call 1, behind the white; call 2 brings
// the stage selection back; call 3 belongs to the older interface and gives input back.
TEST(PanelCases, ResetPlayDataResetsProgressBehindAWhiteFade) {
    struct Case {
        bool isNewUI;
        Calls atStart, atFadeInEnd, atFadeOutEnd;
    };
    // The four signs stand for the four calls handed to the fade, with "+" where one was given.
    // The older interface fills the last one as well, because it has blocked input at the start
    // and must release it at the end.
    const Case cases[] = {
        {true, {"setFadeAction 1,1,1,1 1 1 -++-"}, {"screen resetStage", "offFadeOut 1"}, {}},
        {false, {"dontInputOn", "setFadeAction 1,1,1,1 1 1 -+++"}, {"pager resetStage", "offFadeOut 1"}, {"dontInputOff"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isNewUI ? "current interface" : "older interface");
        struct Run : Panels {
            void TestBody() override {}
        } t;
        t.startHub(c.isNewUI);
        UISceneManager& h = t.theHub();
        // Set past TEMPLE, so that the reset to TEMPLE can be seen.
        h.gameData->OneStageLockOff = StageNum::PYRAMID;
        h.isTwoPlay = true;
        TestPanels::calls.clear();
        h.resetPlayData();
        EXPECT_EQ(TestPanels::calls, c.atStart);
        EXPECT_EQ(h.gameData->OneStageLockOff, StageNum::TEMPLE);
        EXPECT_TRUE(t.shown("fade")) << "the fade shows and runs in";
        EXPECT_TRUE(h.isTwoPlay) << "cleared only behind the fade";

        TestPanels::calls.clear();
        // Shown first, so that the check after call 1 proves that the reset hid it.
        h.stageselect->setActive(true);
        t.fade().fire(1);
        EXPECT_EQ(TestPanels::calls, c.atFadeInEnd);
        EXPECT_FALSE(h.isTwoPlay);
        EXPECT_FALSE(h.stageselect->activeSelf());

        t.fade().fire(2);
        EXPECT_TRUE(h.stageselect->activeSelf()) << "the fade-out starts on the stage selection";
        TestPanels::calls.clear();
        // For the current interface this call is empty, so firing it must add nothing to the
        // record.
        t.fade().fire(3);
        EXPECT_EQ(TestPanels::calls, c.atFadeOutEnd);
    }
}

} // namespace
} // namespace qmr::test
