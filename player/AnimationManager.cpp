/*
 * Drives an object's animation: AnimationManager sends parameters to the Animator and runs actions
 * by tag, IK_Manager follows a target and triggers weight actions by tag, and
 * PlayerAniManagerEvent plays footsteps through its own emitter. sendParameter() applies a value
 * at once or starts a routine that ramps it over several frames. Named calls such as actionCall()
 * and animationEnd() end in checkAni(), which can test a row's parameters against the Animator
 * before running its action. awake() looks up the Animator these paths use, and IK_Manager's
 * start() builds the list ikAction() searches.
 */
#include "player/AnimationManager.h"

#include "actions/ActionAnimation.h"
#include "actions/ActionEvent.h"
#include "anim/Animation.h"
#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/StudioEventEmitter.h"
#include "frame/vantleTooth.h"
#include "gimmicks/EventObject.h"
#include "gimmicks/HubCalls.h"
#include "log/Log.h"
#include "reflect/Describer.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace qmr {
namespace {

float frameTime() { return engine::Engine::current().time().deltaTime(); }

} // namespace

// ---- AnimationManager ----

void AnimationManager::awake() {
    // The animator and animation references are replaced by what this object carries, even if they
    // were set before; a renderer already set is kept.
    animator = getComponent<engine::Animator>();
    animation = getComponent<engine::Animation>();
    if (!renderer) renderer = gameObject().getComponentInChildren<engine::Renderer>(true);
}

void AnimationManager::sendParameter(const AniParameter& parameter) {
    engine::Animator* a = animator.get();
    if (!a) return;
    // A state run past either end is put back inside it first.
    const engine::AnimatorStateInfo info = a->getCurrentAnimatorStateInfo(0);
    // In a 2 second state, a normalizedTime of 1.5 seeks to 2 seconds, its end, and -0.2 seeks to
    // 0.
    if (info.normalizedTime < 0) a->playInFixedTime(info.fullPathHash, -1, 0);
    else if (info.normalizedTime > 1) a->playInFixedTime(info.fullPathHash, -1, info.length);
    switch (parameter.type) {
    case ParameterType::Trigger: a->setTrigger(parameter.name); break;
    case ParameterType::Bool: a->setBool(parameter.name, parameter.valueBool); break;
    case ParameterType::Float:
        // With a changer time above 0 the value comes from the changer alone and finishes on its
        // end; valueFloat is used only for the immediate set. Speed below works the same way.
        if (parameter.changer.time > 0) startRoutine(floatRamp(parameter));
        else a->setFloat(parameter.name, parameter.valueFloat);
        break;
    case ParameterType::Int: a->setInteger(parameter.name, parameter.valueInt); break;
    case ParameterType::Speed:
        if (parameter.changer.time > 0) startRoutine(speedRamp(parameter));
        else a->speed = parameter.valueFloat;
        break;
    case ParameterType::Time:
        // The value is in seconds and capped at the state's length: 5 in a 2 second state seeks to
        // 2.
        a->playInFixedTime(info.fullPathHash, -1, std::min(parameter.valueFloat, info.length));
        break;
    case ParameterType::ModelMesh:
        if (engine::Renderer* r = renderer.get()) r->enabled = parameter.valueBool;
        break;
    case ParameterType::FloatReversalTime:
        // The Animator receives the reciprocal, so 4 is sent as 0.25. Zero would send infinity and
        // is refused.
        if (parameter.valueFloat == 0) {
            engine::log::warning("{}: FloatReversalTime of \"{}\" with valueFloat 0 has no reciprocal; skipped", name(),
                                 parameter.name);
            break;
        }
        a->setFloat(parameter.name, 1 / parameter.valueFloat);
        break;
    }
}

// The parameter is taken by value because the routine goes on after the caller has returned;
// writing changer.start therefore touches only this copy. Starting from the Animator's current
// value avoids a jump on the first frame.
engine::Routine AnimationManager::floatRamp(AniParameter parameter) {
    ChangerFloat& changer = parameter.changer;
    if (engine::Animator* a = animator.get()) changer.start = a->getFloat(parameter.name);
    changer.reFirstSetting();
    for (float t = 0; t < changer.time;) {
        engine::log::info("애니메이터 파라미터 순차적 변환");
        // The reference is read again after every wait, since the Animator may be gone by then.
        if (engine::Animator* a = animator.get()) a->setFloat(parameter.name, changer.changeValue(t));
        t += frameTime();
        co_await vantleTooth::WaitFrame();
    }
    // The loop ends without evaluating the full time, so the end value is set here. With a time of
    // 1 and frames of 0.4 it evaluates 0, 0.4 and 0.8, then lands on end.
    if (engine::Animator* a = animator.get()) a->setFloat(parameter.name, changer.end);
}

engine::Routine AnimationManager::speedRamp(AniParameter parameter) {
    ChangerFloat& changer = parameter.changer;
    // Unlike floatRamp(), this does not read the current value first: the ramp uses the changer's
    // own start, whatever speed the Animator has now.
    changer.reFirstSetting();
    for (float t = 0; t < changer.time;) {
        if (engine::Animator* a = animator.get()) a->speed = changer.changeValue(t);
        t += frameTime();
        co_await vantleTooth::WaitFrame();
    }
    if (engine::Animator* a = animator.get()) a->speed = changer.end;
}

