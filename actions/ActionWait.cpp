/*
 * Holds a chain back for a time, lets it through on a counted call, or starts it from an event of
 * the object's life. The event hooks lead to action(), which chains through actionBase(), refuses
 * the call, or starts a routine that acts once its wait is over. Counters and flags on the node
 * link the calls to those routines: a superseded wait is not cancelled, but wakes, finds its
 * number out of date and ends, while a cooldown routine reopens the flag that action() closed.
 */
#include "actions/ActionWait.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"

namespace qmr {

// ---- ActionWait ----

void ActionWait::action() {
    // A blocked call returns before the count, so it does not supersede a wait that is already
    // running.
    if (isBlock) {
        engine::log::info("Wait가 잠겨있습니다 / {} : {}", name(), CONTENTS);
        return;
    }
    // The routine keeps its own number to compare on waking. With delayTime 2 and calls at 0 s and
    // 1 s, the first wakes at 2 s holding 1 while callCount is 2 and does nothing; the second
    // chains at 3 s.
    ++callCount;
    startRoutine(waitThenChain(callCount));
}

void ActionWait::actionStop() { ++callCount; }

engine::Routine ActionWait::waitThenChain(int32_t call) {
    co_await engine::seconds(delayTime);
    if (callCount == call) actionBase();
}

// ---- ActionAutoCall ----

void ActionAutoCall::awake() {
    if (checkFun == CheckFun::awake) action();
}

void ActionAutoCall::onEnable() {
    if (checkFun == CheckFun::enable) action();
}

void ActionAutoCall::start() {
    ActionEvent::start();
    if (checkFun == CheckFun::start) action();
}

void ActionAutoCall::onDisable() {
    // Entries run directly and their delays are ignored, because a timer started on an object
    // being deactivated would be dropped with it.
    if (checkFun != CheckFun::disable || isQuit) return;
    // A copy: an entry's action may change this list.
    const std::vector<ActionDelayCallSet> entries = actionList;
    for (const ActionDelayCallSet& entry : entries)
        if (entry.action) entry.action->action();
}

void ActionAutoCall::onApplicationFocus(bool) {
    if (checkFun == CheckFun::focus) action();
}

void ActionAutoCall::onApplicationQuit() { isQuit = true; }

void ActionAutoCall::action() {
    const std::vector<ActionDelayCallSet> entries = actionList;
    // Each timer takes its delay by value, so setBalanceDelay() affects later calls but not timers
    // already running.
    for (const ActionDelayCallSet& entry : entries)
        if (entry.action) startRoutine(delayCall(entry.action, entry.delayTime));
    actionBase();
}

engine::Routine ActionAutoCall::delayCall(engine::Ref<ActionEvent> target, float delay) {
    // The frame of the call has passed already when the call comes, so it does not count.
    const int64_t callFrame = engine::Engine::current().inFrame() ? engine::Engine::current().time().frameCount() : -1;
    float elapsed = 0;
    for (;;) {
        co_await vantleTooth::WaitFrame();
        const engine::Time& clock = engine::Engine::current().time();
        // For a call made outside a frame callFrame is -1, so no frame is skipped.
        if (clock.frameCount() == callFrame) continue;
        elapsed += isRealTime ? clock.unscaledDeltaTime() : clock.deltaTime();
        // The delay must be passed, not just reached: with frames of 0.5 s and a delay of 1, the
        // sums 0.5 and 1.0 go on waiting and 1.5 fires. While scaled time stands still the sum
        // does not grow, so even a delay of 0 waits unless isRealTime is set.
        if (elapsed > delay) break;
    }
    if (target) target->action();
}

void ActionAutoCall::setBalanceDelay(int index, float delay) {
    if (index < 0 || delay < 0) {
        engine::log::info(" 인덱스 {}  시간 {}   확인하세요", index, delay);
        return;
    }
    // An index past the end changes nothing and, unlike a negative one, writes no log line.
    if (static_cast<size_t>(index) < actionList.size()) actionList[static_cast<size_t>(index)].delayTime = delay;
}

int ActionAutoCall::getListCount() { return static_cast<int>(actionList.size()); }

float ActionAutoCall::gatListValue(int index) {
    if (index < 0 || static_cast<size_t>(index) >= actionList.size()) {
        engine::log::error("{}: ActionAutoCall has no entry {} (it has {})", name(), index, actionList.size());
        return -1;
    }
    return actionList[static_cast<size_t>(index)].delayTime;
}

// ---- ActionCallWait ----

void ActionCallWait::awake() {
    if (waitMaxCallCount == 0) waitMaxCallCount = waitCallCount;
}

// With waitCallCount 2, waitMaxCallCount 4, CallBlock and callCountRESET, call 1 runs falseAction,
// call 2 chains, calls 3 and 4 do nothing, and the count returns to 0. Without the reset, calls
// from 5 on run falseAction.
void ActionCallWait::action() {
    ++callCount;
    if (callCount == waitCallCount) {
        actionBase();
        // In this mode falseAction follows the chain on the counted call, and the other calls do
        // nothing.
        if (waitType == WaitType::FalseAndAction && falseAction) falseAction->action();
    } else {
        switch (waitType) {
        case WaitType::False:
            if (falseAction) falseAction->action();
            break;
        case WaitType::CallBlock:
            if ((callCount < waitCallCount || callCount > waitMaxCallCount) && falseAction) falseAction->action();
            break;
        case WaitType::FalseAndAction:
            break;
        }
    }
    // The test is "at least" because actionStop() raises the count without checking it and can
    // carry it past the maximum.
    if (callCountRESET && callCount >= waitMaxCallCount) callCount = 0;
}

void ActionCallWait::actionStop() { ++callCount; }

// ---- ActionCallWaitLock ----

void ActionCallWaitLock::action() {
    if (!isCallOn) {
        engine::log::info("호출 대기중입니다.");
        return;
    }
    // Closed before actionBase(), so a chain that leads back to this node is refused instead of
    // running round again.
    isCallOn = false;
    startRoutine(reopen());
    actionBase();
}

engine::Routine ActionCallWaitLock::reopen() {
    co_await engine::seconds(delayTime);
    isCallOn = true;
}

// ---- descriptions ----

void ActionDelayCallSet::describe(engine::Describer<ActionDelayCallSet>& d) {
    d.field("action", &ActionDelayCallSet::action);
    d.field("delayTime", &ActionDelayCallSet::delayTime);
}

void ActionWait::describe(engine::Describer<ActionWait>& d) {
    d.base<ActionEvent>();
    d.field("isBlock", &ActionWait::isBlock);
    d.field("delayTime", &ActionWait::delayTime);
    d.state("callCount", &ActionWait::callCount);
}
QMR_REGISTER(ActionWait);

void ActionAutoCall::describe(engine::Describer<ActionAutoCall>& d) {
    d.base<ActionEvent>();
    d.field("actionList", &ActionAutoCall::actionList);
    d.field("isRealTime", &ActionAutoCall::isRealTime);
    d.field("checkFun", &ActionAutoCall::checkFun);
    d.state("isQuit", &ActionAutoCall::isQuit);
}
QMR_REGISTER(ActionAutoCall);

void ActionCallWait::describe(engine::Describer<ActionCallWait>& d) {
    d.base<ActionEvent>();
    d.field("waitCallCount", &ActionCallWait::waitCallCount);
    d.field("waitMaxCallCount", &ActionCallWait::waitMaxCallCount);
    d.field("waitType", &ActionCallWait::waitType);
    d.field("callCountRESET", &ActionCallWait::callCountRESET);
    d.field("falseAction", &ActionCallWait::falseAction);
    d.state("callCount", &ActionCallWait::callCount);
}
QMR_REGISTER(ActionCallWait);

void ActionCallWaitLock::describe(engine::Describer<ActionCallWaitLock>& d) {
    d.base<ActionEvent>();
    d.field("delayTime", &ActionCallWaitLock::delayTime);
    d.state("isCallOn", &ActionCallWaitLock::isCallOn);
}
QMR_REGISTER(ActionCallWaitLock);

} // namespace qmr
