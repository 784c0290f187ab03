/*
 * Nodes that steer the run as a whole: they change the scene, store a checkpoint, run a
 * slow-motion challenge, stop and restart time, and end the game. Their actions fetch the shared
 * managers when they run, do what they can without one that is absent, and then go on to their
 * successors. Loading by name and the challenge continue in routines after the chain has passed.
 * The challenge is the one with lasting state: its flags are shared by repeated runs of the node,
 * its routine and the game-over handler, and its ending has to undo everything its start switched
 * on.
 */
#include "actions/ActionGameFlow.h"

#include "core/Engine.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "frame/GameData.h"
#include "frame/GameManager.h"
#include "frame/UISceneManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"
#include "save/SaveStore.h"

#include <fmt/format.h>

#include <algorithm>

namespace qmr {
namespace {

engine::Time& clock() { return engine::Engine::current().time(); }

} // namespace

// ---- ActionChangeScene ----

void ActionChangeScene::action() {
    engine::Scene* active = engine::Engine::current().scenes().activeScene();
    thisScene = active ? active->name() : std::string();
    // Without the hub there is no stage number to load by, so the scene is loaded by name: the
    // active scene's own with isThis, otherwise stringName.
    UISceneManager* hub = UISceneManager::instens.get();
    if (!hub) {
        const std::string scene = isThis ? thisScene : stringName;
        if (scene.empty()) {
            engine::log::error("{}: ActionChangeScene has no {} to load without the hub", name(),
                               isThis ? "active scene" : "stringName");
        } else if (byNameLoad && !byNameLoad->isDone()) {
            engine::log::info("{}: a scene load of ActionChangeScene runs already; {} is not loaded", name(), scene);
        } else {
            startRoutine(loadByName(scene));
        }
        actionBase();
        return;
    }
    const StageNum stage = isThis ? hub->ThisStage() : sceneName;
    if (GameManager* manager = GameManager::instens.get()) {
        if (isUnTimeStop) manager->lodingSceneUnTimeStop(stage);
        // The hub takes only the first change: this one counts when the held load was refused.
        manager->loding_Scene(stage);
    } else {
        // Without the manager the hub is asked directly, with the same two steps: the held load
        // first when isUnTimeStop is set, then the ordinary one.
        hub->setHintNum(-1, true, 1);
        if (isUnTimeStop) hub->changeSceneLoad(stage, true);
        hub->changeSceneLoad(stage, false);
    }
    actionBase();
}

// The name is taken by value because the routine outlives the action whose local string it came
// from.
engine::Routine ActionChangeScene::loadByName(std::string scene) {
    byNameLoad = engine::Engine::current().scenes().loadSceneAsync(scene);
    while (!byNameLoad->isDone()) co_await vantleTooth::WaitFrame();
    // A failed load is also done, so a later run of the node passes the check in action and can
    // try again.
    if (!byNameLoad->succeeded()) engine::log::error("{}: ActionChangeScene could not load the scene {}", name(), scene);
}

// ---- ActionChangeSectionTag ----

void ActionChangeSectionTag::action() {
    // Set even without a hub, so the checkpoint holds for the current run when it cannot be saved.
    GameManager::sectionTag = sectionTag;
    if (UISceneManager* hub = UISceneManager::instens.get()) {
        // The key is built from the stage's name, so each stage keeps its own checkpoint. The
        // pattern is only known at run time, hence fmt::runtime; fmt throws if it is malformed.
        const std::string key =
            fmt::format(fmt::runtime(GameData::sceneSectionTag), vantleTooth::getStageName(hub->ThisStage()));
        engine::SaveStore::current().save(key, sectionTag);
    } else {
        engine::log::info("{}: there is no hub, so no stage to save the checkpoint {} for; it holds for this run only",
                          name(), sectionTag);
    }
    actionBase();
}

// ---- ActionChangeTimeScale ----

Multicast<> ActionChangeTimeScale::GameOverCheck;

void ActionChangeTimeScale::action() {
    // The first run starts the challenge and a second one while it runs clears it. A cleared
    // challenge is spent and later runs only chain. After a failure they also only chain until the
    // recovery is over, and then the next run starts a new attempt.
    const bool running = isUseTimeCtrl;
    const bool spent = isUseTimer;
    if (running && !spent && !isFailed) {
        // Both flags change before clearEvent runs, so if its chain leads back to this node, that
        // run finds the challenge spent and only chains.
        isUseTimer = true;
        isUseTimeCtrl = false;
        clearCall();
    } else if (!running && !spent) {
        GameOverCheck.add(*this, &ActionChangeTimeScale::gameOverCheck);
        isUseTimeCtrl = true;
        if (GameManager* manager = GameManager::instens.get()) {
            manager->isTimeCtrl = true;
            manager->bgmTimeSlowOn();
        }
        if (FollowCam* rig = FollowCam::instens.get()) rig->slowEffectOn();
        challenge = startRoutine(timeScaleCor());
    }
    actionBase();
}

void ActionChangeTimeScale::clearCall() {
    isClear = true;
    if (clearEvent) clearEvent->action();
    // The Korean text says that the section has been cleared.
    engine::log::info("해당 구간을 클리어했습니다.");
}

void ActionChangeTimeScale::failCall() {
    isFailed = true;
    // The Korean text says that the failure callback is being made.
    engine::log::info("실패 콜백을 합니다");
    if (faileEvent) faileEvent->action();
}

// The flag ends the routine's loops at its next step, while the scale goes back to 1 right here,
// without waiting for that step.
void ActionChangeTimeScale::gameOverCheck() {
    isGameOver = true;
    setScale(1);
    if (GameManager* manager = GameManager::instens.get()) manager->bgmTimeSlowOff();
    GameOverCheck.remove(*this, &ActionChangeTimeScale::gameOverCheck);
}

void ActionChangeTimeScale::setScale(float scale) {
    GameManager* manager = GameManager::instens.get();
    // Writing the clock during a pause would unpause the game; the restart applies it instead.
    if (isTimeStop && manager) manager->rememberTimeScale = scale;
    else clock().setTimeScale(scale);
}

// Reads from the same place setScale writes to, so a challenge started during a pause begins from
// the scale the game will resume with.
float ActionChangeTimeScale::currentScale() const {
    GameManager* manager = GameManager::instens.get();
    return isTimeStop && manager ? manager->rememberTimeScale : clock().timeScale();
}

// Runs in three phases: slow down to slowScale, hold it for midDelayTime, then climb back to 1.
// Clearing drops isUseTimeCtrl, which ends the first two phases early but still leaves the climb;
// a game over ends all three.
engine::Routine ActionChangeTimeScale::timeScaleCor() {
    isClear = false;
    isGameOver = false;
    isFailed = false;
    // At 1 or above the recovery would never pass 1; below 0 the clock refuses the scale.
    const float slowScale = std::clamp(endTimeValue, 0.0f, 0.99f);

    // The routine keeps its own scale: the clock reads 0 while time is stopped.
    float v = currentScale();
    // The whole distance is fixed once, which makes the slowing linear instead of easing out.
    float d = v - slowScale;
    while (isUseTimeCtrl && !isGameOver && v > slowScale) {
        if (!isTimeStop) {
            // Uses unscaled time, since scaled time would shrink along with the scale. From 1 to
            // 0.2 over 2 seconds, a frame of 0.5 seconds takes off 0.8 * 0.5 / 2 = 0.2. A
            // slowDelayTime of 0 skips the division and goes straight to slowScale.
            v = slowDelayTime > 0 ? v - d * clock().unscaledDeltaTime() / slowDelayTime : slowScale;
            if (v <= slowScale) break;
            setScale(v);
        }
        co_await vantleTooth::WaitFrame();
    }
    if (!isGameOver) {
        // Sets the exact value, because the loop leaves without writing a step that reaches or
        // passes it.
        v = slowScale;
        setScale(v);
    }

    float held = 0;
    // Real seconds are counted and pauses are left out. With midDelayTime at 0 the hold still
    // lasts one frame.
    while (isUseTimeCtrl && held <= midDelayTime && !isGameOver && !isClear) {
        if (!isTimeStop) held += clock().unscaledDeltaTime();
        co_await vantleTooth::WaitFrame();
    }
    // A clearing run has already lowered isUseTimeCtrl, so the flag still standing means the
    // challenge was not cleared.
    if (isUseTimeCtrl) failCall();

    // The climb is linear as well: from 0.2 over 4 seconds, a frame of 0.5 seconds adds 0.8 * 0.5
    // / 4 = 0.1.
    d = 1 - v;
    while (!isGameOver) {
        if (!isTimeStop) {
            v = endDelayTime > 0 && d > 0 ? v + d * clock().unscaledDeltaTime() / endDelayTime : 1;
            // The step that reaches 1 is not written here; endChallenge sets the exact 1.
            if (v >= 1) break;
            setScale(v);
        }
        co_await vantleTooth::WaitFrame();
    }
    // After a game over the handler has set the scale already, and the game over may have stopped time.
    endChallenge(!isGameOver);
}

// Shared by the normal end and by abandonChallenge, so whatever a start switches on must be
// switched off here.
void ActionChangeTimeScale::endChallenge(bool restoreScale) {
    // Marks that nothing is left to abandon, so a later disable or destroy does not end the
    // challenge twice.
    challenge = 0;
    if (FollowCam* rig = FollowCam::instens.get()) rig->slowEffectOff();
    GameOverCheck.remove(*this, &ActionChangeTimeScale::gameOverCheck);
    isUseTimeCtrl = false;
    GameManager* manager = GameManager::instens.get();
    if (manager) manager->bgmTimeSlowOff();
    if (restoreScale) setScale(1);
    if (manager) manager->isTimeCtrl = false;
}

void ActionChangeTimeScale::onDisable() {
    // Switching the object off ends the routine too (switching the component off does not).
    if (!gameObject().activeInHierarchy()) abandonChallenge();
}

void ActionChangeTimeScale::onDestroy() { abandonChallenge(); }

void ActionChangeTimeScale::abandonChallenge() {
    // The engine stops the routine after these calls, so it still counts as running here. Without
    // this the game would stay slowed and the handler listed after the node is gone.
    if (challenge == 0 || !isRoutineRunning(challenge)) return;
    engine::log::info("{}: the slow-motion challenge ends unfinished; the time scale goes back to 1", name());
    endChallenge(!isGameOver);
}

// The two delays around the slow phase are read every frame, so a new slowDelayTime or
// midDelayTime affects a running challenge, while endTimeValue is read only when one starts. Other
// tags change nothing.
void ActionChangeTimeScale::setBalanceTagDelay(const std::string& tag, float delay) {
    if (tag == "endTimeValue") endTimeValue = delay;
    else if (tag == "slowDelayTime") slowDelayTime = delay;
    else if (tag == "midDelayTime") midDelayTime = delay;
    else if (tag == "endDelayTime") endDelayTime = delay;
}

float ActionChangeTimeScale::getValue(const std::string& tag) {
    if (tag == "endTimeValue") return endTimeValue;
    if (tag == "slowDelayTime") return slowDelayTime;
    if (tag == "midDelayTime") return midDelayTime;
    if (tag == "endDelayTime") return endDelayTime;
    // Answer for a tag that names none of the four values.
    return -1;
}

// ---- ActionCallTimeStop ----

void ActionCallTimeStop::action() {
    if (GameManager* manager = GameManager::instens.get()) {
        // isUseCheck set means that this run restarts time. A scene that stores it as set
        // therefore makes the first run a restart.
        if (isUseCheck) {
            manager->startTime();
            if (isBgmPause) manager->pauseOff();
        } else {
            manager->stopTime();
            if (isBgmPause) manager->pauseOn();
        }
    }
    // The toggle flips even when there was no manager to act on.
    useChange();
}

// ---- ActionGameOver ----

void ActionGameOver::action() {
    if (MovePoint* hub = MovePoint::instens.get()) hub->inputLockOn();
    else engine::log::info("{}: there is no input hub to lock", name());
    engine::Transform* playerTran = GameManager::stagePlayer();
    // Looked up on every run, so a player replaced since the last run is found.
    player = playerTran ? playerTran->gameObject().getComponent<PlayerCtrl>() : nullptr;
    if (PlayerCtrl* ctrl = player.get()) ctrl->gameOver(overType);
    else engine::log::error("{}: ActionGameOver finds no PlayerCtrl on the stage's player; no game over", name());
    // Time is stopped only after the player has been told of the game over, and the successors
    // then run with time already stopped.
    if (GameManager* manager = GameManager::instens.get(); isStopTime && manager) manager->stopTime();
    actionBase();
}

// ---- descriptions ----

void ActionChangeScene::describe(engine::Describer<ActionChangeScene>& d) {
    d.base<ActionEvent>();
    d.field("sceneName", &ActionChangeScene::sceneName);
    d.field("stringName", &ActionChangeScene::stringName);
    d.field("isThis", &ActionChangeScene::isThis);
    d.field("isUnTimeStop", &ActionChangeScene::isUnTimeStop);
    d.state("thisScene", &ActionChangeScene::thisScene);
}
QMR_REGISTER(ActionChangeScene);

void ActionChangeSectionTag::describe(engine::Describer<ActionChangeSectionTag>& d) {
    d.base<ActionEvent>();
    d.field("sectionTag", &ActionChangeSectionTag::sectionTag);
}
QMR_REGISTER(ActionChangeSectionTag);

void ActionChangeTimeScale::describe(engine::Describer<ActionChangeTimeScale>& d) {
    d.base<ActionEvent>();
    d.field("endTimeValue", &ActionChangeTimeScale::endTimeValue);
    d.field("slowDelayTime", &ActionChangeTimeScale::slowDelayTime);
    d.field("midDelayTime", &ActionChangeTimeScale::midDelayTime);
    d.field("endDelayTime", &ActionChangeTimeScale::endDelayTime);
    d.field("clearEvent", &ActionChangeTimeScale::clearEvent);
    d.field("faileEvent", &ActionChangeTimeScale::faileEvent);
    // The progress flags are registered as state, apart from the fields above that a designer
    // sets.
    d.state("isUseTimeCtrl", &ActionChangeTimeScale::isUseTimeCtrl);
    d.state("isClear", &ActionChangeTimeScale::isClear);
    d.state("isUseTimer", &ActionChangeTimeScale::isUseTimer);
    d.state("isGameOver", &ActionChangeTimeScale::isGameOver);
    d.state("isFailed", &ActionChangeTimeScale::isFailed);
}
QMR_REGISTER(ActionChangeTimeScale);

void ActionCallTimeStop::describe(engine::Describer<ActionCallTimeStop>& d) {
    d.base<ActionEvent>();
    d.field("isBgmPause", &ActionCallTimeStop::isBgmPause);
}
QMR_REGISTER(ActionCallTimeStop);

void ActionGameOver::describe(engine::Describer<ActionGameOver>& d) {
    d.base<ActionEvent>();
    d.state("player", &ActionGameOver::player);
    d.field("overType", &ActionGameOver::overType);
    d.field("isStopTime", &ActionGameOver::isStopTime);
}
QMR_REGISTER(ActionGameOver);

} // namespace qmr
