/*
 * Takes a gimmick through one use: a tap stores the player and starts the mover, arrival announces
 * the gimmick to the hub, sets the player's IK and runs the kind's step, and ending or losing
 * focus releases what was taken. The turn to face is a routine that a kind starts; it holds the
 * input lock while it waits and then passes control to nextGimmick. playerCtrl, storyManager and
 * gimmickSelect are shared by these phases. References are tested at each use, so a gimmick
 * without a relay still runs its own steps.
 */
#include "gimmicks/EventObject.h"

#include "actions/ActionMoving.h"
#include "frame/GameManager.h"
#include "gimmicks/EventTrigger.h"
#include "gimmicks/HubCalls.h"
#include "gimmicks/StoryManagerBase.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"
#include "reflect/TypeInfo.h"
#include "tween/TweenSystem.h"

#include <cmath>

namespace qmr {

namespace {

/// Yaw in degrees that turns +z from `from` toward `to` on the ground plane.
float yawToward(engine::Vector3 from, engine::Vector3 to) {
    // x goes first in atan2 so that zero yaw is +z: from (0,0,0) to (1,0,0) gives atan2(1, 0) =
    // 1.5708, times 57.29578 = 90 degrees. Height is ignored.
    return std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
}

/// Held by a turn to face between its lock and its release step: a turn that never gets there
/// (its routine ended with its object) gives the lock back. It reaches the hub without the
/// gimmick, which may be gone by then.
struct TurnLock {
    bool held = false;
    ~TurnLock() {
        if (!held) return;
        if (MovePoint* hub = MovePoint::instens.get()) hub->inputLockOff();
    }
};

} // namespace

void EventObject::awake() {
    storyManager = getComponent<StoryManagerBase>();
    // A mover that is already assigned is kept, and trigger is then not looked up here; walkTarget
    // does that on demand.
    if (mover) return;
    if (!trigger) trigger = gameObject().getComponentInChildren<EventTrigger>();
    if (!trigger) return;
    addMover(*trigger);
}

void EventObject::addMover(EventTrigger& target) {
    ActionMoving& walk = gameObject().addComponent<ActionMoving>();
    walk.setTarget(&target.transform(), true, true, nullptr);
    walk.setEventGimmick(this);
    if (!outLineRenderer.empty()) walk.outlineParent = this;
    mover = &walk;
}

void EventObject::stopMover() {
    if (ActionMoving* m = mover.get()) m->checkStop();
}

// ---- interfaces ----

engine::Transform* EventObject::getPlayerTrans(engine::Transform* trans) {
    if (trans != &transform()) {
        engine::log::info("해당 이벤트 기믹에서 요청한것이 아님");
        return nullptr;
    }
    // Follows nextGimmick until a gimmick has a player. The asked list ends a loop: with A -> B ->
    // A and no player on either, the third pass finds A again and returns null.
    std::vector<const EventObject*> asked;
    for (const EventObject* g = this; g;) {
        for (const EventObject* a : asked)
            if (a == g) return nullptr;
        asked.push_back(g);
        if (PlayerCtrl* p = g->playerCtrl.get()) return &p->transform();
        g = g->nextGimmick.get();
    }
    return nullptr;
}

void EventObject::camRotateBefore() {
    if (StoryManagerBase* relay = storyManager.get()) relay->enableActiveCamChangeBefore();
}

void EventObject::camRotateAfter(bool notEndAction) {
    if (StoryManagerBase* relay = storyManager.get()) relay->enableActiveCamChangeAfter();
    // The relay's after-turn phase comes first; the use then ends here unless the caller says it
    // goes on.
    if (!notEndAction) endGimmicAction();
}

void EventObject::setPlayer(engine::Transform* playerTran) {
    // Null clears the player. Unlike setPlayerCtrl, this checks no tag and sets no head focus.
    playerCtrl = playerTran ? playerTran->gameObject().getComponent<PlayerCtrl>() : nullptr;
}

// ---- tap and walk ----

void EventObject::movePointClick(engine::Transform* playerTran) {
    // Only yaw is set; pitch and roll become zero. A null playerTran skips the turn and leaves the
    // stored player alone, but the mover still starts.
    if (engine::Transform* pivot = ik_Pivot.get(); pivot && playerTran) {
        float yaw = yawToward(pivot->position(), playerTran->position());
        pivot->setEulerAngles({0, yaw, 0});
    }
    setPlayerCtrl(playerTran);
    if (ActionMoving* m = mover.get()) m->action();
}

void EventObject::setPlayerCtrl(engine::Transform* tran) {
    // A transform without the tag leaves the former player in place, while a tagged one without a
    // PlayerCtrl clears it below.
    if (!tran || !tran->gameObject().compareTag("PLAYER")) return;
    PlayerCtrl* player = tran->gameObject().getComponent<PlayerCtrl>();
    playerCtrl = player;
    if (!player) {
        engine::log::error("{}: the tapped player {} has no PlayerCtrl", name(), tran->gameObject().name());
        return;
    }
    if (!headFocusOff) player->setFocus(findFocusPoint("Head"), "HeadIK", hFocusRange);
}

void EventObject::eventTriggerSettingON() {
    engine::log::info("플레이어가 기믹 제단을 사용하기 시작");
    if (!storyManager) {
        engine::log::info("스토리 매니저 설정");
        storyManager = getComponent<StoryManagerBase>();
    }
    // Arrival can come without a tap having stored a player, so the game manager's player is the
    // fallback. The log line is written whether or not that finds one.
    if (!playerCtrl) {
        if (GameManager* manager = GameManager::instens.get())
            if (engine::Transform* p = manager->getPlayerTran()) playerCtrl = p->gameObject().getComponent<PlayerCtrl>();
        engine::log::info("기믹정보에 플레이어 정보 없음");
    }
    hub::onGimmic(*this, &transform(), engine::enumName(pointState, ""));
    if (PlayerCtrl* player = playerCtrl.get()) {
        for (const FocusIK& f : focusIns) player->setFocus(f.focus.get(), engine::enumName(f.ik, ""), f.Range);
    } else if (!focusIns.empty()) {
        engine::log::error("{}: EventObject has no player; its focusIns are not set", name());
    }
    eventTriggerAction();
    // The select phase goes out once per selection, after the kind's step. Arriving again before
    // focusOut or selectCancle repeats the step but not gimmickSelectOn.
    if (!gimmickSelect) {
        gimmickSelect = true;
        if (StoryManagerBase* relay = storyManager.get()) relay->gimmickSelectOn();
    }
}

// ---- use ----

engine::Routine EventObject::lookAtMe(engine::Ref<engine::Transform> targetTran) {
    hub::inputLockOn(*this);
    // Armed only when this routine is to release the lock itself. If the routine is destroyed
    // during the wait, this local's destructor gives the lock back.
    TurnLock lock{!lookMovePointLock};
    if (engine::Transform* target = targetTran.get()) {
        float yaw = yawToward(target->position(), transform().position());
        engine::TweenSystem::current().rotate(*target, {0, yaw, 0}, 0.5f).setEase(engine::Ease::InOutCubic);
    }
    // The turn takes 0.5 s of this second, so the target stands facing the gimmick for the other
    // half. The wait happens even when there is no target.
    co_await engine::seconds(1.0f);
    // Disarmed before the normal release, otherwise the destructor would release the lock a second
    // time.
    lock.held = false;
    if (!lookMovePointLock) hub::inputLockOff(*this);
    lookOn();
    if (EventObject* next = nextGimmick.get()) next->nextGimmickReady(this);
}

void EventObject::startLookAtMe(engine::Transform* targetTran) { startRoutine(lookAtMe(targetTran)); }

void EventObject::lookOn() {
    lookOnChild();
    if (StoryManagerBase* relay = storyManager.get()) relay->gimmickLookOn();
}

void EventObject::nextGimmickReady(EventObject* eventObject) {
    nextGimmickReadyChild(eventObject);
    if (!storyManager) engine::log::info("스토리 매니저 확인   누구냐 {}", name());
    if (StoryManagerBase* relay = storyManager.get()) relay->gimmickReady();
}

void EventObject::endGimmicAction() { endUse(false, nullptr); }

void EventObject::endGimmicAction(EventObject* eventObject) { endUse(true, eventObject); }

// Shared by both endGimmicAction overloads; withAsker picks the hook overload, so a null
// eventObject still reaches the one that takes an asker.
void EventObject::endUse(bool withAsker, EventObject* eventObject) {
    auto childEnd = [&](EventObject& g) {
        return withAsker ? g.endGimmickActionChild(eventObject) : g.endGimmickActionChild();
    };
    if (nextGimmickEndAction) {
        // The next gimmick's answer is dropped, so this branch never releases the player's
        // rotation or the input lock. The relay told below is still this object's own.
        if (EventObject* next = nextGimmick.get()) childEnd(*next);
    } else if (childEnd(*this)) {
        // A lock that lookMovePointLock kept after the turn to face can be given back here, once
        // the kind's hook returns true.
        if (PlayerCtrl* player = playerCtrl.get()) {
            player->rotationLockOff();
            hub::inputLockOff(*this);
        } else {
            engine::log::info("카메라 회전 이후 플레이어의 잠금을 해제해야하는데 플레이어가 없어 이거 확인 꼭 해봐");
        }
    }
    if (StoryManagerBase* relay = storyManager.get()) relay->gimmickEnd();
}

void EventObject::camRotation() {
    // The camera-turn action on this object; reached by name from graphs.
    for (ActionEvent* a : gameObject().getComponents<ActionEvent>())
        if (a->type().name == "ActionCamRotation") {
            a->action();
            return;
        }
}

void EventObject::gimmickAction() {
    engine::log::info("여기 들어오지? 액션기믹을 실행할것이야!");
    if (StoryManagerBase* relay = storyManager.get()) relay->gimmickAction();
}

// ---- release ----

EventTrigger* EventObject::walkTarget() {
    if (!trigger) trigger = gameObject().getComponentInChildren<EventTrigger>();
    return trigger.get();
}

void EventObject::focusOut() {
    if (EventTrigger* t = walkTarget()) t->closeTrigger();
    resetPlayerIK();
    resetGimmic();
    // Guards the relay against a select-off without a matching select-on, as when focusOut runs
    // twice.
    if (gimmickSelect) {
        gimmickSelect = false;
        if (StoryManagerBase* relay = storyManager.get()) relay->gimmickSelectOff();
    }
}

void EventObject::selectCancle(bool resetAction) {
    // Clearing the flag here also keeps a later focusOut from sending gimmickSelectOff.
    gimmickSelect = false;
    selectCancleChild();
    if (resetAction)
        if (StoryManagerBase* relay = storyManager.get()) relay->resetAction();
}

// ---- players and points ----

PlayerCtrl* EventObject::getPlayerCtrl(EventObject* eventObject) {
    // The null test matters: with no nextGimmick, a null asker would otherwise equal it and be
    // given the player.
    if (eventObject && (eventObject == this || eventObject == nextGimmick.get())) return playerCtrl.get();
    engine::log::info("없어요 없다고 본인도 아니고 대리인도 아니잖아 도장있어도 안돼 돌아가");
    return nullptr;
}

engine::Transform* EventObject::findFocusPoint(const std::string& pointName) const {
    // Empty entries are skipped, and the first exact name match in list order wins.
    for (const engine::Ref<engine::Transform>& t : focusPoint)
        if (t && t->gameObject().name() == pointName) return t.get();
    return nullptr;
}

void EventObject::focusIn(const std::string& point, const std::string& focusIK, float range) {
    engine::Transform* target = findFocusPoint(point);
    // A missing point leaves the player's current focus untouched.
    if (!target) {
        engine::log::info("IK 고정지점 못찾아옴");
        return;
    }
    if (PlayerCtrl* player = playerCtrl.get()) player->setFocus(target, focusIK, range);
}

std::optional<std::vector<std::string>> EventObject::playerIKName() const {
    if (focusIns.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (const FocusIK& f : focusIns) names.emplace_back(engine::enumName(f.ik, ""));
    return names;
}

void EventObject::nextNavOn() {
    if (onNav) engine::log::info("현재 사용하지 않는 부분");
}

void EventObject::thisMovePos() { hub::joyCheckState(*this, &transform()); }

// ---- pad ----

JoyState EventObject::inputJoyBtn(BtnType btn, JoyState nowJoyState) {
    // The handlers hand back the state they were given; their effects go through hub calls.
    switch (btn) {
    case BtnType::A: return inputJoyBtnA(nowJoyState);
    case BtnType::B: return inputJoyBtnB(nowJoyState);
    default: return nowJoyState;
    }
}

JoyState EventObject::inputJoyBtnA(JoyState nowJoyState) {
    if (nowJoyState == JoyState::Idle) thisMovePos();
    return nowJoyState;
}

JoyState EventObject::inputJoyBtnB(JoyState nowJoyState) {
    switch (nowJoyState) {
    case JoyState::Idle:
        stopMover();
        hub::joyMoveLockOff(*this);
        hub::followObjStop(*this, true);
        break;
    case JoyState::MoveBox:
    case JoyState::RotateBox:
    case JoyState::Item: {
        hub::joyMoveLockOn(*this);
        GameManager* manager = GameManager::instens.get();
        // The pad goes to the player's transform here, whereas thisMovePos passes the gimmick's
        // own.
        engine::Transform* player = manager ? manager->getPlayerTran() : nullptr;
        if (!player) engine::log::error("{}: no player to hand the pad back to", name());
        else hub::joyCheckState(*this, player);
        break;
    }
    default: break;
    }
    return nowJoyState;
}

void EventObject::describe(engine::Describer<EventObject>& d) {
    d.base<GameObjectParent>();
    d.state("playerCtrl", &EventObject::playerCtrl);
    d.state("gimmickSelect", &EventObject::gimmickSelect);
    d.field("manyUse", &EventObject::manyUse);
    d.field("pointState", &EventObject::pointState);
    d.field("lookMovePointLock", &EventObject::lookMovePointLock);
    d.field("nextGimmick", &EventObject::nextGimmick);
    d.field("nextGimmickEndAction", &EventObject::nextGimmickEndAction);
    d.field("onNav", &EventObject::onNav);
    d.field("focusPoint", &EventObject::focusPoint);
    d.field("headFocusOff", &EventObject::headFocusOff);
    d.field("hFocusRange", &EventObject::hFocusRange);
    d.field("focusIns", &EventObject::focusIns);
    d.field("ik_Pivot", &EventObject::ik_Pivot);
    d.field("storyManager", &EventObject::storyManager);
    d.field("trigger", &EventObject::trigger);
    d.field("mover", &EventObject::mover);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    d.method("endGimmicAction", static_cast<void (EventObject::*)()>(&EventObject::endGimmicAction));
    d.method("gimmickAction", &EventObject::gimmickAction);
    d.method("camRotation", &EventObject::camRotation);
    d.method("focusOut", &EventObject::focusOut);
    d.method("thisMovePos", &EventObject::thisMovePos);
}
QMR_REGISTER(EventObject);

} // namespace qmr
