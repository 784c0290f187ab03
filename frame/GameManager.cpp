/*
 * Runs one playable scene from its first frame to its reset or scene change. awake publishes the
 * static instens and finds the player and camera rig; start then hands the player to both input
 * hub and rig and runs one opening action, chosen by the static sectionTag or by sectionNum.
 * stopTime and startTime freeze and restore the time scale and notify their listeners, with
 * turnEnded finishing a restore that a camera turn held back. Scene changes go through
 * UISceneManager, while the developer reloads run here as routines guarded by isSceneChange.
 */
#include "frame/GameManager.h"

#include "actions/ActionEvent.h"
#include "core/Engine.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "frame/GameData.h"
#include "frame/StudioEventEmitter.h"
#include "frame/UISceneManager.h"
#include "interface/GimmickCloseBtn.h"
#include "interface/ScriptReaderManagerPrevious.h"
#include "player/BackGroundMoveInterface.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"
#include "ui/Image.h"

#include <optional>

namespace engine {

// A pending load is run-time state: a dump shows how far it got; scene data can only leave it empty.
template <> struct Codec<std::shared_ptr<AsyncOperation>> {
    static void read(const nlohmann::json& j, std::shared_ptr<AsyncOperation>&, ReadContext& c) {
        // Null is accepted and leaves the target pointer untouched; any other value is reported as
        // an error and is not applied either.
        if (!j.is_null()) c.error("a scene load is started at run time and cannot be set in scene data");
    }
    static nlohmann::json write(const std::shared_ptr<AsyncOperation>& op, WriteContext&) {
        if (!op) return nullptr;
        return {{"progress", op->progress()}, {"isDone", op->isDone()}};
    }
};

} // namespace engine

namespace qmr {

engine::Ref<GameManager> GameManager::instens;
std::string GameManager::sectionTag;

void LoadSceneAction::describe(engine::Describer<LoadSceneAction>& d) {
    d.field("CONTENT", &LoadSceneAction::CONTENT);
    d.field("tag", &LoadSceneAction::tag);
    d.field("action", &LoadSceneAction::action);
}

namespace {

engine::Time& clock() { return engine::Engine::current().time(); }

void run(const engine::Ref<ActionEvent>& action) {
    // Hold the node, not the list slot: the chain may rewrite the list it came from.
    engine::Ref<ActionEvent> node = action;
    if (node) node->action();
}

} // namespace

void GameManager::awake() {
    clock().setTargetFrameRate(30);
    instens = this;
    engine::GameObject* player = engine::GameObject::findWithTag("PLAYER");
    // A player missing now is not final, since getPlayerTran repeats this lookup on demand. The
    // camera rig is looked up only here, so without one setCamPlayer does nothing.
    playerTran = player ? &player->transform() : nullptr;
    if (engine::GameObject* rig = engine::GameObject::findWithTag("FOLLOWCAM")) camera = rig->getComponent<FollowCam>();
}

void GameManager::onEnable() {
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) return;
    GameData* data = hub->gameData.get();
    if (!data) {
        engine::log::error("{}: UISceneManager.gameData is not set; the saved mute settings are not applied", hub->name());
        return;
    }
    // Only a saved mute is applied. A false flag does not clear the switch, so one that is already
    // on stays on.
    if (data->IsMusicMute) StudioEventEmitter::isMusic = true;
    if (data->IsEffectMute) StudioEventEmitter::isEffect = true;
}

void GameManager::start() { startStage(); }

void GameManager::onDestroy() {
    // Another manager may have put itself into instens by the time this one is destroyed; clearing
    // it without the check would drop that manager's entry.
    if (instens == this) instens.reset();
}