void AnimationManager::sendParameterFloat(const std::string& tag, float value, float dampTime, float timeScale) {
    // timeScale stretches the time step given to the damping: 0.5 on a 0.02 second frame passes
    // 0.01.
    if (engine::Animator* a = animator.get()) a->setFloat(tag, value, dampTime, frameTime() * timeScale);
}

// Only the first row with the tag is used. A true result does not prove that an action ran: a row
// without an action, or one already spent, also returns true.
bool AnimationManager::checkAni(const std::string& callName) {
    const auto row = std::find_if(actions.begin(), actions.end(),
                                  [&](const ActionAniComponent& r) { return r.tag == callName; });
    if (row == actions.end()) {
        engine::log::info("{} - 해당되는 액션이 없어서 실행할수없음 체크바람 : {}", name(), callName);
        return false;
    }
    if (row->check) {
        if (row->isOr) {
            if (std::none_of(row->parameters.begin(), row->parameters.end(),
                             [&](const AniParameter& p) { return checkParameter(p); }))
                return true;
        } else {
            // Every parameter has to match here, so the first mismatch stops the call before the
            // action; an empty list passes.
            for (const AniParameter& p : row->parameters)
                if (!checkParameter(p)) {
                    engine::log::info("틀린게 나왔어{}", callName);
                    return false;
                }
        }
    }
    ActionEvent* action = row->action.get();
    if (!action || !row->isEnable) return true;
    // Spent before it runs, so an action that sends the same tag again does not run it twice.
    if (!row->isMany) row->isEnable = false;
    action->action();
    return true;
}

bool AnimationManager::actionCall(const std::string& callName) { return checkAni(callName); }

bool AnimationManager::animationStart(const std::string& callName) { return checkAni(callName); }

bool AnimationManager::animationEnd(const std::string& callName) {
    engine::log::info("이거 실행돼?{}", callName);
    // The unlock comes before the lookup, so it happens even when no row carries this tag and the
    // call returns false.
    if (callName == "MoveLockOff") MoveLockOff();
    return checkAni(callName);
}

void AnimationManager::MoveLockOff() { hub::inputLockOff(*this); }

bool AnimationManager::checkParameter(const AniParameter& parameter) {
    engine::Animator* a = animator.get();
    if (!a) return false;
    switch (parameter.type) {
    case ParameterType::Bool: return a->getBool(parameter.name) == parameter.valueBool;
    // The comparison is exact, so a value still being ramped or damped does not match until it
    // lands on valueFloat.
    case ParameterType::Float: return a->getFloat(parameter.name) == parameter.valueFloat;
    case ParameterType::Int: return a->getInteger(parameter.name) == parameter.valueInt;
    case ParameterType::Trigger: {
        // The answer is whether a curve drives the parameter, not whether the trigger is set.
        const bool driven = a->isParameterControlledByCurve(parameter.name);
        engine::log::info("트리거는 값 확인을 할수 없습니다{}", driven ? "True" : "False");
        return driven;
    }
    // Speed, Time, ModelMesh and FloatReversalTime cannot serve as conditions: they never match.
    default: return false;
    }
}

// Every row with the tag is changed, although checkAni() runs only the first. Null removes the
// action. isEnable is left alone, so a row already spent stays spent with its new action.
void AnimationManager::changeActionAni(const std::string& callName, ActionEvent* changeAction) {
    engine::log::info("액션 체인지하래");
    for (ActionAniComponent& row : actions) {
        if (row.tag != callName) continue;
        row.action = changeAction;
        engine::log::info("찾았어 체인지 할께{}", changeAction ? changeAction->CONTENTS : std::string());
    }
}

void AnimationManager::aniStop() { aniSpeedChange(0); }

// Speed returns to 1, not to the value it had before aniStop().
void AnimationManager::aniStart() { aniSpeedChange(1); }

void AnimationManager::aniSpeedChange(float speed) {
    if (engine::Animator* a = animator.get()) a->speed = speed;
}

void AnimationManager::sendAniClip(const std::string& aniClipName) {
    if (engine::Animation* a = animation.get()) a->crossFade(aniClipName, 0.3f);
    else engine::log::warning("{}: there is no legacy animation to play \"{}\" with", name(), aniClipName);
}

engine::Animator* AnimationManager::getAnimator() { return animator.get(); }

engine::Animator* AnimationManager::getAnimator(engine::Transform* tran) {
    if (tran == &transform()) return animator.get();
    engine::log::info("자신의 정보를 아는 오브젝트만 애니메이터를 리턴해줌");
    return nullptr;
}

