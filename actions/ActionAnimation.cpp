/*
 * Drives animation from an action chain: runs or re-routes tagged animation events, sends animator
 * parameters, jumps dials, swaps animator controllers and ramps CCD solver weights. Work starts in
 * action(), which passes the turn on through actionBase() or, for the toggle, useChange(). Two
 * nodes spread their work over frames with routines: the parameter sender chains when its routine
 * ends, while solver ramps go on after the chain has moved on. List entries can change during such
 * waits, so the routines keep indices and look entries up again.
 */
#include "actions/ActionAnimation.h"

#include "actions/ActionInputAniRotate.h"
#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "anim/IKSolvers.h"
#include "core/Engine.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "player/AnimationManager.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace qmr {
namespace {

// A balance tag "index#name#kind", split; false when it does not have that shape or the index is
// not a whole number.
struct BalanceTag {
    size_t index = 0;
    std::string name;
    std::string kind;
};

// Writes to out after all checks have passed, so a refused tag leaves it untouched.
// "0#Speed#float" has its '#' signs at 1 and 7, which gives index 0, name "Speed" and kind
// "float". Name and kind may be empty here; the callers compare them.
bool parseTag(const std::string& tag, BalanceTag& out) {
    const size_t a = tag.find('#');
    if (a == std::string::npos) return false;
    const size_t b = tag.find('#', a + 1);
    // A third '#' refuses the tag, so neither name nor kind can contain one.
    if (b == std::string::npos || tag.find('#', b + 1) != std::string::npos) return false;
    const std::string_view index(tag.data(), a);
    long long i = 0;
    const auto [end, err] = std::from_chars(index.data(), index.data() + index.size(), i);
    // from_chars stops at the first character that is no digit, so the end check refuses "2x". An
    // empty index or one too large for long long comes back as an error, and a negative number
    // parses but is refused by i < 0.
    if (err != std::errc() || end != index.data() + index.size() || i < 0) return false;
    out.index = static_cast<size_t>(i);
    out.name = tag.substr(a + 1, b - a - 1);
    out.kind = tag.substr(b + 1);
    return true;
}

} // namespace

// ---- ActionCallActionAni ----

void ActionCallActionAni::action() {
    // The lookup on the node's own object is not stored, so it is repeated at each run while
    // aniManager is unset. A missing front is logged and the chain still goes on.
    AnimationManager* manager = aniManager ? aniManager.get() : getComponent<AnimationManager>();
    if (manager) manager->actionCall(callActionTag);
    else engine::log::error("{}: ActionCallActionAni has no AnimationManager to call \"{}\" on", name(), callActionTag);
    actionBase();
}

void ActionCallActionAni::describe(engine::Describer<ActionCallActionAni>& d) {
    d.base<ActionEvent>();
    d.field("callActionTag", &ActionCallActionAni::callActionTag);
    d.field("aniManager", &ActionCallActionAni::aniManager);
}
QMR_REGISTER(ActionCallActionAni);

// ---- ActionChangeActionAni ----

void ActionChangeActionAni::awake() { aniManager = getComponent<AnimationManager>(); }

// The order within an entry matters: the chosen node is enabled, the tag is pointed at it, and
// then the other node is disabled, so the tag has moved before its old node goes off. useChange()
// waits until after the loop because isUseCheck picks the side for the whole list.
void ActionChangeActionAni::action() {
    AnimationManager* manager = aniManager.get();
    if (!manager) engine::log::error("{}: ActionChangeActionAni has no AnimationManager on its object", name());
    for (const ActionChangeAni& entry : changeActions) {
        ActionEvent* on = isUseCheck ? entry.beforeAction.get() : entry.afterAction.get();
        ActionEvent* off = isUseCheck ? entry.afterAction.get() : entry.beforeAction.get();
        if (on) on->setEnabled(true);
        // An unset action is passed on as null. Without a manager the nodes are still switched on
        // and off, but no tag is re-routed.
        if (manager) manager->changeActionAni(entry.tag, on);
        if (off) off->setEnabled(false);
    }
    useChange();
}

// The flag is cleared ahead of the base's reset, so that step already sees the untoggled state.
// With the flag false, action() takes the afterAction side.
void ActionChangeActionAni::reset() {
    isUseCheck = false;
    ActionEvent::reset();
}

