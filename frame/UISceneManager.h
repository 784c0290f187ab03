#pragma once
// The persistent hub. One lives in the first scene of the build and survives every scene change,
// carrying the interface panels in its own subtree. It starts the game (progress, screen
// settings, the initialisation of its subtree), runs the login step that leaves the first scene,
// keeps the registry through which panels make themselves known, and changes scenes through the
// loader scene "SceneLoderNew".
//
// Index
//   start-up ........... awake (creation), onApplicationQuit, loginInit
//   login .............. loginCall, loginRecall, SocialLogin, SocialLogout, loginCallBackFun, logoutCallBackFun
//   registry ........... setHitnManager ... setBtnManager, setStageSelect, setMainMenu
//   scene changes ...... changeSceneLoad, getIsSceneChange, onStageselect, unloadThisScene
//   panel switch ....... uiActive, on.../off... per panel, hintOn, hintOff
//   hand-overs ......... setDialogueNum ... setFadeOut, setNextStage, deathReStart
//   hint timer ......... setHintNum, resetHintTime, stopHintTime, startHintTime, HintTime
//   reward, reset ...... callReward, resetPlayData
//   small services ..... GameDataManager, ThisStage, reward, setTwoPlay
//   text tables ........ DataArchievement ... DataTutorial (loaded on first use, then kept)
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/LanguageMaps.h"
#include "frame/Multicast.h"
#include "frame/StageNum.h"
#include "frame/TextTables.h"
#include "frame/UIKind.h"
#include "interface/HubPanels.h"
#include "math/Color.h"
#include "time/Routine.h"
#include "time/Scheduler.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Image;
}

namespace qmr {

class ActionEvent;
class ActionFMOD_PlayCall;
class FModSoundMute;
class GameData;
class GameServicesVantle;
class Reward_Vantle;

/// What a reward call would show; both grant at once.
enum class AdType : int32_t { Front = 0, Reward = 1 };

constexpr auto enumEntries(AdType) {
    return std::to_array<engine::EnumEntry<AdType>>({{AdType::Front, "Front"}, {AdType::Reward, "Reward"}});
}

/// The first hint number of each stage; a stage's hints count on from it.
enum class StageHintCode : int32_t {
    Tutorial = 0,
    MuseumIntro = 1000,
    Jungle = 2000,
    MuseumEqypt = 3000,
    Pyramid = 4000,
    Desert = 5000,
    MuseumInsect = 6000,
    Home = 7000,
    MuseumEnd = 8000,
    MuseumMomMeet = 9000,
    MuseumShop = 10000,
    Nightmare = 11000,
};

constexpr auto enumEntries(StageHintCode) {
    using H = StageHintCode;
    return std::to_array<engine::EnumEntry<StageHintCode>>(
        {{H::Tutorial, "Tutorial"}, {H::MuseumIntro, "MuseumIntro"}, {H::Jungle, "Jungle"},
         {H::MuseumEqypt, "MuseumEqypt"}, {H::Pyramid, "Pyramid"}, {H::Desert, "Desert"},
         {H::MuseumInsect, "MuseumInsect"}, {H::Home, "Home"}, {H::MuseumEnd, "MuseumEnd"},
         {H::MuseumMomMeet, "MuseumMomMeet"}, {H::MuseumShop, "MuseumShop"}, {H::Nightmare, "Nightmare"}});
}

class UISceneManager : public engine::Behaviour {
public:
    static constexpr const char* loaderScene = "SceneLoderNew";

    /// The one hub; a later copy destroys itself.
    static engine::Ref<UISceneManager> instens;
    /// The game-services glue, set by its own init.
    static engine::Ref<GameServicesVantle> platformManager;
    /// Told when the language changes; empty lists can always be invoked.
    static Multicast<> languageChanger;

