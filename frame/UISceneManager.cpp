#include "frame/UISceneManager.h"

#include "actions/ActionEvent.h"
#include "core/Engine.h"
#include "log/Log.h"
#include "core/SceneManager.h"
#include "frame/FMODSound.h"
#include "frame/GameData.h"
#include "frame/GameManager.h"
#include "frame/GameServicesVantle.h"
#include "frame/StudioEventEmitter.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "save/SaveStore.h"
#include "ui/Image.h"

#include <memory>

namespace qmr {

engine::Ref<UISceneManager> UISceneManager::instens;
engine::Ref<GameServicesVantle> UISceneManager::platformManager;
Multicast<> UISceneManager::languageChanger;

namespace {

engine::SceneManager& scenes() { return engine::Engine::current().scenes(); }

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
        return;
    }
    instens = this;
    engine::Screen& screen = engine::Screen::current();
    screen.sleepTimeout = engine::sleepTimeout::neverSleep;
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
        StudioEventEmitter::isEffect = data->IsEffectMute;
        StudioEventEmitter::isMusic = data->IsMusicMute;
    }
}

void UISceneManager::onApplicationQuit() {
    if (GameData* data = gameData.get()) data->SaveData();
}

void UISceneManager::onDestroy() {
    if (instens == this) instens.reset();
}

// ---- login ----

bool UISceneManager::wantsSignIn() const {
    engine::SaveStore& store = engine::SaveStore::current();
    return !store.exists(GameData::loginTag) || store.load<bool>(GameData::loginTag, true);
}

void UISceneManager::saveLogin(bool value) { engine::SaveStore::current().save(GameData::loginTag, value); }

void UISceneManager::signIn() {
    if (GameServicesVantle* glue = platformManager.get()) glue->Login();
    else engine::log::error("{}: there is no game-services glue to sign in with", name());
}

void UISceneManager::loginCall() {
    if (wantsSignIn()) signIn();
    GameData* data = gameData.get();
    if (!data) {
        engine::log::error("{}: UISceneManager.gameData is not set; the login step cannot choose a scene", name());
    } else if (data->OneStageLockOff != StageNum::TEMPLE) {
        thisStage = data->OneStageLockOff;
        if (isNewUI) changeSceneLoad(StageNum::MidStage, true);
        else onStageselect();
    } else {
        data->inGameJoin();
        resumeSavedCheckpoint(StageNum::TEMPLE);
        changeSceneLoad(StageNum::TEMPLE, true);
    }
    vantleTooth::adJustEvent("Application Start");
}

void UISceneManager::resumeSavedCheckpoint(StageNum stage) {
    // With only the first stage open there is no stage screen to continue from, so the stage's saved
    // checkpoint is where the player picks up again; without one it starts from the beginning.
    const std::string key = fmt::format(fmt::runtime(GameData::sceneSectionTag), vantleTooth::getStageName(stage));
    std::optional<std::string> saved = engine::SaveStore::current().load<std::string>(key);
    if (saved && !saved->empty()) GameManager::sectionTag = *saved;
}

void UISceneManager::loginRecall() {
    if (wantsSignIn()) signIn();
}

void UISceneManager::SocialLogin() { signIn(); }

void UISceneManager::SocialLogout() {
    if (GameServicesVantle* glue = platformManager.get()) glue->SignOut();
    else engine::log::error("{}: there is no game-services glue to sign out with", name());
}

void UISceneManager::loginCallBackFun() {
    engine::log::info("UI 로그인 성공");
    saveLogin(true);
    if (!loginCallBack.empty()) loginCallBack.invoke();
}

void UISceneManager::logoutCallBackFun() {
    engine::log::info("UI 로그아웃 성공");
    saveLogin(false);
    if (!loginCallBack.empty()) loginCallBack.invoke();
}

void UISceneManager::checkAchievement() {}

// ---- registry ----

void UISceneManager::setStageSelect(engine::GameObject* newStageSelect) { stageselect = newStageSelect; }

void UISceneManager::setMainMenu(engine::GameObject* menu) { mainMenu = menu; }

// ---- scene changes ----

void UISceneManager::showLoading() {
    show(inGameMenu, false);
    show(stageselect, false);
    show(loading, true);
}

void UISceneManager::changeSceneLoad(StageNum stageNumber, bool sync) {
    GameData* data = gameData.get();
    if (!data) {
        engine::log::error("{}: UISceneManager.gameData is not set; no scene change", name());
        return;
    }
    const std::optional<std::string> stageName = data->getStageName(stageNumber);
    if (!stageName || isSceneChange) return;
    isSceneChange = true;
    isWaitNextScene = true;
    showLoading();
    show(inGameMenu, false);
    thisStage = stageNumber;
    if (GameManager* manager = GameManager::instens.get()) {
        manager->bgmSceneChangeOn();
        // Time runs in the next scene even when this one was stopped.
        manager->startTime();
    }
    if (sync) startRoutine(SceneLoadAsync(*stageName));
    else startRoutine(SceneLoad(*stageName));
}