engine::Transform* AnimationManager::getPlayerTrans(engine::Transform* trans) {
    if (trans != &transform()) {
        engine::log::info("해당 이벤트 기믹에서 요청한것이 아님");
        return nullptr;
    }
    if (engine::Transform* t = playerTran.get()) return t;
    // A playerTran set here wins. Otherwise the connected event object is asked, with its own
    // Transform passed as the asker, just as this method expects its callers to pass this
    // object's.
    if (EventObject* e = connectEventObject.get()) return e->getPlayerTrans(&e->transform());
    return nullptr;
}

void AnimationManager::camRotateBefore() { checkAni("CamRotateBefore"); }

void AnimationManager::camRotateAfter(bool notEndAction) {
    if (!notEndAction) checkAni("CamRotateAfter");
}

void AnimationManager::setPlayer(engine::Transform*) { engine::log::info("얜 플레이어를 알필요가 없어"); }

void AnimationManager::describe(engine::Describer<AnimationManager>& d) {
    d.field("animator", &AnimationManager::animator);
    d.field("animation", &AnimationManager::animation);
    d.field("renderer", &AnimationManager::renderer);
    d.field("actions", &AnimationManager::actions);
    d.field("connectEventObject", &AnimationManager::connectEventObject);
    d.field("playerTran", &AnimationManager::playerTran);
    d.method("checkAni", &AnimationManager::checkAni);
    d.method("actionCall", &AnimationManager::actionCall);
    d.method("animationStart", &AnimationManager::animationStart);
    d.method("animationEnd", &AnimationManager::animationEnd);
    d.method("MoveLockOff", &AnimationManager::MoveLockOff);
    d.method("aniStop", &AnimationManager::aniStop);
    d.method("aniStart", &AnimationManager::aniStart);
    d.method("aniSpeedChange", &AnimationManager::aniSpeedChange);
    d.method("sendAniClip", &AnimationManager::sendAniClip);
}
QMR_REGISTER(AnimationManager);

// ---- IK_Manager ----

void IK_ActionSet::describe(engine::Describer<IK_ActionSet>& d) {
    d.field("tag", &IK_ActionSet::tag);
    d.field("actionIK", &IK_ActionSet::actionIK);
}

void IK_Manager::start() {
    // No startSet: the follow runs whether time is stopped or not.
    if (!followTarget) {
        // Clearing the flag stops update() for good: a target assigned later is followed only once
        // isChase is set again.
        isChase = false;
        engine::log::info("타겟이 비었습니다 못씀");
    }
    setIKAction();
}

void IK_Manager::update() {
    if (!isChase) return;
    // Only the position is copied; rotation and scale stay this object's own.
    if (engine::Transform* t = followTarget.get()) transform().setPosition(t->position());
}

// True means the tag was found, even if its component is gone and nothing ran. With duplicate tags
// the first set wins.
bool IK_Manager::ikAction(const std::string& tag) {
    for (IK_ActionSet& set : actionSets)
        if (set.tag == tag) {
            if (ActionChangeCCDIK_Weight* a = set.actionIK.get()) a->action();
            return true;
        }
    return false;
}

// The list is rebuilt from the components on this object, dropping earlier entries. Call it again
// after adding or removing one, or ikAction() works from the old list.
void IK_Manager::setIKAction() {
    actionSets.clear();
    for (ActionChangeCCDIK_Weight* a : gameObject().getComponents<ActionChangeCCDIK_Weight>())
        actionSets.push_back({a->tagIK, a});
}

void IK_Manager::describe(engine::Describer<IK_Manager>& d) {
    d.base<GameObjectParent>();
    d.field("isChase", &IK_Manager::isChase);
    d.field("followTarget", &IK_Manager::followTarget);
    d.state("actionSets", &IK_Manager::actionSets);
    d.method("ikAction", &IK_Manager::ikAction);
    d.method("setIKAction", &IK_Manager::setIKAction);
}
QMR_REGISTER(IK_Manager);

// ---- PlayerAniManagerEvent ----

void PlayerAniManagerEvent::start() {
    StudioEventEmitter* original = footEmitter.get();
    if (!original) return;  // nothing to copy: footsteps stay silent
    // This object gets an emitter of its own, so pointing targetPos at this Transform leaves the
    // original's target alone.
    StudioEventEmitter* copy = vantleTooth::CopyComponent(original, &gameObject());
    if (!copy) return;
    copy->targetPos = &transform();
    // From here RunSound() plays the copy. If copying failed, the reference still names the
    // original.
    footEmitter = copy;
}

void PlayerAniManagerEvent::RunSound() {
    StudioEventEmitter* emitter = footEmitter.get();
    if (!emitter) return;
    if (isDebug) engine::log::info("발소리 호출");
    // Stopping first lets a step that comes while the previous sound is still playing start it
    // afresh.
    emitter->Stop();
    emitter->Play();
}

void PlayerAniManagerEvent::describe(engine::Describer<PlayerAniManagerEvent>& d) {
    d.field("isDebug", &PlayerAniManagerEvent::isDebug);
    d.field("tag", &PlayerAniManagerEvent::tag);
    d.field("footEmitter", &PlayerAniManagerEvent::footEmitter);
    d.method("RunSound", &PlayerAniManagerEvent::RunSound);
}
QMR_REGISTER(PlayerAniManagerEvent);

} // namespace qmr
