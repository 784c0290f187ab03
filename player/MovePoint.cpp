#include "player/MovePoint.h"

#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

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
    d.state("pointState", &MovePoint::pointState);
    d.state("ctrlPlayer", &MovePoint::ctrlPlayer);
    d.state("isInputLock", &MovePoint::isInputLock);
    d.state("selectColliderIndex", &MovePoint::selectColliderIndex);
    d.state("indexGameObj", &MovePoint::indexGameObj);
    d.state("joyState", &MovePoint::joyState);
    d.state("isJoyMoveLock", &MovePoint::isJoyMoveLock);
    d.method("inputLockOff", &MovePoint::inputLockOff);
}
QMR_REGISTER(MovePoint);

} // namespace qmr