engine::Routine UISceneManager::SceneLoadAsync(std::string stageName) {
    engine::log::info("중간씬 시작{}", stageName);
    std::shared_ptr<engine::AsyncOperation> loader = scenes().loadSceneAsync(loaderScene);
    while (!loader->isDone()) co_await engine::nextFrame();
    engine::log::info("중간씬 끝");
    if (loader->succeeded()) {
        while (isWaitNextScene) co_await vantleTooth::WaitFrame();
    } else {
        // Nothing could release the wait; the change goes on to its target.
        engine::log::error("{}: the loader scene {} could not be loaded; going on to {}", name(), loaderScene, stageName);
        isWaitNextScene = false;
    }
    engine::log::info("다음씬 시작");
    stopPlayingEmitters();
    std::shared_ptr<engine::AsyncOperation> target = scenes().loadSceneAsync(stageName);
    target->allowSceneActivation = false;
    while (!target->isDone()) {
        if (target->progress() >= 0.9f) target->allowSceneActivation = true;
        co_await engine::nextFrame();
    }
    engine::log::info("다음씬 끝");
    isSceneChange = false;
}

engine::Routine UISceneManager::SceneLoad(std::string stageName) {
    engine::log::info("이전씬 시작{}", stageName);
    stopPlayingEmitters();
    std::shared_ptr<engine::AsyncOperation> loader = scenes().loadSceneAsync(loaderScene);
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
    std::shared_ptr<engine::AsyncOperation> target = scenes().loadSceneAsync(stageName);
    do {
        co_await vantleTooth::WaitFrame();
    } while (!target->isDone());
    engine::log::info("다음씬 끝");
    isSceneChange = false;
}

void UISceneManager::onStageselect() {
    GameManager::sectionTag.clear();
    stopPlayingEmitters();
    hintTime = 0;
    if (hintTimer != 0) {
        stopRoutine(hintTimer);
        hintTimer = 0;
    }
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
    if (!unload) co_return;
    while (!unload->isDone()) co_await engine::nextFrame();
}

// ---- panel switch ----

void UISceneManager::uiActive(bool value, const std::vector<UIKind>& kinds) {
    for (UIKind kind : kinds) {
        switch (kind) {
        case UIKind::InGameMenu: show(inGameMenu, value); break;
        case UIKind::CallReview: show(CallReview, value); break;
        case UIKind::Dialogue: show(dialogue, value); break;
        case UIKind::Narration: show(narration, value); break;
        case UIKind::StageStart: show(stageStart, value); break;
        case UIKind::Tutorial: show(tutorial, value); break;
        case UIKind::Loading: show(loading, value); break;
        case UIKind::StageSelect: show(stageselect, value); break;
        case UIKind::MainMenu: show(mainMenu, value); break;
        case UIKind::GetGimmick: show(getGimmick, value); break;
        case UIKind::GameOver: show(gameOverUI, value); break;
        // Hidden either way: a fade panel is closed by its own fade-out.
        case UIKind::Fade:
            if (engine::Image* fade = fadeImage.get()) fade->gameObject().setActive(false);
            break;
        case UIKind::NextScene: isWaitNextScene = false; break;
        case UIKind::HintBtn:
        case UIKind::Collection:
            engine::log::error("{}: uiActive has no hint button or collection panel to switch; skipped", name());
            break;
        default: break;
        }
    }
}

void UISceneManager::deathReStart() {
    // Hold the node: its chain may reload the scene that wires it.
    engine::Ref<ActionEvent> node = deathFadeAction;
    if (node) node->action();
    else engine::log::error("{}: UISceneManager.deathFadeAction is not set; the game over restarts nothing", name());
}

// ---- hint timer ----

void UISceneManager::setHintNum(int callNum, bool resetTime, float nextHintTime) {
    // No hint popup is part of the hub yet: every hint counts as one without a row (wait -1).
    engine::log::info("{}: there is no hint popup; hint {} is not selected", name(), callNum);
    if (nextHintTime != -1) {
        const float wait = nextHintTime > 0 ? nextHintTime : -1;
        if (wait > 0) {
            engine::log::info("힌트 시간 변경합니다 : {}", wait);
            nexthintTime = wait;
        }
    }
    if (resetTime) engine::log::info("{}: there is no hint popup to show hint {}", name(), callNum);
}

// ---- small services ----

GameData* UISceneManager::GameDataManager() const { return gameData.get(); }

// ---- text tables ----

namespace {

template <class T> T* hubTable(engine::Ref<T> UISceneManager::*field) {
    if (UISceneManager* hub = UISceneManager::instens.get()) return loadTextTable(hub->*field);
    engine::Ref<T> loose;
    return loadTextTable(loose);
}

} // namespace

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
    d.state("hintTimer", &UISceneManager::hintTimer);
    d.field("inGameMenu", &UISceneManager::inGameMenu);
    d.field("CallReview", &UISceneManager::CallReview);
    d.field("dialogue", &UISceneManager::dialogue);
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
    d.method("setStageSelect", &UISceneManager::setStageSelect);
    d.method("setMainMenu", &UISceneManager::setMainMenu);
    d.method("onStageselect", &UISceneManager::onStageselect);
    d.method("unloadThisScene", &UISceneManager::unloadThisScene);
    d.method("setTwoPlay", &UISceneManager::setTwoPlay);
    d.method("deathReStart", &UISceneManager::deathReStart);
}
QMR_REGISTER(UISceneManager);

} // namespace qmr
