/*
 * Steps of an action chain that run, destroy or stop other things and pass control on through
 * actionBase(). The counting node passes it on only when no entry matched, the destroying node
 * only when its own object is not listed; the others do so on every run. Delayed work is started
 * and left running, so the chain does not wait for it.
 */
#include "actions/ActionCallFlow.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"

namespace qmr {

// ---- ActionCallCountAction ----

void ActionCallCountAction::action() {
    ++callCount;
    bool matched = false;
    // By index: an entry's action may change the list.
    for (size_t i = 0; i < callList.size(); ++i) {
        CountActionCall& entry = callList[i];
        if (!entry.isEnable || !vantleTooth::checkRange(entry.checkType, callCount, entry.callNum, entry.callMin)) continue;
        // Set before the action runs, so a one-shot entry (isMany false) is already off if its
        // action calls this node again. Leave entry alone after run->action(): a change of
        // callList can move it.
        entry.isEnable = entry.isMany;
        matched = true;
        engine::Ref<ActionEvent> run = entry.actionEvent;
        if (run) run->action();
    }
    // Tested after the entries, so the call that reaches maxCount can still match: with maxCount 3
    // they see 1, 2, 3, 1.
    if (maxCount > 0 && callCount >= maxCount) callCount = 0;
    if (!matched) actionBase();
}

// ---- ActionCallRandom ----

void ActionCallRandom::action() {
    if (!list.empty()) {
        // The upper bound is exclusive: three entries give 0, 1 or 2.
        const int picked = engine::Engine::current().random().range(0, static_cast<int>(list.size()));
        engine::Ref<ActionEvent> run = list[static_cast<size_t>(picked)];
        if (run) run->action();
    }
    actionBase();
}

// ---- ActionCallDestroy ----

void ActionCallDestroy::action() {
    bool listsItself = false;
    for (const engine::Ref<engine::GameObject>& entry : list) {
        engine::GameObject* object = entry.get();
        if (!object) continue;
        if (object == &gameObject()) listsItself = true;
        engine::destroy(*object, delayTime);
    }
    if (!listsItself) actionBase();
}

// ---- ActionCallStop ----

void ActionCallStop::action() {
    const std::vector<ActionDelayCallSet> entries = list;
    for (const ActionDelayCallSet& entry : entries) {
        if (!entry.action) {
            engine::log::info("{} : ActionCallStop has an entry without an action : {}", CONTENTS, name());
            continue;
        }
        // Each delay has its own routine, so delays of 2 and 5 end after 2 and 5 seconds, not 2
        // and 7.
        if (entry.delayTime > 0) startRoutine(stopLater(entry.action, entry.delayTime));
        else entry.action->actionStop();
    }
    actionBase();
}

// Parameters are taken by value because the routine outlives the list it was started from.
engine::Routine ActionCallStop::stopLater(engine::Ref<ActionEvent> target, float delay) {
    co_await engine::seconds(delay);
    if (target) target->actionStop();
}

// ---- ActionCallBack ----

void ActionCallBack::setCallBack(std::function<void()> c) { callBack = std::move(c); }

void ActionCallBack::action() {
    if (callBack) {
        // A copy: the callback may set another one while it runs.
        std::function<void()> run = callBack;
        run();
    }
    actionBase();
}

// ---- descriptions ----

void ActionCallCountAction::describe(engine::Describer<ActionCallCountAction>& d) {
    d.base<ActionEvent>();
    d.field("maxCount", &ActionCallCountAction::maxCount);
    d.field("callList", &ActionCallCountAction::callList);
    // Gathered while running, so it is state and not a field of scene data.
    d.state("callCount", &ActionCallCountAction::callCount);
}
QMR_REGISTER(ActionCallCountAction);

void ActionCallRandom::describe(engine::Describer<ActionCallRandom>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionCallRandom::list);
}
QMR_REGISTER(ActionCallRandom);

void ActionCallDestroy::describe(engine::Describer<ActionCallDestroy>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionCallDestroy::list);
    d.field("delayTime", &ActionCallDestroy::delayTime);
}
QMR_REGISTER(ActionCallDestroy);

void ActionCallStop::describe(engine::Describer<ActionCallStop>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionCallStop::list);
}
QMR_REGISTER(ActionCallStop);

// The callback is code's, so it is no field of scene data.
void ActionCallBack::describe(engine::Describer<ActionCallBack>& d) { d.base<ActionEvent>(); }
QMR_REGISTER(ActionCallBack);

} // namespace qmr
