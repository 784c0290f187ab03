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
//   registry ........... setStageSelect, setMainMenu
//   scene changes ...... changeSceneLoad, getIsSceneChange, onStageselect, unloadThisScene
//   panel switch ....... uiActive, deathReStart
//   hint timer ......... setHintNum
//   small services ..... GameDataManager, ThisStage, setTwoPlay
//   text tables ........ DataArchievement ... DataTutorial (loaded on first use, then kept)
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/LanguageMaps.h"
#include "frame/Multicast.h"
#include "frame/StageNum.h"
#include "frame/TextTables.h"
#include "frame/UIKind.h"
#include "time/Routine.h"
#include "time/Scheduler.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class Image;
}

namespace qmr {

class ActionEvent;
class FModSoundMute;
class GameData;
class GameServicesVantle;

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
    float nexthintTime = 0;           // seconds: the wait the hint timer takes at its next restart
    float hintTime = 0;               // unscaled seconds since the hint timer's last restart
    engine::RoutineId hintTimer = 0;  // the running hint timer, 0 for none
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
    /// The older stage selection.
    void setStageSelect(engine::GameObject* newStageSelect);
    void setMainMenu(engine::GameObject* menu);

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
    /// Switches each listed kind by `value`, in list order; NextScene releases a waiting change.
    void uiActive(bool value, const std::vector<UIKind>& kinds);
    /// After a game over: runs deathFadeAction (the stage wires it to its restart); logged when unset.
    void deathReStart();

    // ---- hint timer ----
    /// Selects hint `callNum` on the hint popup and stores the next wait: `nextHintTime` when
    /// positive, else the hint's own wait; -1 keeps the stored one. With `resetTime` the hint is
    /// shown at once. Without a hint popup no hint is selected or shown; the wait is still stored.
    void setHintNum(int callNum, bool resetTime, float nextHintTime);

    // ---- small services ----
    GameData* GameDataManager() const;
    StageNum ThisStage() const { return thisStage; }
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
};

} // namespace qmr
