#include "actions/ActionEvent.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "time/Routine.h"

namespace qmr {

void ActionEvent::awake() { rememberUseCheck = isUseCheck; }

void ActionEvent::changeAction(const std::string&, ActionEvent* action) { nextAction = {engine::Ref<ActionEvent>(action)}; }

void ActionEvent::actionTarget(engine::Transform*) { action(); }

void ActionEvent::action() { actionBase(); }

void ActionEvent::action(engine::Object*, int) { action(); }

void ActionEvent::reset() {
    if (isReset) return;
    reCall = false;
    isReset = true;
    isUseCheck = rememberUseCheck;
    nextNum = 0;
    // A successor's reset may rewire this node; walk what was wired when the reset began.
    const std::vector<engine::Ref<ActionEvent>> next = nextAction;
    for (const engine::Ref<ActionEvent>& n : next)
        if (n) n->reset();
}

void ActionEvent::targetChange(engine::Transform*) { engine::log::info("이 액션은 타겟 변동이 없습니다"); }

void ActionEvent::playerChange(engine::Transform*) { engine::log::info("이 액션은 타겟 변동이 없습니다"); }

JoyState ActionEvent::inputJoyBtn(int, JoyState nowJoyState, engine::Transform*) { return nowJoyState; }

engine::Vector3 ActionEvent::setVector3(engine::Vector3 value) { return value; }

void ActionEvent::startPos(engine::Vector3) { logNoHandler(); }
void ActionEvent::ingPos(engine::Vector3) { logNoHandler(); }
void ActionEvent::endPos(engine::Vector3) { logNoHandler(); }
void ActionEvent::focusOutAction() { logNoHandler(); }
void ActionEvent::actionStop() { logNoHandler(); }

void ActionEvent::actionBase() {
    isReset = false;
    if (notReCall) {
        reCall = false;
        isUseCheck = rememberUseCheck;
    }
    if (nextAction.empty()) return;
    switch (nextStyle) {
    case NextActionStyle::none: {
        if (nextNum < 0 || static_cast<size_t>(nextNum) >= nextAction.size()) {
            engine::log::info("{}: nextNum {} is outside its {} next actions; nothing runs", name(), nextNum,
                              nextAction.size());
            return;
        }
        runEntry(static_cast<size_t>(nextNum));
        return;
    }
    case NextActionStyle::rotation: {
        // A list replaced by a shorter one leaves nextNum past its end: start over from the first entry.
        if (nextNum < 0 || static_cast<size_t>(nextNum) >= nextAction.size()) nextNum = 0;
        runEntry(static_cast<size_t>(nextNum));
        // The successor may have reset this node, re-entered it or replaced its list: read again.
        if (isReset) return;
        const int64_t next = static_cast<int64_t>(nextNum) + 1;
        nextNum = next >= static_cast<int64_t>(nextAction.size()) ? 0 : static_cast<int32_t>(next);
        return;
    }
    case NextActionStyle::recall:
        runEntry(0);
        return;
    case NextActionStyle::all:
        // The length is read before every entry, so a list replaced during the run goes on from the next index.
        for (size_t i = 0; i < nextAction.size(); ++i) runEntry(i);
        return;
    case NextActionStyle::dont:
        engine::log::info("다음 액션을 사용하지 않습니다");
        return;
    }
}

void ActionEvent::useChange() {
    if (!reCall) {
        reCall = true;
        isUseCheck = !isUseCheck;
        actionBase();
        return;
    }
    isReset = false;
    isUseCheck = !isUseCheck;
    if (nextStyle == NextActionStyle::rotation || nextStyle == NextActionStyle::recall) {
        reCall = false;
        actionBase();
    }
}

void ActionEvent::reCallnextAction() {
    isReset = false;
    if (nextStyle == NextActionStyle::rotation || nextStyle == NextActionStyle::recall) {
        reCall = false;
        actionBase();
    }
}

engine::Routine ActionEvent::waitAction(float time) {
    co_await engine::seconds(time);
    actionBase();
}

int ActionEvent::getNextActionCount() const { return static_cast<int>(nextAction.size()); }

void ActionEvent::changeNextAction(std::vector<engine::Ref<ActionEvent>> changeActions) {
    nextAction = std::move(changeActions);
}

void ActionEvent::runEntry(size_t index) {
    if (index >= nextAction.size()) return;
    // Keep the target, not the slot: the successor may replace this node's list while it runs.
    engine::Ref<ActionEvent> next = nextAction[index];
    if (next) next->action();
}

void ActionEvent::logNoHandler() const {
    engine::log::info("{} : 설정되어잇는 액션이없습니다 : {}", CONTENTS, name());
}

void ActionEvent::describe(engine::Describer<ActionEvent>& d) {
    d.base<GameObjectParent>();
    d.field("nextAction", &ActionEvent::nextAction);
    d.field("nextStyle", &ActionEvent::nextStyle);
    d.field("nextNum", &ActionEvent::nextNum);
    d.field("isUseCheck", &ActionEvent::isUseCheck);
    d.state("reCall", &ActionEvent::reCall);
    d.field("notReCall", &ActionEvent::notReCall);
    d.state("isReset", &ActionEvent::isReset);
    d.field("rememberUseCheck", &ActionEvent::rememberUseCheck);
    d.method("action", static_cast<void (ActionEvent::*)()>(&ActionEvent::action));
    d.method("reCallnextAction", &ActionEvent::reCallnextAction);
}
QMR_REGISTER(ActionEvent);

void Action_Base::action() {
    engine::log::info("액션 발동 : {}", debugText);
    actionBase();
}

void Action_Base::describe(engine::Describer<Action_Base>& d) {
    d.base<ActionEvent>();
    d.field("debugText", &Action_Base::debugText);
}
QMR_REGISTER(Action_Base);

} // namespace qmr