    engine::Ref<engine::Camera> uiCam;  // the interface camera canvases take as their world camera
    bool isNewUI = false;  // true: stage selection lives in the menu scene; false: it is a panel here
    LanguageFontDictionary fonts;  // font per key: KOR, ENG, CHI_1, CHI_2, JPN, and None for the shared one
    // Text tables, loaded on first use through the Data* properties and kept for the run.
    engine::Ref<Archievement> dataArchievement;
    engine::Ref<GameStartUI> dataGameStartUI;
    engine::Ref<Gimmick> dataGimmick;
    engine::Ref<InGameDialogue> dataInGameDialogue;
    engine::Ref<InGameUI> dataInGameUI;
    engine::Ref<Narration> dataNarration;
    engine::Ref<StageSelect> dataStageSelect;
    engine::Ref<StatusMessage> dataStatusMessage;
    engine::Ref<Tip> dataTip;
    engine::Ref<Tutorial> dataTutorial;
    engine::Ref<GameData> gameData;  // progress and settings (a data asset)
    Multicast<> loginCallBack;       // told after every sign-in result and sign-out
    bool isTwoPlay = false;          // the second play-through
    StageNum thisStage = StageNum::TEMPLE;
    engine::Ref<Hint_Confirm> hintManager;  // the hint button and popup, registered
    float nexthintTime = 0;           // seconds: the wait the hint timer takes at its next restart
    float hintTime = 0;               // unscaled seconds since the hint timer's last restart
    float maxTime = 0;                // seconds: the wait of the running timer
    engine::RoutineId hintTimer = 0;  // the running hint timer, 0 for none
    // Panel components, filled by the registry.
    engine::Ref<PauseMenu> inGameMenuManager;
    engine::Ref<DialogueMessage> dialogueMessage;
    engine::Ref<NarrationMessage> narrationManager;
    engine::Ref<StageName> stageStartCtrl;
    engine::Ref<TutorialControl> tutorialManager;
    engine::Ref<StageSelect_Vantle> stageselect_Vantle;
    engine::Ref<GimmickGetViewer> getGimmickManager;
    engine::Ref<CollectionGet> collectionManager;
    engine::Ref<FadeManager> fadeManager;
    engine::Ref<InGame_ButtonManager> btnManager;
    // Panel objects switched on and off.
    engine::Ref<engine::GameObject> inGameMenu;
    engine::Ref<engine::GameObject> CallReview;
    engine::Ref<engine::GameObject> dialogue;
    engine::Ref<engine::GameObject> narration;
    engine::Ref<engine::GameObject> stageStart;
    engine::Ref<engine::GameObject> tutorial;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> stageselect;
    engine::Ref<engine::GameObject> mainMenu;
    engine::Ref<engine::GameObject> getGimmick;
    engine::Ref<engine::GameObject> collection;
    engine::Ref<engine::GameObject> gameOverUI;
    engine::Ref<engine::GameObject> exitPupup;
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<ActionEvent> deathFadeAction;  // what a game over runs
    engine::Ref<ActionFMOD_PlayCall> btnSound;         // the shared button sound
    engine::Ref<ActionFMOD_PlayCall> collectionSound;  // the collection pickup sound
    engine::Ref<FModSoundMute> uiSoundMuteManager;
    bool isSceneChange = false;    // a scene change runs; further requests are refused
    bool isWaitNextScene = false;  // the change waits in the loader scene for NextScene

    /// Creation: the start of the whole program. A second hub destroys its whole object at once.
    void awake() override;
    /// Saves the progress and settings.
    void onApplicationQuit() override;
    void onDestroy() override;

    // ---- login ----
    /// The start-up login step: sign in unless the player turned it off, then the first stage
    /// (nothing unlocked beyond it) or the menu, and the "Application Start" event.
    void loginCall();
    /// Signs in unless the player turned it off.
    void loginRecall();
    void SocialLogin();
    void SocialLogout();
    /// Sign-in succeeded: automatic sign-in stays on.
    void loginCallBackFun();
    /// Sign-in failed or the player signed out: automatic sign-in goes off.
    void logoutCallBackFun();
    void checkAchievement();

    // ---- registry ----
    void setHitnManager(Hint_Confirm* manager);
    void setIngameMenuManager(PauseMenu* manager);
    void setDialogueMessage(DialogueMessage* dialogue);
    /// Also makes the panel's object the narration panel.
    void setNarraction(NarrationMessage* newNarration);
    void setStageStart(StageName* stage);
    void setTutorial(TutorialControl* manager);
    /// The stage-select screen: it becomes the stage selection and is initialised.
    void setStageSelect(StageSelect_Vantle* newStageSelect);
    /// The older stage selection.
    void setStageSelect(engine::GameObject* newStageSelect);
    void setMainMenu(engine::GameObject* menu);
    /// Also makes the viewer's object the gimmick panel.
    void setGetGimmickManager(GimmickGetViewer* manager);
    /// Also makes the panel's object the collection panel.
    void setCollectionManager(CollectionGet* manager);
    void setFadeManager(FadeManager* fade);
    void setBtnManager(InGame_ButtonManager* manager);

    // ---- scene changes ----
    /// Changes to the scene of `stageNumber` through the loader scene; `sync` holds the target's
    /// activation until it is ready. Nothing when the stage has no scene or a change runs.
    void changeSceneLoad(StageNum stageNumber, bool sync);
    bool getIsSceneChange() const { return isSceneChange; }
    /// Back to the hub's own stage selection.
    void onStageselect();
    /// Unloads the scene of thisStage.
    void unloadThisScene();

    // ---- panel switch ----
    /// Switches each listed kind by `value`, in list order. Panel kinds switch their object alone;
    /// Fade hides the fade for either value; NextScene releases a waiting change; HintBtn and
    /// Collection go through their entry points. Other values are skipped.
    void uiActive(bool value, const std::vector<UIKind>& kinds);
    void onInGameMenu();
    void offInGameMenu();
    /// Hides the in-game menu; shows the review prompt unless the player declined it for good.
    void onCallReview();
    void offCallReview();
    /// Hides the in-game menu and the stage selection, shows the dialogue.
    void onDialogue();
    void offDialogue();
    void onNarration();
    void offNarration();
    void onStageStart();
    void offStageStart();
    void onTutorial();
    void offTutorial();
    void onLoading();
    void offLoading();
    void offStageselect();
    /// Opens the menu page of the stage-select screen.
    void onMainMenu();
    void offMainMenu();
    void onGetGimmick();
    void offGetGimmick();
    void onCollection();
    /// Closes the pickup: in a stage time runs again and the in-game menu shows; elsewhere the
    /// menu or the stage selection comes back.
    void offCollection();
    void onExitGame();
    void offExitGame();
    void onFade();
    void offFade();
    void hintOn();
    void hintOff();

