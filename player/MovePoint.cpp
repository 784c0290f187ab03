#include "player/MovePoint.h"

#include "player/PlayerCtrl.h"

namespace qmr {

engine::Ref<MovePoint> MovePoint::instens;

void MovePoint::awake() { instens = this; }

void MovePoint::onDestroy() {
    if (instens == this) instens.reset();
}

void MovePoint::inputLockOff() { isInputLock = false; }

void MovePoint::resetMovePoint() {
    pointState = PointState::Player;
    joyState = JoyState::Idle;
    indexGameObj.reset();
    selectColliderIndex.clear();
    isJoyMoveLock = false;
}

void MovePoint::describe(engine::Describer<MovePoint>& d) {
    d.base<GameObjectParent>();
    d.field("pointState", &MovePoint::pointState);
    d.field("ctrlPlayer", &MovePoint::ctrlPlayer);
    d.field("isInputLock", &MovePoint::isInputLock);
    d.field("selectColliderIndex", &MovePoint::selectColliderIndex);
    d.field("indexGameObj", &MovePoint::indexGameObj);
    d.field("joyState", &MovePoint::joyState);
    d.field("isJoyMoveLock", &MovePoint::isJoyMoveLock);
    d.method("inputLockOff", &MovePoint::inputLockOff);
}
QMR_REGISTER(MovePoint);

} // namespace qmr
