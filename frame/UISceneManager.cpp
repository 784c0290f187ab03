/*
 * Runs the hub that outlives scene changes: it moves between scenes, switches panels, passes
 * requests to the panel objects registered with it, counts down to the next hint and loads text
 * tables on first use. A scene change starts in changeSceneLoad, passes through a loader scene,
 * and goes on to its target once isWaitNextScene is lowered, which uiActive does for NextScene. A
 * hand-over such as setDialogueNum fills its panel before showing it, so the panel has to be
 * registered first. Progress and settings come from gameData, and most calls log and carry on when
 * a reference they need is empty.
 */
#include "frame/UISceneManager.h"

#include "actions/ActionEvent.h"
#include "actions/ActionSound.h"
#include "core/Engine.h"
#include "log/Log.h"
#include "core/SceneManager.h"
#include "frame/FMODSound.h"
#include "frame/GameData.h"
#include "frame/GameManager.h"
#include "frame/GameServicesVantle.h"
#include "frame/Reward_Vantle.h"
#include "frame/StudioEventEmitter.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "save/SaveStore.h"
#include "ui/Image.h"

#include <cmath>
#include <memory>

namespace qmr {

engine::Ref<UISceneManager> UISceneManager::instens;
engine::Ref<GameServicesVantle> UISceneManager::platformManager;
Multicast<> UISceneManager::languageChanger;

namespace {

engine::SceneManager& scenes() { return engine::Engine::current().scenes(); }

// An empty reference is passed over, so one unassigned panel does not stop the rest of a switch.
void show(const engine::Ref<engine::GameObject>& panel, bool value) {
    if (engine::GameObject* o = panel.get()) o->setActive(value);
}

void stopPlayingEmitters() {
    if (!RuntimeManager::FSoundList.empty()) RuntimeManager::FSoundStop();
}

} // namespace

// ---- start-up ----

void UISceneManager::awake() {
    // The first scene loaded again (the full reset) brings a copy; the running hub stays.
    if (instens && instens != this) {
        engine::destroy(gameObject());
        // Leaves before the data load, the screen settings and loginInit, so the copy repeats none
        // of the start-up.
        return;
    }
    instens = this;
    engine::Screen& screen = engine::Screen::current();
    screen.sleepTimeout = engine::sleepTimeout::neverSleep;
    // Has to come before loginInit, which copies the mute settings out of this data.
    if (GameData* data = gameData.get()) data->loadData();
    else engine::log::error("{}: UISceneManager.gameData is not set; progress and settings are not loaded", name());
    engine::dontDestroyOnLoad(gameObject());
    screen.autorotateToLandscapeLeft = true;
    screen.autorotateToLandscapeRight = true;
    screen.autorotateToPortrait = false;
    screen.autorotateToPortraitUpsideDown = false;
    screen.backgroundLoadingPriority = engine::LoadingPriority::high;
    loginInit();
}

void UISceneManager::loginInit() {
    vantleTooth::initCall(&gameObject());
    if (GameData* data = gameData.get()) {
        // Both switches are static members of the emitter class, so setting them here once covers
        // emitters created later too.
        StudioEventEmitter::isEffect = data->IsEffectMute;
        StudioEventEmitter::isMusic = data->IsMusicMute;
    }
}

void UISceneManager::onApplicationQuit() {
    if (GameData* data = gameData.get()) data->SaveData();
}

void UISceneManager::onDestroy() {
    // A rejected copy is destroyed as well; the comparison keeps it from clearing the reference to
    // the running hub.
    if (instens == this) instens.reset();
}

// ---- login ----

bool UISceneManager::wantsSignIn() const {
    // True on a first run, when nothing is saved, and after a successful sign-in. Only a stored
    // false, which logoutCallBackFun writes, holds back the automatic sign-in.
    engine::SaveStore& store = engine::SaveStore::current();
    return !store.exists(GameData::loginTag) || store.load<bool>(GameData::loginTag, true);
}

void UISceneManager::saveLogin(bool value) { engine::SaveStore::current().save(GameData::loginTag, value); }

// Only asks for the sign-in. The saved flag changes in loginCallBackFun, not here.
void UISceneManager::signIn() {
    if (GameServicesVantle* glue = platformManager.get()) glue->Login();
    else engine::log::error("{}: there is no game-services glue to sign in with", name());
}

// Takes the player from start-up to the first screen. The scene is chosen without looking at the
// outcome of the sign-in, so a failed one does not hold the game up.
void UISceneManager::loginCall() {
    if (wantsSignIn()) signIn();
    GameData* data = gameData.get();
    if (!data) {
        engine::log::error("{}: UISceneManager.gameData is not set; the login step cannot choose a scene", name());
    } else if (data->OneStageLockOff != StageNum::TEMPLE) {
        // This value lasts only on the onStageselect path; with isNewUI, changeSceneLoad replaces
        // it with MidStage once it accepts the change.
        thisStage = data->OneStageLockOff;
        if (isNewUI) changeSceneLoad(StageNum::MidStage, true);
        else onStageselect();
    } else {
        data->inGameJoin();
        // The checkpoint tag is set before the load begins, so it is in place by the time the
        // stage's scene comes up.
        resumeSavedCheckpoint(StageNum::TEMPLE);
        changeSceneLoad(StageNum::TEMPLE, true);
    }
    // Sent on all three paths above, including the one without game data.
    vantleTooth::adJustEvent("Application Start");
}

void UISceneManager::resumeSavedCheckpoint(StageNum stage) {
    // With only the first stage open there is no stage screen to continue from, so the stage's saved
    // checkpoint is where the player picks up again; without one it starts from the beginning.
    const std::string key = fmt::format(fmt::runtime(GameData::sceneSectionTag), vantleTooth::getStageName(stage));
    // Each stage has its own key, made from its name. A missing or empty save leaves sectionTag as
    // it was.
    std::optional<std::string> saved = engine::SaveStore::current().load<std::string>(key);
    if (saved && !saved->empty()) GameManager::sectionTag = *saved;
}

// The sign-in half of loginCall without the choice of scene; a player who signed out stays signed
// out.
void UISceneManager::loginRecall() {
    if (wantsSignIn()) signIn();
}

// Skips the wantsSignIn check, so a player can sign in again after a sign-out has stored false.
void UISceneManager::SocialLogin() { signIn(); }

void UISceneManager::SocialLogout() {
    if (GameServicesVantle* glue = platformManager.get()) glue->SignOut();
    else engine::log::error("{}: there is no game-services glue to sign out with", name());
}

void UISceneManager::loginCallBackFun() {
    engine::log::info("UI 로그인 성공");
    // Saved before the callback runs, so a listener that asks the save store already finds the new
    // value.
    saveLogin(true);
    if (!loginCallBack.empty()) loginCallBack.invoke();
}

// Signing out notifies through the same loginCallBack as signing in. The callback gets no
// argument, so a listener has to look elsewhere, for example at the saved flag, to tell the two
// apart.
void UISceneManager::logoutCallBackFun() {
    engine::log::info("UI 로그아웃 성공");
    saveLogin(false);
    if (!loginCallBack.empty()) loginCallBack.invoke();
}

void UISceneManager::checkAchievement() {}

// ---- registry ----

void UISceneManager::setHitnManager(Hint_Confirm* manager) { hintManager = manager; }
void UISceneManager::setIngameMenuManager(PauseMenu* manager) { inGameMenuManager = manager; }
void UISceneManager::setDialogueMessage(DialogueMessage* panel) { dialogueMessage = panel; }

// Sets the panel object together with its controller, so setNarractionNum fills the same object
// that onNarration shows. Null clears both.
void UISceneManager::setNarraction(NarrationMessage* newNarration) {
    narrationManager = newNarration;
    narration = newNarration ? &newNarration->gameObject() : nullptr;
}

// Stores the controller alone; onStageStart goes on showing the object in the separate stageStart
// field. setTutorial works the same way with tutorial.
void UISceneManager::setStageStart(StageName* stage) { stageStartCtrl = stage; }
void UISceneManager::setTutorial(TutorialControl* manager) { tutorialManager = manager; }

void UISceneManager::setStageSelect(StageSelect_Vantle* newStageSelect) {
    stageselect_Vantle = newStageSelect;
    // Null drops the controller but leaves stageselect pointing at its last object.
    if (!newStageSelect) return;
    stageselect = &newStageSelect->gameObject();
    // Called last, so that init finds both references already set on the hub.
    newStageSelect->init();
}

// Changes only the object that is shown and hidden. stageselect_Vantle, which onMainMenu and the
// reset use, stays as it was.
void UISceneManager::setStageSelect(engine::GameObject* newStageSelect) { stageselect = newStageSelect; }

void UISceneManager::setMainMenu(engine::GameObject* menu) { mainMenu = menu; }

void UISceneManager::setGetGimmickManager(GimmickGetViewer* manager) {
    getGimmickManager = manager;
    getGimmick = manager ? &manager->gameObject() : nullptr;
}

void UISceneManager::setCollectionManager(CollectionGet* manager) {
    collectionManager = manager;
    collection = manager ? &manager->gameObject() : nullptr;
}

void UISceneManager::setFadeManager(FadeManager* fade) { fadeManager = fade; }
void UISceneManager::setBtnManager(InGame_ButtonManager* manager) { btnManager = manager; }

// ---- scene changes ----

void UISceneManager::showLoading() {
    show(inGameMenu, false);
    show(stageselect, false);
    show(loading, true);
}

// The one way into a scene change. It raises the two flags, puts up the loading panel, moves
// thisStage and leaves the rest to a routine.
void UISceneManager::changeSceneLoad(StageNum stageNumber, bool sync) {
    GameData* data = gameData.get();
    if (!data) {
        engine::log::error("{}: UISceneManager.gameData is not set; no scene change", name());
        return;
    }
    const std::optional<std::string> stageName = data->getStageName(stageNumber);
    // A stage without a scene name is dropped silently, and so is a request made while a change is
    // running: the first change wins.
    if (!stageName || isSceneChange) return;
    isSceneChange = true;
    // Raised before the routine starts, because startRoutine runs it at once up to its first wait.
    isWaitNextScene = true;
    showLoading();
    show(inGameMenu, false);
    thisStage = stageNumber;
    if (GameManager* manager = GameManager::instens.get()) {
        manager->bgmSceneChangeOn();
        // Time runs in the next scene even when this one was stopped.
        manager->startTime();
    }
    // The two routines differ in timing. SceneLoadAsync lets sounds play on through the loader
    // scene and holds back the target's activation; SceneLoad stops the sounds first and does not
    // hold the target.
    if (sync) startRoutine(SceneLoadAsync(*stageName));
    else startRoutine(SceneLoad(*stageName));
}

// The name is taken by value because the routine outlives the local string in changeSceneLoad that
// it comes from.
engine::Routine UISceneManager::SceneLoadAsync(std::string stageName) {
    engine::log::info("중간씬 시작{}", stageName);
    std::shared_ptr<engine::AsyncOperation> loader = scenes().loadSceneAsync(loaderScene);
    while (!loader->isDone()) co_await engine::nextFrame();
    engine::log::info("중간씬 끝");
    // The loader scene stays up until isWaitNextScene is lowered, so whatever prepares the next
    // scene decides when to go on.
    if (loader->succeeded()) {
        while (isWaitNextScene) co_await vantleTooth::WaitFrame();
    } else {
        // Nothing could release the wait; the change goes on to its target.
        engine::log::error("{}: the loader scene {} could not be loaded; going on to {}", name(), loaderScene, stageName);
        isWaitNextScene = false;
    }
    engine::log::info("다음씬 시작");
    // Emitters are stopped only now, just before the target load starts, so they are heard until
    // the loader phase is over.
    stopPlayingEmitters();
    std::shared_ptr<engine::AsyncOperation> target = scenes().loadSceneAsync(stageName);
    // Nothing but the 0.9 check in the loop below turns activation back on, so removing that check
    // would leave the target waiting.
    target->allowSceneActivation = false;
    while (!target->isDone()) {
        if (target->progress() >= 0.9f) target->allowSceneActivation = true;
        co_await engine::nextFrame();
    }
    engine::log::info("다음씬 끝");
    // From here changeSceneLoad accepts requests again; until this line it drops them.
    isSceneChange = false;
}

// Used when changeSceneLoad is called with sync false.
engine::Routine UISceneManager::SceneLoad(std::string stageName) {
    engine::log::info("이전씬 시작{}", stageName);
    stopPlayingEmitters();
    std::shared_ptr<engine::AsyncOperation> loader = scenes().loadSceneAsync(loaderScene);
    // Waits at least once even if the load is already done, unlike the plain while loop in
    // SceneLoadAsync.
    do {
        co_await vantleTooth::WaitFrame();
    } while (!loader->isDone());
    engine::log::info("이전씬 끝");
    if (loader->succeeded()) {
        while (isWaitNextScene) co_await vantleTooth::WaitFrame();
    } else {
        engine::log::error("{}: the loader scene {} could not be loaded; going on to {}", name(), loaderScene, stageName);
        isWaitNextScene = false;
    }
    engine::log::info("다음씬 시작");
    // allowSceneActivation is left alone here, so the target follows its default.
    std::shared_ptr<engine::AsyncOperation> target = scenes().loadSceneAsync(stageName);
    do {
        co_await vantleTooth::WaitFrame();
    } while (!target->isDone());
    engine::log::info("다음씬 끝");
    isSceneChange = false;
}

// Puts the game back on the stage selection. The gimmick, collection, game-over, exit and fade
// panels are not touched, so a caller that has one of them open closes it itself, as offCollection
// does.
void UISceneManager::onStageselect() {
    // The tag is static and would otherwise carry the checkpoint of the stage just left into the
    // next one.
    GameManager::sectionTag.clear();
    stopPlayingEmitters();
    // The hub outlives the stage, so its hint countdown would run on behind the selection screen.
    stopHintTime();
    show(inGameMenu, false);
    show(CallReview, false);
    show(dialogue, false);
    show(narration, false);
    show(stageStart, false);
    show(tutorial, false);
    show(loading, false);
    show(mainMenu, false);
    show(stageselect, true);
}

// The scene name comes from thisStage at the moment of the call. changeSceneLoad and setNextStage
// both move that value, so a call after either one names the new stage's scene.
void UISceneManager::unloadThisScene() {
    GameData* data = gameData.get();
    const std::optional<std::string> sceneName = data ? data->getStageName(thisStage) : std::nullopt;
    if (!sceneName) {
        engine::log::error("{}: stage {} has no scene to unload", name(), static_cast<int>(thisStage));
        return;
    }
    startRoutine(unloadScene(*sceneName));
}

engine::Routine UISceneManager::unloadScene(std::string sceneName) {
    std::shared_ptr<engine::AsyncOperation> unload = scenes().unloadSceneAsync(sceneName);
    // No operation came back, so there is nothing to wait for.
    if (!unload) co_return;
    while (!unload->isDone()) co_await engine::nextFrame();
}

// ---- panel switch ----

void UISceneManager::uiActive(bool value, const std::vector<UIKind>& kinds) {
    // Works through the kinds in the order given. Plain panels are only switched: uiActive(true,
    // {Dialogue}) leaves the in-game menu as it is, while onDialogue also hides it.
    for (UIKind kind : kinds) {
        switch (kind) {
        case UIKind::InGameMenu: show(inGameMenu, value); break;
        case UIKind::CallReview: show(CallReview, value); break;
        case UIKind::Dialogue: show(dialogue, value); break;
        case UIKind::Narration: show(narration, value); break;
        case UIKind::StageStart: show(stageStart, value); break;
        case UIKind::Tutorial: show(tutorial, value); break;
        case UIKind::Loading: show(loading, value); break;
        // Switches the object alone; onStageselect also clears the checkpoint tag, the sounds and
        // the hint timer.
        case UIKind::StageSelect: show(stageselect, value); break;
        case UIKind::MainMenu: show(mainMenu, value); break;
        case UIKind::GetGimmick: show(getGimmick, value); break;
        case UIKind::GameOver: show(gameOverUI, value); break;
        // Hidden either way: a fade is opened through setFadeOption and closes by its own fade-out.
        case UIKind::Fade: offFade(); break;
        // Releases the wait in the scene-change routines whatever value is, so passing false lets
        // the change go on too.
        case UIKind::NextScene: isWaitNextScene = false; break;
        case UIKind::HintBtn:
            if (value) hintOn();
            else hintOff();
            break;
        case UIKind::Collection:
            // Closing goes through offCollection, which also decides which screen the player
            // returns to.
            if (value) onCollection();
            else offCollection();
            break;
        // A number from scene data that has no kind, such as 14, is ignored.
        default: break;
        }
    }
}

void UISceneManager::onInGameMenu() { show(inGameMenu, true); }
void UISceneManager::offInGameMenu() { show(inGameMenu, false); }

void UISceneManager::onCallReview() {
    show(inGameMenu, false);
    GameData* data = gameData.get();
    // Once IsReviewCall is set the panel stays closed; without game data it opens. The in-game
    // menu is hidden in either case.
    if (!data || !data->IsReviewCall) show(CallReview, true);
}
void UISceneManager::offCallReview() { show(CallReview, false); }

void UISceneManager::onDialogue() {
    show(inGameMenu, false);
    show(stageselect, false);
    show(dialogue, true);
}
// Only hides the panel. The menu that onDialogue hid does not come back by itself; that takes
// onInGameMenu or uiActive. The other plain off calls behave alike.
void UISceneManager::offDialogue() { show(dialogue, false); }

void UISceneManager::onNarration() {
    show(inGameMenu, false);
    show(narration, true);
}
void UISceneManager::offNarration() { show(narration, false); }

void UISceneManager::onStageStart() {
    show(inGameMenu, false);
    show(stageStart, true);
}
void UISceneManager::offStageStart() { show(stageStart, false); }

void UISceneManager::onTutorial() {
    show(inGameMenu, false);
    show(tutorial, true);
}
void UISceneManager::offTutorial() { show(tutorial, false); }

void UISceneManager::onLoading() { showLoading(); }
void UISceneManager::offLoading() { show(loading, false); }

void UISceneManager::offStageselect() { show(stageselect, false); }

void UISceneManager::onMainMenu() {
    // Opens the menu page through the stage-select screen and leaves the mainMenu object alone,
    // which is what offMainMenu and uiActive switch.
    if (StageSelect_Vantle* screen = stageselect_Vantle.get()) screen->optionCall();
    else engine::log::error("{}: there is no stage-select screen to open the menu page of", name());
}
void UISceneManager::offMainMenu() { show(mainMenu, false); }

void UISceneManager::onGetGimmick() { show(getGimmick, true); }
void UISceneManager::offGetGimmick() { show(getGimmick, false); }

void UISceneManager::onCollection() {
    show(inGameMenu, false);
    show(collection, true);
}

// Picks the way back from where the player is: with a GameManager the stage resumes and its menu
// returns; without one the new interface opens its menu page and the old one its stage selection.
void UISceneManager::offCollection() {
    if (GameManager* manager = GameManager::instens.get()) {
        // The pickup stopped time.
        manager->startTime();
        show(inGameMenu, true);
    } else if (isNewUI) {
        onMainMenu();
    } else {
        onStageselect();
    }
    // Needed on every path, as neither onMainMenu nor onStageselect closes the collection here.
    show(collection, false);
}

void UISceneManager::onExitGame() { show(exitPupup, true); }
void UISceneManager::offExitGame() { show(exitPupup, false); }

// setFadeOption calls this after handing over the colour and times, so the image does not appear
// with the settings of the previous fade.
void UISceneManager::onFade() {
    if (engine::Image* fade = fadeImage.get()) fade->gameObject().setActive(true);
}
void UISceneManager::offFade() {
    if (engine::Image* fade = fadeImage.get()) fade->gameObject().setActive(false);
}

void UISceneManager::hintOn() {
    engine::log::info("힌트 켜집니다");
    if (PauseMenu* menu = inGameMenuManager.get()) menu->hintBtnOn();
    else engine::log::error("{}: there is no pause menu to show the hint button on", name());
}

void UISceneManager::hintOff() {
    engine::log::info("힌트 꺼집니다");
    if (PauseMenu* menu = inGameMenuManager.get()) menu->hintBtnOff();
    else engine::log::error("{}: there is no pause menu to hide the hint button on", name());
}

// ---- hand-overs ----

namespace {

/// The registered panel, or null with a log line naming what was asked of it.
template <class P> P* panelFor(const UISceneManager& hub, const engine::Ref<P>& panel, const char* what, const char* request) {
    P* p = panel.get();
    // A panel that never registered and one destroyed along with its scene both read as null, so
    // each hand-over works or is skipped as a whole.
    if (!p) engine::log::error("{}: there is no {} registered; {} is skipped", hub.name(), what, request);
    return p;
}

} // namespace

void UISceneManager::setDialogueNum(const ScriptData& scriptData) {
    DialogueMessage* panel = panelFor(*this, dialogueMessage, "dialogue panel", "setDialogueNum");
    if (!panel) return;
    // Filled before it is shown, so the panel does not open on the previous text. The hand-overs
    // below that show a panel keep the same order.
    panel->setDialogueNum(scriptData);
    onDialogue();
}

void UISceneManager::callDialogueNext() {
    if (DialogueMessage* panel = panelFor(*this, dialogueMessage, "dialogue panel", "callDialogueNext")) panel->nextText();
}

void UISceneManager::setNarractionNum(int callNum, ActionEvent* cbFadeInStart, ActionEvent* cbFadeInEnd,
                                      ActionEvent* cbFadeOutStart, ActionEvent* cbFadeOutEnd) {
    NarrationMessage* panel = panelFor(*this, narrationManager, "narration panel", "setNarractionNum");
    if (!panel) return;
    panel->setMessageNumber(callNum, cbFadeInStart, cbFadeInEnd, cbFadeOutStart, cbFadeOutEnd);
    onNarration();
}

void UISceneManager::setStageStartNum(int callNum, ActionEvent* cbFadeInStart, ActionEvent* cbFadeInEnd,
                                      ActionEvent* cbFadeOutStart, ActionEvent* cbFadeOutEnd) {
    StageName* panel = panelFor(*this, stageStartCtrl, "stage title panel", "setStageStartNum");
    if (!panel) return;
    panel->setStage(callNum, cbFadeInStart, cbFadeInEnd, cbFadeOutStart, cbFadeOutEnd);
    onStageStart();
}

void UISceneManager::setTutorialNum(int callNum, PanelCall inStart, PanelCall inEnd, PanelCall outStart,
                                    PanelCall outEnd) {
    TutorialControl* panel = panelFor(*this, tutorialManager, "tutorial panel", "setTutorialNum");
    if (!panel) return;
    // The calls were taken by value and are moved on, so nothing in the panel depends on the
    // caller's own copies.
    panel->setTutorialNum(callNum, std::move(inStart), std::move(inEnd), std::move(outStart), std::move(outEnd));
    onTutorial();
}

void UISceneManager::setGimmickNum(int gimmickNum, ActionEvent* endAction) {
    GimmickGetViewer* panel = panelFor(*this, getGimmickManager, "gimmick viewer", "setGimmickNum");
    if (!panel) return;
    panel->setGimmickNum(gimmickNum, endAction);
    onGetGimmick();
}

void UISceneManager::setCollectionNum(const std::string& photoTag, int pieceNum) {
    // Unlike its neighbours this only fills the panel; showing it takes a separate onCollection.
    if (CollectionGet* panel = panelFor(*this, collectionManager, "collection panel", "setCollectionNum"))
        panel->setPhotoNum(photoTag, pieceNum);
}

void UISceneManager::setFadeOption(engine::Color color, float time, float alpha, ActionEvent* fadeInStart,
                                   ActionEvent* fadeInEnd, ActionEvent* fadeOutStart, ActionEvent* fadeOutEnd) {
    if (FadeManager* panel = panelFor(*this, fadeManager, "fade panel", "setFadeOption")) {
        panel->setFadeAction(color, time, alpha, fadeInStart, fadeInEnd, fadeOutStart, fadeOutEnd);
        onFade();
    }
}

// The same fade as above with callables in place of action nodes, for code such as resetPlayData
// that has no nodes in a scene.
void UISceneManager::setFadeOption(engine::Color color, float time, float alpha, PanelCall fadeInStart,
                                   PanelCall fadeInEnd, PanelCall fadeOutStart, PanelCall fadeOutEnd) {
    if (FadeManager* panel = panelFor(*this, fadeManager, "fade panel", "setFadeOption")) {
        panel->setFadeAction(color, time, alpha, std::move(fadeInStart), std::move(fadeInEnd), std::move(fadeOutStart),
                             std::move(fadeOutEnd));
        onFade();
    }
}

void UISceneManager::setFadeOut(float time) {
    // Starts the fade-out only; the fade image is not hidden here.
    if (FadeManager* panel = panelFor(*this, fadeManager, "fade panel", "setFadeOut")) panel->offFadeOut(time);
}

// Records the stage and passes it to the game data; no scene is loaded. thisStage moves even when
// there is no game data to update.
void UISceneManager::setNextStage(StageNum stageNum) {
    thisStage = stageNum;
    if (GameData* data = gameData.get()) data->setStageNum(stageNum, isTwoPlay);
    else engine::log::error("{}: UISceneManager.gameData is not set; the unlocked stage stays", name());
}

void UISceneManager::deathReStart() {
    // Hold the node: its chain may reload the scene that wires it.
    engine::Ref<ActionEvent> node = deathFadeAction;
    if (node) node->action();
    else engine::log::error("{}: UISceneManager.deathFadeAction is not set; the game over restarts nothing", name());
}

void UISceneManager::btnSoundCall() {
    engine::Ref<ActionFMOD_PlayCall> sound = btnSound;
    if (sound) sound->action();
    else engine::log::error("{}: UISceneManager.btnSound is not set; the button plays no sound", name());
}

void UISceneManager::collectionSoundCall() {
    engine::Ref<ActionFMOD_PlayCall> sound = collectionSound;
    // A missing collection sound is passed over silently, whereas a missing button sound is
    // logged.
    if (sound) sound->action();
}

// ---- hint timer ----

void UISceneManager::setHintNum(int callNum, bool resetTime, float nextHintTime) {
    Hint_Confirm* hint = hintManager.get();
    // Stays -1 without a popup, which the checks below treat as having no wait to offer.
    float rowWait = -1;
    if (hint) rowWait = hint->setTipNum(callNum);
    else engine::log::warning("{}: there is no hint popup registered; hint {} is not selected", name(), callNum);
    // An argument of -1 keeps the current wait, a positive one replaces it, and any other value
    // takes the wait of the hint's row. With nextHintTime 0 and a row wait of 45, nexthintTime
    // becomes 45; with 0 and no popup, wait is -1 and nothing changes.
    if (nextHintTime != -1) {
        const float wait = nextHintTime > 0 ? nextHintTime : rowWait;
        if (wait > 0) {
            engine::log::info("힌트 시간 변경합니다 : {}", wait);
            // Sets the wait for the next countdown. A running one keeps its maxTime until
            // resetHintTime copies this value over.
            nexthintTime = wait;
        }
    }
    if (resetTime && hint) hint->hintChange();
}

void UISceneManager::stopHintRoutine() {
    // Zero stands for no running timer, so calling this twice in a row does no harm.
    if (hintTimer != 0) stopRoutine(hintTimer);
    hintTimer = 0;
}

// Starts a fresh countdown with the latest wait. The old routine is stopped before the count and
// limit change, so it never sees the new values.
void UISceneManager::resetHintTime() {
    stopHintRoutine();
    hintTime = 0;
    maxTime = nexthintTime;
    runHintRoutine();
}

void UISceneManager::stopHintTime() {
    // maxTime is kept, so after a stop HintTime reports the whole wait again: with a limit of 60
    // stopped at 20, it returns "01:00". A later startHintTime counts from the beginning.
    hintTime = 0;
    stopHintRoutine();
}

void UISceneManager::startHintTime() {
    // One timer at a time: a second one would count the same frames twice.
    stopHintRoutine();
    // Neither hintTime nor maxTime is reset, so the countdown goes on from the count it had.
    runHintRoutine();
}

void UISceneManager::runHintRoutine() {
    // A routine that ends at once sets hintTimer to 0 before this call returns. Storing the id
    // unchecked would overwrite that zero with the id of a finished routine.
    const engine::RoutineId id = startRoutine(hintTimerRoutine());
    // A wait already used up ends the routine before startRoutine returns.
    hintTimer = isRoutineRunning(id) ? id : 0;
}

void UISceneManager::refreshHintButton() {
    if (Hint_Confirm* hint = hintManager.get()) hint->setButtonText();
}

engine::Routine UISceneManager::hintTimerRoutine() {
    // Unscaled: the wait runs on while the game is paused, and the hub carries it across scenes.
    float timeAbs = 0;
    while (true) {
        // Checked before any time is added, so a wait that is already over ends on the first pass.
        if (hintTime > maxTime) {
            // Clamped before the refresh, so the remaining time is exactly 0 and HintTime returns
            // nothing when the button asks for its text.
            hintTime = maxTime;
            refreshHintButton();
            // The routine is about to end; clearing its id keeps stopHintRoutine from stopping a
            // finished one.
            hintTimer = 0;
            co_return;
        }
        hintTime += engine::Engine::current().time().unscaledDeltaTime();
        if (timeAbs < hintTime) {
            // Limits the button refresh to about once a second. With a first frame of 0.02 the
            // count passes 0, the button is refreshed and the next refresh waits until the count
            // is above 1.02.
            timeAbs = hintTime + 1;
            refreshHintButton();
        }
        co_await vantleTooth::WaitFrame();
    }
}

std::optional<std::string> UISceneManager::HintTime() const {
    const float remaining = maxTime - hintTime;
    // Nothing is returned once the wait is used up; written as a negation, the test also catches a
    // value that is not a number.
    if (!(remaining > 0)) return std::nullopt;
    // Both parts are cut down, not rounded. With maxTime 90 and hintTime 24.5, 65.5 seconds
    // remain, which gives 1 minute and 5 seconds, or "01:05". During the last second the text is
    // "00:00". Two digits are the least width, so 100 minutes or more print in full.
    const int minutes = static_cast<int>(remaining / 60);
    const int seconds = static_cast<int>(std::fmod(remaining, 60.0f));
    return fmt::format("{:02d}:{:02d}", minutes, seconds);
}

// ---- reward and reset ----

void UISceneManager::callReward(const PanelCall& callBack, const PanelCall&, AdType) {
    // Grants straight away through the first call; the second call and the ad type are not used.
    if (callBack) callBack();
    else engine::log::error("{}: callReward was given nothing to grant", name());
}

// Clears the progress, then rebuilds the stage selection under a white fade. The steps chain
// through the fade: the end of the fade-in resets the screen and asks for the fade-out, whose
// start shows the selection again.
void UISceneManager::resetPlayData() {
    // Only the old interface blocks its buttons here; fadeOutEnd below releases them under the
    // same condition, so the two checks have to stay in step.
    if (!isNewUI) {
        if (InGame_ButtonManager* buttons = panelFor(*this, btnManager, "button handler", "blocking the buttons"))
            buttons->dontInputOn();
    }
    // The data is reset before the fade starts, so resetStage, which runs at the end of the
    // fade-in, comes after the change.
    if (GameData* data = gameData.get()) data->firstSetting();
    else engine::log::error("{}: UISceneManager.gameData is not set; progress is not reset", name());
    // The callbacks run later, during the fade. They hold a reference instead of this, so a hub
    // destroyed in the meantime reads as null and they do nothing.
    const engine::Ref<UISceneManager> self(this);
    auto fadeInEnd = [self] {
        UISceneManager* hub = self.get();
        if (!hub) return;
        // Cleared on the hub as well, since setNextStage passes this flag on to the game data.
        hub->isTwoPlay = false;
        if (hub->isNewUI) {
            if (StageSelect_Vantle* screen = hub->stageselect_Vantle.get()) screen->resetStage();
            else engine::log::error("{}: there is no stage-select screen to reset", hub->name());
        } else {
            engine::GameObject* selection = hub->stageselect.get();
            // The old interface's pager is looked up on the selection object itself, because the
            // hub keeps no reference of its own to it.
            StageSelectManagerParent* pager = selection ? selection->getComponent<StageSelectManagerParent>() : nullptr;
            if (pager) pager->resetStage();
            else engine::log::error("{}: the stage selection has no pager to reset", hub->name());
        }
        // Hidden while the fade covers it; fadeOutStart switches it on again through
        // onStageselect.
        hub->offStageselect();
        // Moves the chain on: without this call neither the fade-out nor its two callbacks would
        // follow from here.
        hub->setFadeOut(1);
    };
    auto fadeOutStart = [self] {
        if (UISceneManager* hub = self.get()) hub->onStageselect();
    };
    // Stays empty for the new interface, which has no blocked buttons to release.
    PanelCall fadeOutEnd;
    if (!isNewUI)
        fadeOutEnd = [self] {
            UISceneManager* hub = self.get();
            if (InGame_ButtonManager* buttons = hub ? hub->btnManager.get() : nullptr) buttons->dontInputOff();
        };
    // White, with a time of 1 and an alpha of 1. The first call, for the start of the fade-in, is
    // empty because the reset waits until the fade-in has ended.
    setFadeOption(engine::Color::white(), 1, 1, PanelCall{}, PanelCall(fadeInEnd), PanelCall(fadeOutStart),
                  std::move(fadeOutEnd));
}

// ---- small services ----

GameData* UISceneManager::GameDataManager() const { return gameData.get(); }

Reward_Vantle* UISceneManager::reward() { return Reward_Vantle::instance.get(); }

// ---- text tables ----

namespace {

// The member pointer selects which of the hub's slots to fill, so a table is loaded once and then
// kept by the hub. Without a hub the slot is a local one, and each such call goes through the
// loader again.
template <class T> T* hubTable(engine::Ref<T> UISceneManager::*field) {
    if (UISceneManager* hub = UISceneManager::instens.get()) return loadTextTable(hub->*field);
    engine::Ref<T> loose;
    return loadTextTable(loose);
}

} // namespace

// The type of the slot passed here settles which table is loaded, through its tableName. The
// result is null when the load fails, so callers of these accessors have to check it.
Archievement* UISceneManager::DataArchievement() { return hubTable(&UISceneManager::dataArchievement); }
GameStartUI* UISceneManager::DataGameStartUI() { return hubTable(&UISceneManager::dataGameStartUI); }
Gimmick* UISceneManager::DataGimmick() { return hubTable(&UISceneManager::dataGimmick); }
InGameDialogue* UISceneManager::DataInGameDialogue() { return hubTable(&UISceneManager::dataInGameDialogue); }
InGameUI* UISceneManager::DataInGameUI() { return hubTable(&UISceneManager::dataInGameUI); }
Narration* UISceneManager::DataNarration() { return hubTable(&UISceneManager::dataNarration); }
StageSelect* UISceneManager::DataStageSelect() { return hubTable(&UISceneManager::dataStageSelect); }
StatusMessage* UISceneManager::DataStatusMessage() { return hubTable(&UISceneManager::dataStatusMessage); }
Tip* UISceneManager::DataTip() { return hubTable(&UISceneManager::dataTip); }
Tutorial* UISceneManager::DataTutorial() { return hubTable(&UISceneManager::dataTutorial); }

// Entries given as field are set up in scene data, while state entries hold run-time values. The
// strings are the names that data and buttons bind to, so they keep their spelling, as in
// "exitPupup", even if a member is renamed.
void UISceneManager::describe(engine::Describer<UISceneManager>& d) {
    d.field("uiCam", &UISceneManager::uiCam);
    d.field("isNewUI", &UISceneManager::isNewUI);
    d.field("fonts", &UISceneManager::fonts);
    d.state("dataArchievement", &UISceneManager::dataArchievement);
    d.state("dataGameStartUI", &UISceneManager::dataGameStartUI);
    d.state("dataGimmick", &UISceneManager::dataGimmick);
    d.state("dataInGameDialogue", &UISceneManager::dataInGameDialogue);
    d.state("dataInGameUI", &UISceneManager::dataInGameUI);
    d.state("dataNarration", &UISceneManager::dataNarration);
    d.state("dataStageSelect", &UISceneManager::dataStageSelect);
    d.state("dataStatusMessage", &UISceneManager::dataStatusMessage);
    d.state("dataTip", &UISceneManager::dataTip);
    d.state("dataTutorial", &UISceneManager::dataTutorial);
    d.field("gameData", &UISceneManager::gameData);
    d.state("loginCallBack", &UISceneManager::loginCallBack);
    d.state("isTwoPlay", &UISceneManager::isTwoPlay);
    d.state("thisStage", &UISceneManager::thisStage);
    d.state("nexthintTime", &UISceneManager::nexthintTime);
    d.state("hintTime", &UISceneManager::hintTime);
    d.state("maxTime", &UISceneManager::maxTime);
    d.state("hintTimer", &UISceneManager::hintTimer);
    d.state("hintManager", &UISceneManager::hintManager);
    d.state("inGameMenuManager", &UISceneManager::inGameMenuManager);
    d.state("dialogueMessage", &UISceneManager::dialogueMessage);
    d.state("narrationManager", &UISceneManager::narrationManager);
    d.state("stageStartCtrl", &UISceneManager::stageStartCtrl);
    d.state("tutorialManager", &UISceneManager::tutorialManager);
    d.state("stageselect_Vantle", &UISceneManager::stageselect_Vantle);
    d.state("getGimmickManager", &UISceneManager::getGimmickManager);
    d.state("collectionManager", &UISceneManager::collectionManager);
    d.state("fadeManager", &UISceneManager::fadeManager);
    d.state("btnManager", &UISceneManager::btnManager);
    d.field("inGameMenu", &UISceneManager::inGameMenu);
    d.field("CallReview", &UISceneManager::CallReview);
    d.field("dialogue", &UISceneManager::dialogue);
    // The starting object from scene data; setNarraction replaces it when a panel registers.
    // stageselect, getGimmick and collection are replaced by their setters in the same way.
    d.field("narration", &UISceneManager::narration);
    d.field("stageStart", &UISceneManager::stageStart);
    d.field("tutorial", &UISceneManager::tutorial);
    d.field("loading", &UISceneManager::loading);
    d.field("stageselect", &UISceneManager::stageselect);
    d.field("mainMenu", &UISceneManager::mainMenu);
    d.field("getGimmick", &UISceneManager::getGimmick);
    d.field("collection", &UISceneManager::collection);
    d.field("gameOverUI", &UISceneManager::gameOverUI);
    d.field("exitPupup", &UISceneManager::exitPupup);
    d.field("fadeImage", &UISceneManager::fadeImage);
    d.field("deathFadeAction", &UISceneManager::deathFadeAction);
    d.field("btnSound", &UISceneManager::btnSound);
    d.field("collectionSound", &UISceneManager::collectionSound);
    d.field("uiSoundMuteManager", &UISceneManager::uiSoundMuteManager);
    d.state("isSceneChange", &UISceneManager::isSceneChange);
    d.state("isWaitNextScene", &UISceneManager::isWaitNextScene);
    d.method("loginCall", &UISceneManager::loginCall);
    d.method("loginRecall", &UISceneManager::loginRecall);
    d.method("SocialLogin", &UISceneManager::SocialLogin);
    d.method("SocialLogout", &UISceneManager::SocialLogout);
    d.method("loginCallBackFun", &UISceneManager::loginCallBackFun);
    d.method("logoutCallBackFun", &UISceneManager::logoutCallBackFun);
    d.method("checkAchievement", &UISceneManager::checkAchievement);
    // setStageSelect has two overloads, so the cast is needed to pick one; the version bound by
    // name takes the plain game object and does not call init.
    d.method("setStageSelect", static_cast<void (UISceneManager::*)(engine::GameObject*)>(&UISceneManager::setStageSelect));
    d.method("setMainMenu", &UISceneManager::setMainMenu);
    d.method("onStageselect", &UISceneManager::onStageselect);
    d.method("unloadThisScene", &UISceneManager::unloadThisScene);
    d.method("setTwoPlay", &UISceneManager::setTwoPlay);
    d.method("deathReStart", &UISceneManager::deathReStart);
    d.method("btnSoundCall", &UISceneManager::btnSoundCall);
    d.method("collectionSoundCall", &UISceneManager::collectionSoundCall);
    // Panel switches and small calls that buttons and scene data bind by name.
    d.method("onInGameMenu", &UISceneManager::onInGameMenu);
    d.method("offInGameMenu", &UISceneManager::offInGameMenu);
    d.method("onCallReview", &UISceneManager::onCallReview);
    d.method("offCallReview", &UISceneManager::offCallReview);
    d.method("onDialogue", &UISceneManager::onDialogue);
    d.method("offDialogue", &UISceneManager::offDialogue);
    d.method("onNarration", &UISceneManager::onNarration);
    d.method("offNarration", &UISceneManager::offNarration);
    d.method("onStageStart", &UISceneManager::onStageStart);
    d.method("offStageStart", &UISceneManager::offStageStart);
    d.method("onTutorial", &UISceneManager::onTutorial);
    d.method("offTutorial", &UISceneManager::offTutorial);
    d.method("onLoading", &UISceneManager::onLoading);
    d.method("offLoading", &UISceneManager::offLoading);
    d.method("offStageselect", &UISceneManager::offStageselect);
    d.method("onMainMenu", &UISceneManager::onMainMenu);
    d.method("offMainMenu", &UISceneManager::offMainMenu);
    d.method("onGetGimmick", &UISceneManager::onGetGimmick);
    d.method("offGetGimmick", &UISceneManager::offGetGimmick);
    d.method("onCollection", &UISceneManager::onCollection);
    d.method("offCollection", &UISceneManager::offCollection);
    d.method("onExitGame", &UISceneManager::onExitGame);
    d.method("offExitGame", &UISceneManager::offExitGame);
    d.method("onFade", &UISceneManager::onFade);
    d.method("offFade", &UISceneManager::offFade);
    d.method("hintOn", &UISceneManager::hintOn);
    d.method("hintOff", &UISceneManager::hintOff);
    d.method("callDialogueNext", &UISceneManager::callDialogueNext);
    d.method("setFadeOut", &UISceneManager::setFadeOut);
    d.method("resetHintTime", &UISceneManager::resetHintTime);
    d.method("stopHintTime", &UISceneManager::stopHintTime);
    d.method("startHintTime", &UISceneManager::startHintTime);
    d.method("resetPlayData", &UISceneManager::resetPlayData);
}
QMR_REGISTER(UISceneManager);

} // namespace qmr