void GameManager::startStage() {
    // Without an input hub the whole stage start is skipped: no player hand-over, no opening
    // action, no music reset and no hiding of the game-over panel.
    if (!MovePoint::instens) {
        engine::log::warning("게임매니저만 존재하는 씬");
        return;
    }
    // Both hand-overs come before any opening action, so an action that uses the input hub or the
    // camera rig already finds the player there.
    setMovePlayer();
    setCamPlayer();

    bool resumed = false;
    if (!sectionTag.empty()) {
        for (size_t i = 0; i < loadAction.size(); ++i) {
            // The first entry with a matching tag wins and later duplicates are ignored. When no
            // entry matches, resumed stays false and the stage opens through sectionNum as if no
            // checkpoint were set.
            if (loadAction[i].tag != sectionTag) continue;
            if (!loadAction[i].action)
                engine::log::error("{}: GameManager.loadAction entry {} (tag {}) has no action", name(), i, sectionTag);
            run(loadAction[i].action);
            // Set even when the matching entry has no action, so a checkpoint start is never
            // followed by a section start as well.
            resumed = true;
            break;
        }
    }
    if (!resumed) {
        if (sectionAction.empty()) {
            engine::log::info("테스트모드만 허용합니다");
            // With no sections there is no opening action to run, so the input lock is taken off
            // directly.
            if (MovePoint* hub = MovePoint::instens.get()) hub->inputLockOff();
        } else if (sectionNum == 0) {
            // Entry 0 starts only while enabled; a later entry starts whatever its flag says.
            if (sectionAction[0].isEnable) run(sectionAction[0].actionEvent);
        } else if (sectionNum > 0 && static_cast<size_t>(sectionNum) < sectionAction.size()) {
            // With three entries, sectionNum 1 or 2 runs here, while 3 or -1 falls through to the
            // log below. The sign is tested before the cast because a negative number would turn
            // into a huge index.
            run(sectionAction[static_cast<size_t>(sectionNum)].actionEvent);
        } else {
            engine::log::info("{}: sectionNum {} names none of its {} section actions; no section starts", name(),
                              sectionNum, sectionAction.size());
        }
    }

    // Reached after a resumed start, a section start and a start without sections alike, so the
    // music always leaves its scene-change setting here. deadFMOD_Parameter goes back to 0, the
    // value a later pauseOff will send.
    bgmSceneChangeOff();
    deadFMOD_Parameter = 0;
    if (UISceneManager* hub = UISceneManager::instens.get()) {
        if (hub->gameOverUI) hub->gameOverUI->setActive(false);
        else engine::log::info("{}: UISceneManager.gameOverUI is not set; no game-over panel to hide", hub->name());
    }
}

// ---- time ----

void GameManager::stopTime() {
    engine::log::info("타임 스탑");
    // Worked through: under slow motion at 0.3 the first stop remembers 0.3 and sets 0; a second
    // stop reads 0, keeps 0.3, and startTime brings back 0.3. With isTimeCtrl false the restart
    // goes to 1, whatever the scale was.
    engine::Time& time = clock();
    // Only a running scale is worth remembering: a second stop must not make the restart restore 0.
    if (!isTimeCtrl) rememberTimeScale = 1;
    else if (time.timeScale() > 0) rememberTimeScale = time.timeScale();
    time.setTimeScale(0);
    // A new stop cancels a restore still owed from an earlier startTime; otherwise the end of the
    // camera turn would set time running again during this stop.
    isRestoreHeld = false;
    stopeMathod.invoke();
}

void GameManager::startTime() {
    engine::log::info("타임 재시작");
    // During a camera turn time stays stopped; the rig restarts it when the turn ends.
    FollowCam* rig = FollowCam::instens.get();
    // A turn that does not stop time does not restart it either, so it must hear that it owes a restore.
    isRestoreHeld = rig && rig->isTuning();
    if (!isRestoreHeld) clock().setTimeScale(rememberTimeScale);
    // Called even while the restore is held back, so listeners can hear of the restart when the
    // time scale is still 0.
    startMathod.invoke();
}

void GameManager::turnEnded() {
    // A turn that ends with no startTime during it owes nothing, and the time scale stays as it
    // is. Otherwise the flag is cleared first, so one held restart restores the scale once.
    if (!isRestoreHeld) return;
    isRestoreHeld = false;
    clock().setTimeScale(rememberTimeScale);
}

// ---- player and camera ----

engine::Transform* GameManager::getPlayerTran() {
    if (!playerTran) {
        engine::GameObject* player = engine::GameObject::findWithTag("PLAYER");
        playerTran = player ? &player->transform() : nullptr;
    }
    return playerTran.get();
}

engine::Transform* GameManager::stagePlayer() {
    GameManager* manager = instens.get();
    return manager ? manager->getPlayerTran() : nullptr;
}

engine::Transform* GameManager::getPlayerTrans(engine::Transform* trans) {
    // Answers only when asked with this manager's own transform; any other transform, or null,
    // gets null.
    return trans == &transform() ? getPlayerTran() : nullptr;
}

