/*
 * Runs a tappable object through phases: a phase call logs in debug mode, then goes through a
 * virtual hook to actionCallSEvent, which picks the matching switch and action from the phase
 * table. Touch points and pad buttons bypass that path and go to their own actions, with pad
 * buttons falling back to hub calls. selectOn should come first, because it stores the player that
 * getPlayerTrans answers with. The option phase also depends on targetTran, kept from the last
 * tapped target.
 */
#include "gimmicks/SEventObject.h"

#include "actions/ActionEvent.h"
#include "gimmicks/HubCalls.h"
#include "log/Log.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

namespace qmr {

void SEventObject::start() {
    if (!isFirst) {
        // Set before the lookup, so a later start does not try again even when sMoveObj was unset
        // or of the wrong kind.
        isFirst = true;
        if (dynamic_cast<SMove*>(sMoveObj.get())) sMoveRef = sMoveObj;
    }
    GameObjectParent::start();
}

// Cast on each call because the reference is held as the base type; an empty reference casts to
// null, so callers test the result.
SMove* SEventObject::sMove() const { return dynamic_cast<SMove*>(sMoveRef.get()); }

void SEventObject::debugLog(const char* text) const {
    if (isDebug) engine::log::info("{}", text);
}

// ---- phases ----

void SEventObject::selectOn(PlayerCtrl* player) {
    // Stored before the hook runs, so an action started by it can already ask getPlayerTrans for
    // this player. Cancelling or deselecting leaves it set.
    playerCtrl = player;
    debugLog("선택되었습니다.");
    selectOnAction();
}

void SEventObject::selectCancle() {
    debugLog("선택 취소되었습니다");
    selectCancleAction();
}

void SEventObject::selectOff() {
    debugLog("해제되었습니다");
    selectOffAction();
}

void SEventObject::optionCall(engine::Transform* target) {
    // Recorded first because the overload without arguments works on it; calling that one alone
    // reuses the last target.
    targetTran = target;
    optionCall();
}

void SEventObject::optionCall() {
    debugLog("액션을 실행합니다");
    optionAction();
}

void SEventObject::startPhase() {
    debugLog("시작 액션");
    startAction();
}

void SEventObject::end() {
    debugLog("끝 액션");
    endAction();
}

void SEventObject::look() {
    debugLog("바라보고 액션 실행");
    lookAction();
}

void SEventObject::inputEnd() {
    debugLog("입력 액션 마무리");
    inputEndAction();
}

// Subclasses can override these hooks to change a phase while the public call keeps its log line.
void SEventObject::selectOnAction() { actionCallSEvent(ActionType::SelectOn); }
void SEventObject::selectCancleAction() { actionCallSEvent(ActionType::SelectCancle); }
void SEventObject::selectOffAction() { actionCallSEvent(ActionType::SelectOff); }
void SEventObject::optionAction() { actionCallSEvent(ActionType::Option); }
void SEventObject::startAction() { actionCallSEvent(ActionType::Start); }
void SEventObject::endAction() { actionCallSEvent(ActionType::End); }
void SEventObject::lookAction() { actionCallSEvent(ActionType::Look); }
void SEventObject::inputEndAction() { actionCallSEvent(ActionType::InputEnd); }

void SEventObject::runPhase(bool on, const engine::Ref<ActionEvent>& action, ActionType type, const char* field) {
    // Tested before the action, so a phase that is off stays silent even with no action assigned.
    if (!on) return;
    ActionEvent* a = action.get();
    if (!a) {
        // A switched-on phase without its action is a scene fault: say so instead of crashing.
        engine::log::error("{}: SEventObject.isActionCheck.{} is not set", name(), field);
        return;
    }
    // Hands over this object as the caller and the phase as a number, for example 2 for SelectOn,
    // so one action can serve several phases.
    a->action(this, static_cast<int>(type));
}

void SEventObject::actionCallSEvent(ActionType type) {
    IsActionCheck& c = isActionCheck;
    switch (type) {
    case ActionType::ActiveOn: runPhase(c.isActiveOn, c.activeOnAction, type, "activeOnAction"); break;
    case ActionType::ActiveOff: runPhase(c.isActiveOff, c.activeOffAction, type, "activeOffAction"); break;
    case ActionType::SelectOn: runPhase(c.isSelectOn, c.selectOnAction, type, "selectOnAction"); break;
    case ActionType::SelectCancle: runPhase(c.isSelectCancle, c.selectCancleAction, type, "selectCancleAction"); break;
    case ActionType::SelectOff: runPhase(c.isSelectOff, c.selectOffAction, type, "selectOffAction"); break;
    case ActionType::Start: runPhase(c.isStartAction, c.startAction, type, "startAction"); break;
    case ActionType::End: runPhase(c.isEndAction, c.endAction, type, "endAction"); break;
    case ActionType::Look: runPhase(c.isLookAction, c.lookAction, type, "lookAction"); break;
    case ActionType::Option:
        // An assigned option action wins over the target list: with it set, targetTrans is not
        // searched and the action gets number 5. Without it, the last target picks the entry.
        if (!c.isOption) break;
        if (c.option) runPhase(true, c.option, type, "option");
        else OptionCheck(targetTran.get());
        break;
    // Goes through the input action's own switch and calls focusOutAction, so the number 9 is not
    // handed on here.
    case ActionType::InputEnd: focusOutRotate(); break;
    default: break;
    }
}

// Matches by transform identity, so a tap on a child of a listed target finds nothing by itself. A
// match ends the search and answers true even when its action is missing.
bool SEventObject::OptionCheck(engine::Transform* target) {
    if (!target) {
        engine::log::info("SObject 에서 Target이 없습니다");
        return false;
    }
    for (const STargetAction& entry : targetTrans) {
        if (entry.target.get() != target) continue;
        if (ActionEvent* a = entry.action.get()) a->action();
        else engine::log::error("{}: SEventObject.targetTrans entry {} has no action", name(), entry.tag);
        if (isDebug) engine::log::info("액션을 찾았습니다.{}", entry.tag);
        return true;
    }
    hub::outLineOff(*this);
    engine::log::info("액션이 없어요 없다는건 Key이 해당없다는거같음  {}", target->gameObject().name());
    return false;
}

// ---- input ----

void SEventObject::SetDestination(engine::Vector3 point) {
    if (SMove* receiver = sMove()) receiver->SetDestinationMove(point);
    else if (PlayerCtrl* player = playerCtrl.get()) player->SetDestinationMove(point);
    else engine::log::error("{}: SEventObject has neither sMoveObj nor a player to send the point to", name());
}

bool SEventObject::startPos(engine::Vector3 point) {
    // The answer follows the switch alone: with it on and no action assigned, the error is logged
    // and the press still counts as taken. ingPos and endPos work alike.
    if (!isActionCheck.isInputAction) return false;
    if (ActionEvent* a = isActionCheck.inputAction.get()) a->startPos(point);
    else engine::log::error("{}: SEventObject.isActionCheck.inputAction is not set", name());
    return true;
}

bool SEventObject::ingPos(engine::Vector3 point) {
    if (!isActionCheck.isInputAction) return false;
    if (ActionEvent* a = isActionCheck.inputAction.get()) a->ingPos(point);
    else engine::log::error("{}: SEventObject.isActionCheck.inputAction is not set", name());
    return true;
}

bool SEventObject::endPos(engine::Vector3 point) {
    if (!isActionCheck.isInputAction) return false;
    if (ActionEvent* a = isActionCheck.inputAction.get()) a->endPos(point);
    else engine::log::error("{}: SEventObject.isActionCheck.inputAction is not set", name());
    return true;
}

bool SEventObject::focusOutRotate() {
    // The reverse of the three calls above: true means the switch is off and nothing was told,
    // false that the switch is on.
    if (!isActionCheck.isInputAction) return true;
    if (ActionEvent* a = isActionCheck.inputAction.get()) a->focusOutAction();
    else engine::log::error("{}: SEventObject.isActionCheck.inputAction is not set", name());
    return false;
}

// With the button switch on, the fallback below is not reached, even when the action is missing.
// With it off, B frees the stick and stops following, A acts as a tap on this object, Menu does
// nothing, and the state returns unchanged.
JoyState SEventObject::inputJoyBtn(BtnType btn, JoyState nowJoyState) {
    if (isActionCheck.isBtnAction) {
        if (ActionEvent* a = isActionCheck.btnAction.get())
            return a->inputJoyBtn(static_cast<int>(btn), nowJoyState, &transform());
        engine::log::error("{}: SEventObject.isActionCheck.btnAction is not set", name());
        return nowJoyState;
    }
    engine::log::info("사용가능한 녀석이 없어요 S기믹 조이패드 설정을 해줘야해요");
    if (btn == BtnType::B) {
        hub::joyMoveLockOff(*this);
        hub::followObjStop(*this, true);
    } else if (btn == BtnType::A) {
        thisMovePos();
    }
    return nowJoyState;
}

void SEventObject::thisMovePos() { hub::joyCheckState(*this, &transform()); }

// ---- other ----

void SEventObject::shadowOn() {
    for (const engine::Ref<engine::GameObject>& s : shadow)
        if (s) s->setActive(true);
}

void SEventObject::shadowOff() {
    for (const engine::Ref<engine::GameObject>& s : shadow)
        if (s) s->setActive(false);
}

engine::Transform* SEventObject::getPlayerTrans(engine::Transform* trans) {
    // An asker using another transform, even a child's, gets null; so does this object before a
    // player has selected it.
    if (trans != &transform()) return nullptr;
    PlayerCtrl* player = playerCtrl.get();
    return player ? &player->transform() : nullptr;
}

void SEventObject::IsActionCheck::describe(engine::Describer<IsActionCheck>& d) {
    d.field("isActiveOn", &IsActionCheck::isActiveOn);
    d.field("activeOnAction", &IsActionCheck::activeOnAction);
    d.field("isActiveOff", &IsActionCheck::isActiveOff);
    d.field("activeOffAction", &IsActionCheck::activeOffAction);
    d.field("isSelectOn", &IsActionCheck::isSelectOn);
    d.field("selectOnAction", &IsActionCheck::selectOnAction);
    d.field("isSelectCancle", &IsActionCheck::isSelectCancle);
    d.field("selectCancleAction", &IsActionCheck::selectCancleAction);
    d.field("isSelectOff", &IsActionCheck::isSelectOff);
    d.field("selectOffAction", &IsActionCheck::selectOffAction);
    d.field("isOption", &IsActionCheck::isOption);
    d.field("option", &IsActionCheck::option);
    d.field("isStartAction", &IsActionCheck::isStartAction);
    d.field("startAction", &IsActionCheck::startAction);
    d.field("isEndAction", &IsActionCheck::isEndAction);
    d.field("endAction", &IsActionCheck::endAction);
    d.field("isLookAction", &IsActionCheck::isLookAction);
    d.field("lookAction", &IsActionCheck::lookAction);
    d.field("isBtnAction", &IsActionCheck::isBtnAction);
    d.field("btnAction", &IsActionCheck::btnAction);
    d.field("isInputAction", &IsActionCheck::isInputAction);
    d.field("inputAction", &IsActionCheck::inputAction);
}

void SEventObject::describe(engine::Describer<SEventObject>& d) {
    d.base<GameObjectParent>();
    d.field("shadow", &SEventObject::shadow);
    d.field("sType", &SEventObject::sType);
    d.state("playerCtrl", &SEventObject::playerCtrl);
    d.field("isActionCheck", &SEventObject::isActionCheck);
    d.state("isFirst", &SEventObject::isFirst);
    d.field("targetTrans", &SEventObject::targetTrans);
    d.state("targetTran", &SEventObject::targetTran);
    d.field("sMoveObj", &SEventObject::sMoveObj);
    d.state("sMove", &SEventObject::sMoveRef);
    d.field("isDebug", &SEventObject::isDebug);
    // Bound to startPhase, since start() itself is the first-frame step and would not run the
    // phase's action.
    d.method("start", &SEventObject::startPhase);
    d.method("end", &SEventObject::end);
    d.method("look", &SEventObject::look);
    d.method("inputEnd", &SEventObject::inputEnd);
    // The cast picks the overload without arguments; the address alone would be ambiguous.
    d.method("optionCall", static_cast<void (SEventObject::*)()>(&SEventObject::optionCall));
    d.method("shadowOn", &SEventObject::shadowOn);
    d.method("shadowOff", &SEventObject::shadowOff);
    d.method("thisMovePos", &SEventObject::thisMovePos);
}
QMR_REGISTER(SEventObject);

void SelectObj::describe(engine::Describer<SelectObj>& d) { d.field("target", &SelectObj::target); }

} // namespace qmr
