#include "player/MovePoint.h"

#include "log/Log.h"

#include "frame/GameManager.h"
#include "player/NavAgent.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

namespace qmr {

engine::Ref<MovePoint> MovePoint::instens;

void MovePoint::awake() { instens = this; }

void MovePoint::onDestroy() {
    if (instens == this) instens.reset();
}

void MovePoint::inputLockOn() { isInputLock = true; }

void MovePoint::inputLockOff() { isInputLock = false; }

void MovePoint::inputLockOff(float time) { startRoutine(delayedUnlock(time)); }

engine::Routine MovePoint::delayedUnlock(float time) {
    co_await engine::realSeconds(time);
    isInputLock = false;
}

void MovePoint::followObjStop(bool moveCheckReset) {
    if (pointState != PointState::Ride && pointState != PointState::Mirror) {
        if (PlayerCtrl* player = ctrlPlayer.get()) {
            if (NavAgent* agent = player->agent.get()) agent->ResetPath();
        }
    }
    if (moveCheckReset) {
        moveCheck.invoke();
        moveCheck.clear();
    }
}

void MovePoint::resetPlayer(bool moveUnLock, bool rotateUnLock, float, bool isResetIK) {
    indexGameObj.reset();
    if (GameManager* manager = GameManager::instens.get()) manager->gimmickCloseOff();
    selectColliderIndex.clear();
    isJoyMoveLock = false;
    if (PlayerCtrl* player = ctrlPlayer.get()) {
        if (isResetIK) player->resetPlayer("All");
        player->resetNavAgent();
        player->gripOff();
        if (rotateUnLock) player->rotationLockOff();
    } else {
        engine::log::error("{}: MovePoint.ctrlPlayer is not set; resetPlayer releases no player", name());
    }
    if (moveUnLock) inputLockOff(0.3f);
    followObjStop(true);
    joyState = JoyState::Idle;
    pointState = PointState::Player;
}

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
    d.state("moveCheck", &MovePoint::moveCheck);
    d.method("inputLockOn", &MovePoint::inputLockOn);
    d.method("inputLockOff", static_cast<void (MovePoint::*)()>(&MovePoint::inputLockOff));
    d.method("inputLockOff", static_cast<void (MovePoint::*)(float)>(&MovePoint::inputLockOff));
}
QMR_REGISTER(MovePoint);

} // namespace qmr