// Null at any step ends in null: no player, or a player without a PlayerCtrl. Callers must check
// the result; getPlayerIKTranModel follows the same rule.
engine::Transform* GameManager::getPlayerHipTran() {
    engine::Transform* player = getPlayerTran();
    PlayerCtrl* ctrl = player ? player->gameObject().getComponent<PlayerCtrl>() : nullptr;
    return ctrl ? ctrl->getHipTran() : nullptr;
}

engine::Transform* GameManager::getPlayerIKTranModel(PlayerBody iK) {
    engine::Transform* player = getPlayerTran();
    PlayerCtrl* ctrl = player ? player->gameObject().getComponent<PlayerCtrl>() : nullptr;
    return ctrl ? ctrl->getBodyTran(iK) : nullptr;
}

engine::Transform* GameManager::getPlayerIKTran(PlayerBody) {
    engine::log::info("현재 만들지 않았어요");
    return nullptr;
}

ScriptReaderManagerPrevious* GameManager::getScriptManager() { return scriptManager.get(); }

// On either early return the hub keeps the ctrlPlayer it had. The controller is fetched through
// getPlayerTran, so playerTran has to be up to date before this is called.
void GameManager::setMovePlayer() {
    engine::Transform* player = getPlayerTran();
    PlayerCtrl* ctrl = player ? player->gameObject().getComponent<PlayerCtrl>() : nullptr;
    if (!ctrl) {
        engine::log::info("게임 매니저에서 플레이어를 넣지 못했어");
        return;
    }
    MovePoint* hub = MovePoint::instens.get();
    if (!hub) {
        engine::log::info("{}: there is no input hub to hand the player to", name());
        return;
    }
    hub->ctrlPlayer = ctrl;
}

void GameManager::setCamPlayer() {
    // Without a rig there is no camera to hand the player to.
    if (camera) camera->setFollowerPlayer();
}

void GameManager::changePlayer(PlayerCtrl* nextPlayer, bool agoPlayerUnActive, bool resetMovePoint,
                               bool resetCamFollow) {
    if (!nextPlayer) {
        engine::log::error("{}: changePlayer was given no player; nothing changes", name());
        return;
    }
    // Taken before playerTran is overwritten, because it is the only way left to reach the old
    // player's object. It is empty when there was no player, and then nothing is switched off.
    engine::Ref<engine::GameObject> previous = playerTran ? &playerTran->gameObject() : nullptr;
    engine::Ref<PlayerCtrl> next = nextPlayer;
    // Must precede setMovePlayer below, which reads the player from playerTran and would otherwise
    // hand the old one to the hub again.
    playerTran = &nextPlayer->transform();
    nextPlayer->gameObject().setActive(true);
    // Switching to the player already in control must not hide it.
    if (previous && next && previous.get() != &next->gameObject()) previous->setActive(!agoPlayerUnActive);
    // The hub receives the new player first and is reset afterwards. With resetMovePoint false its
    // ctrlPlayer is not changed here, even though playerTran already names the new player.
    if (resetMovePoint) {
        setMovePlayer();
        if (MovePoint* hub = MovePoint::instens.get()) hub->resetMovePoint();
        else engine::log::info("{}: there is no input hub to reset", name());
    }
    if (resetCamFollow) setCamPlayer();
}

void GameManager::changeNav(engine::GameObject* nav) {
    if (!nav || !nav->compareTag("NAVIGATION")) return;
    // The old object goes off before the new one comes on. Passing the object already in use
    // therefore switches it off and on again and leaves it active; the opposite order would leave
    // it inactive.
    if (useNavMesh) useNavMesh->setActive(false);
    nav->setActive(true);
    useNavMesh = nav;
}

void GameManager::setMoveCheck(BackGroundMoveInterface& listener) {
    backGroundMovingObj.add(listener, &BackGroundMoveInterface::playerMoveCheck);
}

void GameManager::removeMoveCheck(BackGroundMoveInterface& listener) { backGroundMovingObj.remove(listener); }

// ---- music parameters ----

void GameManager::setMusicParameter(const char* parameter, float value) {
    // A scene without a music emitter ignores every parameter change silently, so callers need no
    // check of their own.
    if (StudioEventEmitter* music = bgmEmitter.get()) music->SetParameter(parameter, value);
}

