#pragma once
// The input hub of a stage scene: holds the controlled player, the input lock and what taps and
// the stick control.
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "player/MoveStates.h"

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

    void awake() override;
    void onDestroy() override;

    /// Clears the input lock at once.
    void inputLockOff();
    /// Control back to the player after a character switch; no path is stopped and no lock released.
    void resetMovePoint();

    static void describe(engine::Describer<MovePoint>& d);
};

} // namespace qmr
