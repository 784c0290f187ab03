#pragma once
// Game-flow actions: nodes that move play from one state to another. Each does its step and
// chains at once.
//
// Index
//   ActionChangeScene ....... changes the stage (through the hub, or by scene name without it)
//   ActionChangeSectionTag .. stores the checkpoint the stage resumes at
//   ActionChangeTimeScale ... a slow-motion challenge with a success and a failure outcome
//   ActionCallTimeStop ...... a toggle that stops game time, then starts it again
//   ActionGameOver .......... locks input and ends the player's run
#include "actions/ActionEvent.h"
#include "devtools/I_BalanceTagDelay.h"
#include "frame/Multicast.h"
#include "frame/StageNum.h"
#include "gimmicks/TrapCatch.h"
#include "time/Scheduler.h"

#include <memory>
#include <string>

namespace engine {
class AsyncOperation;
}

namespace qmr {

class PlayerCtrl;

/// Changes to sceneName's stage (the hub's current stage with isThis). In a stage the request goes
/// through GameManager, in other scenes straight to the hub; with isUnTimeStop the held load is
/// asked first and the plain one is the fallback, so one change happens. Without the hub the scene
/// named stringName (the active scene with isThis) loads asynchronously by name.
class ActionChangeScene : public ActionEvent {
public:
    StageNum sceneName = StageNum::TEMPLE;
    std::string stringName;    // used only without the hub
    bool isThis = false;       // reload the current stage or scene
    bool isUnTimeStop = false;  // ask for the held load first
    std::string thisScene;     // run time: the active scene's name, captured at each run

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeScene>& d);

private:
    engine::Routine loadByName(std::string scene);
    std::shared_ptr<engine::AsyncOperation> byNameLoad;  // the running load without the hub
};

/// Sets the checkpoint: GameManager.sectionTag, saved under the hub's current stage. Without the
/// hub there is no stage to save it for; only the class-wide tag is set.
class ActionChangeSectionTag : public ActionEvent {
public:
    std::string sectionTag;  // empty: a fresh start

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeSectionTag>& d);
};

/// The slow-motion challenge. The first run slows time to endTimeValue over slowDelayTime, holds it
/// for midDelayTime and returns to 1 over endDelayTime (unscaled seconds, frozen while game time is
/// stopped). A second run before the hold runs out is the success (clearEvent, once; the node is
/// spent); the hold running out or the player's game over is the failure (faileEvent), and a failed
/// challenge may be started again. Each challenge has one outcome.
class ActionChangeTimeScale : public ActionEvent, public I_BalanceTagDelay {
public:
    /// The running challenges' game-over handlers; the player's game over calls them. Shared by the
    /// scene's challenges, each adding and removing only its own.
    static Multicast<> GameOverCheck;

    float endTimeValue = 0.5f;   // the slow time scale, kept within [0, 1)
    float slowDelayTime = 1;     // unscaled seconds to slow down; 0 or less: at once
    float midDelayTime = 0;      // unscaled seconds held at the slow scale
    float endDelayTime = 0.2f;   // unscaled seconds back to 1; 0 or less: at once
    engine::Ref<ActionEvent> clearEvent;
    engine::Ref<ActionEvent> faileEvent;
    bool isUseTimeCtrl = false;  // the challenge is running
    bool isClear = false;
    bool isUseTimer = false;     // cleared and spent
    bool isGameOver = false;
    bool isFailed = false;       // run time: the running challenge has failed; no success may follow

    void onDisable() override;
    void onDestroy() override;

    using ActionEvent::action;
    void action() override;

    /// Stores `delay` in the tuning named `tag` ("endTimeValue", "slowDelayTime", "midDelayTime",
    /// "endDelayTime"); any other name changes nothing.
    void setBalanceTagDelay(const std::string& tag, float delay) override;
    /// The tuning named `tag`; -1 for any other name.
    float getValue(const std::string& tag) override;
    /// The game-over handler listed in GameOverCheck while the challenge runs.
    void gameOverCheck();

    static void describe(engine::Describer<ActionChangeTimeScale>& d);

private:
    void clearCall();
    void failCall();
    /// Sets the game's time scale; while game time is stopped, the scale its restart restores.
    void setScale(float scale);
    float currentScale() const;
    /// The end of a challenge: the slow look and music off, the handler unlisted, the frame told.
    void endChallenge(bool restoreScale);
    /// The object goes while the challenge runs: it ends without an outcome.
    void abandonChallenge();
    engine::Routine timeScaleCor();
    engine::RoutineId challenge = 0;  // the running time-scale routine
};

/// A toggle: the first use stops game time (and pauses the music with isBgmPause), the next starts
/// it again. Without a GameManager it only toggles.
class ActionCallTimeStop : public ActionEvent {
public:
    bool isBgmPause = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallTimeStop>& d);
};

/// Locks input and gives the stage's player the game over overType; with isStopTime it then stops
/// game time (the player's restart waits real time).
class ActionGameOver : public ActionEvent {
public:
    engine::Ref<PlayerCtrl> player;  // run time: found at each run
    GameOverType overType = GameOverType::None;
    bool isStopTime = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionGameOver>& d);
};

} // namespace qmr