void GameManager::bgmSceneChangeOn() { setMusicParameter("scenechange", 1); }
void GameManager::bgmSceneChangeOff() { setMusicParameter("scenechange", 0); }
void GameManager::pauseOn() { setMusicParameter("dead", 0.5f); }
// Returns to deadFMOD_Parameter rather than a fixed 0, so a pause (0.5) gives back whatever level
// the field holds.
void GameManager::pauseOff() { setMusicParameter("dead", deadFMOD_Parameter); }
void GameManager::bgmTimeSlowOn() {}
void GameManager::bgmTimeSlowOff() {}

// ---- scene changes ----

UISceneManager* GameManager::sceneChanger() {
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) engine::log::error("{}: there is no hub to change scenes with", name());
    return hub;
}

void GameManager::loding_Scene(StageNum stage) {
    UISceneManager* hub = sceneChanger();
    // Tested before any sound is stopped, so a refused change leaves the running scene's sound
    // playing.
    if (!hub || hub->getIsSceneChange()) return;
    if (!RuntimeManager::FSoundList.empty()) RuntimeManager::FSoundStop();
    hub->changeSceneLoad(stage, false);
}

void GameManager::lodingSceneUnTimeStop(StageNum stage) {
    // The test is on this manager's own reload flag; the hub's state is not asked here, unlike in
    // loding_Scene. The true passed below asks the hub to hold activation.
    if (isSceneChange) return;
    UISceneManager* hub = sceneChanger();
    if (!hub) return;
    if (!RuntimeManager::FSoundList.empty()) RuntimeManager::FSoundStop();
    hub->changeSceneLoad(stage, true);
}

void GameManager::unloadThisScene() {
    if (UISceneManager* hub = sceneChanger()) hub->changeSceneLoad(StageNum::MidStage, false);
}

// ---- resets ----

void GameManager::leaveScene() {
    // Sound is stopped before the action runs, so a sound that gameOverAction starts is not cut
    // off by this call.
    if (!RuntimeManager::FSoundList.empty()) RuntimeManager::FSoundStop();
    run(gameOverAction);
}

void GameManager::resetAllCall() {
    // The refusal comes first, so a refused reset has no side effects: sound, time, sectionTag and
    // gameOverAction are all left alone.
    if (UISceneManager* hub = UISceneManager::instens.get(); hub && hub->getIsSceneChange()) {
        engine::log::info("{}: the hub is changing scenes; the full reset is refused", name());
        return;
    }
    leaveScene();
    // A reset can be asked for while stopTime holds the scale at 0; without this call the first
    // scene could be entered with time frozen.
    startTime();
    // sectionTag is static and outlives the scene, so a tag left here would make the next stage
    // resume at the old checkpoint. Clearing it after leaveScene also removes one set by
    // gameOverAction as it runs.
    sectionTag.clear();
    // The first scene holds the hub; the running hub survives and the reloaded copy removes itself.
    engine::Engine::current().scenes().loadScene(0);
    engine::log::info("1번 스테이지로 이동합니다");
}

void GameManager::resetGameCall() {
    if (std::optional<std::string> scene = sceneToReload()) startRoutine(Loading_Func(*scene));
}

void GameManager::deathResetGameCall() {
    if (std::optional<std::string> scene = sceneToReload()) startRoutine(Loding_UnTimeStopScene(*scene));
}

std::optional<std::string> GameManager::sceneToReload() {
    // Only tests the flag; the two loading routines raise it once they run. An empty result means
    // no routine is started, but in the case of no active scene leaveScene has already run.
    if (isSceneChange) return std::nullopt;
    leaveScene();
    engine::Scene* active = engine::Engine::current().scenes().activeScene();
    if (!active) {
        engine::log::error("{}: there is no active scene to reload", name());
        return std::nullopt;
    }
    return active->name();
}

// The name is taken by value because the routine outlives its caller: resetGameCall's local string
// is gone by the time the wait below ends, and a reference to it would dangle.
engine::Routine GameManager::Loading_Func(std::string sceneName) {
    engine::log::error("이전 씬 로드 방식 이거 쓰면 버그임");
    isSceneChange = true;
    co_await engine::seconds(0.4f);  // scaled: callers start it while time runs
    std::shared_ptr<engine::AsyncOperation> load = engine::Engine::current().scenes().loadSceneAsync(sceneName);
    // Waits for the end of at least one frame before isDone is first asked, then once more for
    // each frame the load still needs.
    do {
        co_await engine::endOfFrame();
    } while (!load->isDone());
    isSceneChange = false;
}