void ActionChangeActionAni::describe(engine::Describer<ActionChangeActionAni>& d) {
    d.base<ActionEvent>();
    d.field("changeActions", &ActionChangeActionAni::changeActions);
    d.field("aniManager", &ActionChangeActionAni::aniManager);
}
QMR_REGISTER(ActionChangeActionAni);

// ---- ActionSendAniParameter ----

void ActionSendAniParameter::action() {
    // Leaves before actionBase() is reached as well, so a disabled node also holds up the chain.
    if (!enabled()) return;
    startRoutine(sendAniPara());
}

engine::Routine ActionSendAniParameter::sendAniPara() {
    // By index: a balance panel may change the records while this waits, never their number.
    for (size_t t = 0; t < targets.size(); ++t)
        for (size_t p = 0; p < targets[t].aniParameter.size(); ++p) {
            // An unset target sends nothing, yet with isFrameWait its parameters still take their
            // frames. Targets with 2 and 3 parameters wait 5 times in the loop and once more after
            // it.
            if (AnimationManager* target = targets[t].target.get()) target->sendParameter(targets[t].aniParameter[p]);
            if (isFrameWait) co_await vantleTooth::WaitFrame();
        }
    // Also reached with an empty list, so the chain never goes on inside the call that fired the
    // node.
    co_await vantleTooth::WaitFrame();
    actionBase();
}

// Stops at the first matching name, even when the kind then turns out unknown. An int comes back
// as float, which is exact up to 16777216 in size. A stored -1 looks the same as a refused tag.
float ActionSendAniParameter::getValue(const std::string& tag) {
    BalanceTag t;
    if (!parseTag(tag, t) || t.index >= targets.size()) return -1;
    for (const AniParameter& p : targets[t.index].aniParameter) {
        if (p.name != t.name) continue;
        if (t.kind == "float") return p.valueFloat;
        if (t.kind == "int") return static_cast<float>(p.valueInt);
        if (t.kind == "bool") return p.valueBool ? 1.0f : 0.0f;
        return -1;
    }
    return -1;
}

void ActionSendAniParameter::setBalanceTagDelay(const std::string& tag, float value) {
    BalanceTag t;
    if (!parseTag(tag, t) || t.index >= targets.size()) return;
    for (AniParameter& p : targets[t.index].aniParameter) {
        if (p.name != t.name) continue;
        // The kind picks the one value field to write. For int the fraction is cut towards zero,
        // 2.9 to 2 and -2.9 to -2, and NaN or infinity becomes 0 because converting those to an
        // integer is undefined. For bool 0.5 gives true, while 0, negatives and NaN give false.
        if (t.kind == "float") p.valueFloat = value;
        else if (t.kind == "int") p.valueInt = std::isfinite(value) ? static_cast<int32_t>(std::trunc(value)) : 0;
        else if (t.kind == "bool") p.valueBool = value > 0;
    }
}

void ActionSendAniParameter::describe(engine::Describer<ActionSendAniParameter>& d) {
    d.base<ActionEvent>();
    d.field("isFrameWait", &ActionSendAniParameter::isFrameWait);
    d.field("targets", &ActionSendAniParameter::targets);
}
QMR_REGISTER(ActionSendAniParameter);

// ---- ActionSetAniRotateAngle ----

void aniRotateSet::describe(engine::Describer<aniRotateSet>& d) {
    d.field("rotater", &aniRotateSet::rotater);
    d.field("angleNum", &aniRotateSet::angleNum);
}

// Rows run in list order, so when two name the same dial the later notch is applied last.
void ActionSetAniRotateAngle::action() {
    for (const aniRotateSet& entry : list)
        if (ActionInputAniRotate* dial = entry.rotater.get()) dial->changeAngle(entry.angleNum);
    actionBase();
}

void ActionSetAniRotateAngle::describe(engine::Describer<ActionSetAniRotateAngle>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionSetAniRotateAngle::list);
}
QMR_REGISTER(ActionSetAniRotateAngle);

// ---- ActionChangeAniCtrl ----

void aniCtrlChangeSet::describe(engine::Describer<aniCtrlChangeSet>& d) {
    d.field("animator", &aniCtrlChangeSet::animator);
    d.field("controller", &aniCtrlChangeSet::controller);
}