    // ---- hand-overs: each needs its panel registered (else logged and skipped) ----
    void setDialogueNum(const ScriptData& scriptData);
    void callDialogueNext();
    void setNarractionNum(int callNum, ActionEvent* cbFadeInStart, ActionEvent* cbFadeInEnd,
                          ActionEvent* cbFadeOutStart, ActionEvent* cbFadeOutEnd);
    void setStageStartNum(int callNum, ActionEvent* cbFadeInStart, ActionEvent* cbFadeInEnd,
                          ActionEvent* cbFadeOutStart, ActionEvent* cbFadeOutEnd);
    void setTutorialNum(int callNum, PanelCall inStart, PanelCall inEnd, PanelCall outStart, PanelCall outEnd);
    void setGimmickNum(int gimmickNum, ActionEvent* endAction);
    /// Records the found piece on the pickup panel.
    void setCollectionNum(const std::string& photoTag, int pieceNum);
    /// Sets up the fade and shows it, which fades it in.
    void setFadeOption(engine::Color color, float time, float alpha, ActionEvent* fadeInStart, ActionEvent* fadeInEnd,
                       ActionEvent* fadeOutStart, ActionEvent* fadeOutEnd);
    void setFadeOption(engine::Color color, float time, float alpha, PanelCall fadeInStart, PanelCall fadeInEnd,
                       PanelCall fadeOutStart, PanelCall fadeOutEnd);
    /// Fades back out over `time` seconds.
    void setFadeOut(float time);
    /// The current stage, and the unlocked stage raised to it.
    void setNextStage(StageNum stageNum);
    /// After a game over: runs deathFadeAction (the stage wires it to its restart); logged when unset.
    void deathReStart();
    /// Plays btnSound (runs its action); logged when it is not set.
    void btnSoundCall();
    /// Plays collectionSound (runs its action) when it is set; the player calls it on a pickup.
    void collectionSoundCall();

    // ---- hint timer ----
    /// Selects hint `callNum` on the hint popup and stores the next wait: `nextHintTime` when
    /// positive, else the hint's own wait; -1 keeps the stored one. With `resetTime` the hint is
    /// shown at once. Without a hint popup no hint is selected or shown; the wait is still stored.
    void setHintNum(int callNum, bool resetTime, float nextHintTime);
    /// Restarts the timer on the stored wait.
    void resetHintTime();
    void stopHintTime();
    /// Runs the timer on again from where it stands.
    void startHintTime();
    /// The wait left as "mm:ss"; nothing once a hint is available.
    std::optional<std::string> HintTime() const;

    // ---- reward and reset ----
    /// Grants at once: `callBack` runs before this returns. `failMain` and `adType` have no effect.
    void callReward(const PanelCall& callBack, const PanelCall& failMain, AdType adType);
    /// Back to a fresh game behind a white fade: progress reset, stage selection back at its start.
    void resetPlayData();

    // ---- small services ----
    GameData* GameDataManager() const;
    StageNum ThisStage() const { return thisStage; }
    /// The advertising glue's live instance, or null before its init.
    static Reward_Vantle* reward();
    void setTwoPlay(bool value) { isTwoPlay = value; }

    // ---- text tables ----
    // The hub's table from "DiscriptionFolder/<name>", loaded when its field is empty and kept
    // there. Null when the resource is missing or broken (logged). Without a hub the table still
    // loads, and the content keeps the one instance.
    static Archievement* DataArchievement();
    static GameStartUI* DataGameStartUI();
    static Gimmick* DataGimmick();
    static InGameDialogue* DataInGameDialogue();
    static InGameUI* DataInGameUI();
    static Narration* DataNarration();
    static StageSelect* DataStageSelect();
    static StatusMessage* DataStatusMessage();
    static Tip* DataTip();
    static Tutorial* DataTutorial();

    static void describe(engine::Describer<UISceneManager>& d);

private:
    /// Sets the section tag to `stage`'s saved checkpoint, when one is saved.
    void resumeSavedCheckpoint(StageNum stage);
    void loginInit();
    /// Signs in through the glue; logged when there is none.
    void signIn();
    /// The saved sign-in preference: true when absent.
    bool wantsSignIn() const;
    void saveLogin(bool value);
    void showLoading();
    engine::Routine SceneLoadAsync(std::string stageName);
    engine::Routine SceneLoad(std::string stageName);
    engine::Routine unloadScene(std::string sceneName);
    engine::Routine hintTimerRoutine();
    void stopHintRoutine();
    void runHintRoutine();
    void refreshHintButton();
};

} // namespace qmr
