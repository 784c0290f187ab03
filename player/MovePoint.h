#pragma once
// The input hub of a stage scene: holds the controlled player, the input lock and what taps and
// the stick control.
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "frame/Multicast.h"
#include "player/MoveStates.h"
#include "time/Routine.h"

#include <vector>

namespace qmr {

class PlayerCtrl;

class MovePoint : public GameObjectParent {
public:
    static engine::Ref<MovePoint> instens;

    PointState pointState = PointState::Player;  // what taps control
    engine::Ref<PlayerCtrl> ctrlPlayer;          // set by GameManager
    bool isInputLock = false;                     // while set no input is read
    std::vector<engine::Ref<engine::GameObject>> selectColliderIndex;  // objects highlighted inside the marker
    engine::Ref<engine::GameObject> indexGameObj;                       // where the last pad button went
    JoyState joyState = JoyState::Idle;           // what the stick drives
    bool isJoyMoveLock = false;                   // while set the stick moves nothing
    /// Told when the player's intent changes (a new tap, drag or stop); fired once, then emptied.
    Multicast<> moveCheck;

    void awake() override;
    void onDestroy() override;

    void inputLockOn();
    /// Clears the input lock at once.
    void inputLockOff();
    /// Clears the input lock after `time` real seconds (stopped time does not hold it). Pending
    /// unlocks are never cancelled.
    void inputLockOff(float time);
    /// Stops the controlled body's path (none in Mirror); with `moveCheckReset` fires and empties moveCheck.
    void followObjStop(bool moveCheckReset);
    /// Control back to the player: held objects dropped, the player's focus, agent, grip and
    /// (with `rotateUnLock`) freeze released, input unlocked 0.3 real seconds later with `moveUnLock`.
    void resetPlayer(bool moveUnLock, bool rotateUnLock, float outLineOff, bool isResetIK);
    /// Control back to the player after a character switch; no path is stopped and no lock released.
    void resetMovePoint();

    static void describe(engine::Describer<MovePoint>& d);

private:
    engine::Routine delayedUnlock(float time);
};

} // namespace qmr