engine::Routine GameManager::Loding_UnTimeStopScene(std::string sceneName) {
    engine::log::error("테스트용으로 로딩합니다.");
    isSceneChange = true;
    co_await engine::seconds(0.4f);  // scaled: callers start it while time runs
    // Held in the member rather than a local, so a state dump can show the progress of this load
    // through the codec above.
    asy = engine::Engine::current().scenes().loadSceneAsync(sceneName);
    asy->allowSceneActivation = false;
    while (!asy->isDone()) {
        // At progress 0.5 the scene stays held and the loop waits another frame; from 0.9 on
        // activation is allowed, and the loop goes on until the load reports it is done.
        if (asy->progress() >= 0.9f) asy->allowSceneActivation = true;
        co_await engine::nextFrame();
    }
    isSceneChange = false;
    startTime();
}

void GameManager::loadActionCall(const std::string&, GameManager*) {}

// ---- older interface menu ----

void GameManager::setMenuObjects(bool menuButton, bool options) {
    // Unset entries are skipped, so a scene may leave out the menu button or single options.
    if (btnMenu) btnMenu->setActive(menuButton);
    for (const engine::Ref<engine::GameObject>& option : btnOptions)
        if (option) option->setActive(options);
}

void GameManager::MenuCall() {
    stopTime();
    // Must run before isMenu changes, as visibility is derived from the old value. Opening with
    // isMenu false hides the button and shows the options; closeCall then finds true and shows the
    // button and hides the options.
    setMenuObjects(isMenu, !isMenu);
    isMenu = true;
}

void GameManager::closeCall() {
    startTime();
    setMenuObjects(isMenu, !isMenu);
    isMenu = false;
}

void GameManager::setFadeImageActive(bool active) {
    if (engine::Image* fade = fadeImage.get()) fade->gameObject().setActive(active);
}

// Touches visibility only: isMenu and the time scale stay as they are. MenuEnable is not an exact
// undo, since it shows the button and the options together whatever was visible before.
void GameManager::MenuDisable() {
    setMenuObjects(false, false);
    setFadeImageActive(false);
}

void GameManager::MenuEnable() {
    setMenuObjects(true, true);
    setFadeImageActive(true);
}

void GameManager::fadeOn(engine::Color ago, engine::Color next, float time, bool) {
    engine::Image* fade = fadeImage.get();
    if (!fade) {
        engine::log::info("게임오버용 페이드 이미지가 설정되어있지 않습니다");
        return;
    }
    // Either an inactive object, which may be so because of a parent, or a disabled image brings
    // both switches on. Only the image's own object is activated, not its parents.
    if (!fade->gameObject().activeInHierarchy() || !fade->enabled()) {
        fade->gameObject().setActive(true);
        fade->setEnabled(true);
    }
    engine::TweenSystem& tweens = engine::TweenSystem::current();
    // A fade started again takes over: an older one must not write its colours afterwards.
    tweens.killTweensOf(*fade);
    // The start colour is written at once, so the fade begins from ago and not from whatever an
    // interrupted fade left behind.
    fade->color = ago;
    // Runs on the unscaled clock, so the fade still moves while stopTime holds the time scale at
    // 0.
    tweens.color(*fade, next, time).setClock(engine::TweenClock::unscaled);
    for (engine::Image* below : fade->gameObject().getComponentsInChildren<engine::Image>(true)) {
        // The search can return the fade image itself, and without this skip its new tween would
        // be killed and its colour overwritten with clear white.
        if (below == fade) continue;
        tweens.killTweensOf(*below);
        below->color = engine::Color(1, 1, 1, 0);
        tweens.color(*below, engine::Color::white(), time).setClock(engine::TweenClock::unscaled);
    }
}

// ---- gimmick close button ----

void GameManager::setGimmickCloseButton(GimmickCloseBtn* closeBtn) { gimmickCloseButton = closeBtn; }