void ActionChangeAniCtrl::action() {
    if (isPlayer) {
        engine::Transform* tran = GameManager::stagePlayer();
        PlayerCtrl* ctrl = tran ? tran->gameObject().getComponent<PlayerCtrl>() : nullptr;
        // A missing player skips just this part; the listed animators are still served and the
        // chain goes on.
        if (!ctrl) {
            engine::log::error("{}: ActionChangeAniCtrl finds no player to change the controller of", name());
        } else {
            player.animator = ctrl->getComponent<engine::Animator>();
            // isUseCheck affects the player alone. The list below gets its controllers either way
            // and runs last, so a row naming the player's animator has the final word.
            if (isUseCheck) ctrl->resetAniCtrl();
            else if (engine::Animator* a = player.animator.get()) a->setController(player.controller.get());
        }
    }
    for (const aniCtrlChangeSet& entry : list)
        if (engine::Animator* a = entry.animator.get()) a->setController(entry.controller.get());
    actionBase();
}

void ActionChangeAniCtrl::describe(engine::Describer<ActionChangeAniCtrl>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionChangeAniCtrl::list);
    d.field("player", &ActionChangeAniCtrl::player);
    d.field("isPlayer", &ActionChangeAniCtrl::isPlayer);
}
QMR_REGISTER(ActionChangeAniCtrl);

// ---- ActionChangeCCDIK_Weight ----

void ActionChangeCCDIK_Weight::action() {
    // The string has to match the name registered in describe(). A delay of 0 or less starts the
    // ramps within this call.
    if (delayTime > 0) invoke("delay", delayTime);
    else delay();
    actionBase();
}

void ActionChangeCCDIK_Weight::delay() {
    // The routine gets an index rather than a reference, because the vector may be reallocated or
    // replaced while a ramp waits.
    for (size_t i = 0; i < STweens.size(); ++i) startRoutine(changerOn(i));
}

engine::Routine ActionChangeCCDIK_Weight::changerOn(size_t entry) {
    // An entry refused here ends without running its action.
    if (!STweens[entry].targetCheck()) co_return;
    float elapsed = 0;
    co_await engine::seconds(STweens[entry].delayTime);
    for (;;) {
        if (entry >= STweens.size()) co_return;  // the list was replaced meanwhile
        // Bound anew on each pass, after the size check, and not kept across a co_await.
        ChangerCCDIK& ik = STweens[entry];
        engine::CCDIK* solver = ik.targetIK.get();
        if (!solver) {
            engine::log::warning("{}: the solver of CCD entry \"{}\" is gone; its ramp stops", name(), ik.tag);
            co_return;
        }
        // With time 1 and frames of 0.25 s, changeValue() gets 0, 0.25, 0.5, 0.75 and 1; then 1.25
        // lands here and the exact end value is written. Because the test is negated, a NaN time
        // also ends the ramp, and a negative time goes straight to the end value.
        if (!(elapsed <= ik.STween.time)) {
            solver->setIKPositionWeight(ik.STween.end);
            break;
        }
        solver->setIKPositionWeight(ik.STween.changeValue(elapsed));
        elapsed += engine::Engine::current().time().deltaTime();
        if (isDebug)
            engine::log::info("{} 변환중  시간 : {}  <={} ik.targetIK.solver{}", ik.tag, elapsed, ik.STween.time,
                              solver->getIKPositionWeight());
        co_await vantleTooth::WaitFrame();
    }
    // Copied because the action called next may replace STweens, and the log line after it still
    // needs the tag.
    const std::string tag = STweens[entry].tag;
    if (ActionEvent* next = STweens[entry].action.get()) next->action();
    if (isDebug) engine::log::info("IK 변동이 끝났습니다{}", tag);
}

void ActionChangeCCDIK_Weight::describe(engine::Describer<ActionChangeCCDIK_Weight>& d) {
    d.base<ActionEvent>();
    d.field("delayTime", &ActionChangeCCDIK_Weight::delayTime);
    d.field("tagIK", &ActionChangeCCDIK_Weight::tagIK);
    d.field("STweens", &ActionChangeCCDIK_Weight::STweens);
    d.field("isDebug", &ActionChangeCCDIK_Weight::isDebug);
    d.method("delay", &ActionChangeCCDIK_Weight::delay);
}
QMR_REGISTER(ActionChangeCCDIK_Weight);

} // namespace qmr