void GameManager::gimmickCloseOn(XYZ angle, bool closeBtnOn) {
    GimmickCloseBtn* button = gimmickCloseButton.get();
    if (!button) {
        engine::log::info("취소버튼 미설정됌");
        return;
    }
    // With closeBtnOn false this switches the button off using the given angle, whereas
    // gimmickCloseOff does so without one.
    if (closeBtnOn) button->closeBtnOn(angle);
    else button->closeBtnOff(angle);
}

void GameManager::gimmickCloseOff() {
    // No button is a normal case here and passes without a log, unlike in gimmickCloseOn.
    if (GimmickCloseBtn* button = gimmickCloseButton.get()) button->closeBtnOff();
}

void GameManager::gimmickCloseCall() {
    engine::log::info("기믹 사용을 중지합니다");
    gimmickCloseOff();
}

void GameManager::describe(engine::Describer<GameManager>& d) {
    // Entries given as state hold values worked out while the scene runs, such as
    // rememberTimeScale or asy; those given as field, such as sectionAction, are set up with the
    // scene. The statics instens and sectionTag belong to no single manager and are not listed.
    d.state("playerTran", &GameManager::playerTran);
    d.state("camera", &GameManager::camera);
    d.field("scriptManager", &GameManager::scriptManager);
    d.field("sectionNum", &GameManager::sectionNum);
    d.field("sectionAction", &GameManager::sectionAction);
    d.field("loadAction", &GameManager::loadAction);
    d.state("stopeMathod", &GameManager::stopeMathod);
    d.state("startMathod", &GameManager::startMathod);
    d.state("rememberTimeScale", &GameManager::rememberTimeScale);
    d.state("isTimeCtrl", &GameManager::isTimeCtrl);
    d.state("isRestoreHeld", &GameManager::isRestoreHeld);
    d.state("backGroundMovingObj", &GameManager::backGroundMovingObj);
    d.field("useNavMesh", &GameManager::useNavMesh);
    d.state("asy", &GameManager::asy);
    d.field("bgmEmitter", &GameManager::bgmEmitter);
    d.state("deadFMOD_Parameter", &GameManager::deadFMOD_Parameter);
    d.field("btnMenu", &GameManager::btnMenu);
    d.field("btnOptions", &GameManager::btnOptions);
    d.state("isMenu", &GameManager::isMenu);
    d.field("fadeImage", &GameManager::fadeImage);
    d.field("gameOverAction", &GameManager::gameOverAction);
    d.state("gimmickCloseButton", &GameManager::gimmickCloseButton);
    d.state("isSceneChange", &GameManager::isSceneChange);
    // The methods listed take at most one argument: changeNav an object, loding_Scene and
    // lodingSceneUnTimeStop a stage, the rest none.
    d.method("stopTime", &GameManager::stopTime);
    d.method("startTime", &GameManager::startTime);
    d.method("setMovePlayer", &GameManager::setMovePlayer);
    d.method("setCamPlayer", &GameManager::setCamPlayer);
    d.method("changeNav", &GameManager::changeNav);
    d.method("bgmSceneChangeOn", &GameManager::bgmSceneChangeOn);
    d.method("bgmSceneChangeOff", &GameManager::bgmSceneChangeOff);
    d.method("pauseOn", &GameManager::pauseOn);
    d.method("pauseOff", &GameManager::pauseOff);
    d.method("bgmTimeSlowOn", &GameManager::bgmTimeSlowOn);
    d.method("bgmTimeSlowOff", &GameManager::bgmTimeSlowOff);
    d.method("loding_Scene", &GameManager::loding_Scene);
    d.method("lodingSceneUnTimeStop", &GameManager::lodingSceneUnTimeStop);
    d.method("unloadThisScene", &GameManager::unloadThisScene);
    d.method("resetAllCall", &GameManager::resetAllCall);
    d.method("resetGameCall", &GameManager::resetGameCall);
    d.method("deathResetGameCall", &GameManager::deathResetGameCall);
    d.method("MenuCall", &GameManager::MenuCall);
    d.method("closeCall", &GameManager::closeCall);
    d.method("MenuDisable", &GameManager::MenuDisable);
    d.method("MenuEnable", &GameManager::MenuEnable);
    d.method("gimmickCloseOff", &GameManager::gimmickCloseOff);
    d.method("gimmickCloseCall", &GameManager::gimmickCloseCall);
}
QMR_REGISTER(GameManager);

} // namespace qmr
