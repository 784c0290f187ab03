/*
 * Hands a chain's turn to other components: methods called by name, phases of selectable objects,
 * gimmick relays, timelines, the script reader, navigation agents, init calls and input control.
 * Immediate nodes do their work in action() and end with actionBase(); delayed ones do both from a
 * delayed call or a routine, so their successors wait too. The reset node is the exception and
 * never chains. A missing component is logged or passed over and does not stop the chain. Apart
 * from queued targets, references are read when the work runs, not when it is scheduled.
 */
#include "actions/ActionCall.h"

#include "actions/ActionPlayer.h"
#include "actions/ActionRecords.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "frame/I_Init.h"
#include "frame/vantleTooth.h"
#include "gimmicks/StoryManagerBase.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "reflect/Describer.h"

namespace qmr {

namespace {

// An object that is itself active but sits under an inactive parent counts as unreachable too.
bool reachable(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

/// The relay wired in, or the one on the node's own object.
StoryManagerBase* relayOf(const engine::Ref<StoryManagerBase>& wired, const ActionEvent& node) {
    // The wired relay wins; the node's own object is searched when that is unset or gone. Null can
    // come back after the error log, so callers test the result before using it.
    if (StoryManagerBase* s = wired.get()) return s;
    StoryManagerBase* own = node.gameObject().getComponent<StoryManagerBase>();
    if (!own) engine::log::error("{}: no StoryManagerBase is set or on the object; no gimmick event runs", node.name());
    return own;
}

/// The eight request fields of a pack (not its action).
void copyRequests(const ReaderPack& from, ReaderPack& to) {
    to.callMonologue = from.callMonologue;
    to.codeMonologue = from.codeMonologue;
    to.callIntro = from.callIntro;
    to.codeIntro = from.codeIntro;
    to.callScript = from.callScript;
    to.codeScript = from.codeScript;
    to.callTutorial = from.callTutorial;
    to.codeTutorial = from.codeTutorial;
}

} // namespace

// ---- ActionCallSendFunction ----

void ActionCallSendFunction::callAll(bool logMissing) {
    // Held as references: a called method may destroy a later object of the list.
    const std::vector<engine::Ref<engine::GameObject>> targets = list;
    // Walking a copy also lets a called method edit `list` itself. The gameObject field is read
    // after this loop, so it reflects changes those calls made.
    for (const engine::Ref<engine::GameObject>& t : targets)
        if (engine::GameObject* o = t.get(); reachable(o)) o->sendMessage(fuctionName);
    // An object that is also in the list gets the call a second time. The error is wanted by the
    // delayed path alone, and it also appears when the object exists but is inactive.
    if (engine::GameObject* o = gameObject.get(); reachable(o)) o->sendMessage(fuctionName);
    else if (logMissing) engine::log::error("함수 실행할 오브젝트가 없음{}", CONTENTS);
}

void ActionCallSendFunction::action() {
    // The same limit as in chainsAtOnce(), and the two have to agree: up to 0 the chain goes on
    // inside this call, above 0 it goes on from sendDelayed().
    if (delayTime <= 0) {
        callAll(false);
        actionBase();
        return;
    }
    // Looked up by name, so the string has to match the method registered in describe().
    invoke("sendDelayed", delayTime);
}

void ActionCallSendFunction::sendDelayed() {
    callAll(true);
    actionBase();
}

void ActionCallSendFunction::actionTarget(engine::Transform* target) {
    // A null or inactive target gets no call, but the chain still goes on.
    if (target && target->gameObject().activeInHierarchy()) target->gameObject().sendMessage(fuctionName);
    actionBase();
}

void ActionCallSendFunction::describe(engine::Describer<ActionCallSendFunction>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionCallSendFunction::list);
    d.field("gameObject", &ActionCallSendFunction::gameObject);
    d.field("fuctionName", &ActionCallSendFunction::fuctionName);
    d.field("delayTime", &ActionCallSendFunction::delayTime);
    d.method("sendDelayed", &ActionCallSendFunction::sendDelayed);
}
QMR_REGISTER(ActionCallSendFunction);

// ---- ActionCallSendTargetFunction ----

void ActionCallSendTargetFunction::actionTarget(engine::Transform* target) {
    // One target is queued per delayed call. While delayTime stays the same they come due in the
    // order queued: with a delay of 2, targets sent at 0 and 0.5 are served at 2 and 2.5. A null
    // target takes a place as well, so calls and entries stay paired.
    pendingTargets.emplace_back(target);
    invoke("sendDelayed", delayTime);
}

void ActionCallSendTargetFunction::sendDelayed() {
    if (pendingTargets.empty()) return;
    const engine::Ref<engine::Transform> target = pendingTargets.front();
    // Removed before the message goes out, because the called method may come back into
    // actionTarget() and grow the vector. The local copy does not depend on it.
    pendingTargets.erase(pendingTargets.begin());
    // A target that has gone during the delay gets no message; its turn is used up and the chain
    // goes on.
    if (engine::Transform* t = target.get()) t->gameObject().sendMessage(fuctionName);
    actionBase();
}

void ActionCallSendTargetFunction::describe(engine::Describer<ActionCallSendTargetFunction>& d) {
    d.base<ActionEvent>();
    d.field("fuctionName", &ActionCallSendTargetFunction::fuctionName);
    d.field("delayTime", &ActionCallSendTargetFunction::delayTime);
    d.state("pendingTargets", &ActionCallSendTargetFunction::pendingTargets);
    d.method("sendDelayed", &ActionCallSendTargetFunction::sendDelayed);
}
QMR_REGISTER(ActionCallSendTargetFunction);

// ---- ActionCallSObjectCallAction ----

void ActionCallSObjectCallAction::awake() { rememberSObj = sObject; }

void ActionCallSObjectCallAction::action() { startRoutine(callLater()); }

engine::Routine ActionCallSObjectCallAction::callLater() {
    co_await engine::seconds(delayTime);
    // Read after the wait, so a targetChange() or playerChange() during the delay decides which
    // object runs the phase.
    if (SEventObject* s = sObject.get()) s->actionCallSEvent(actionType);
    else engine::log::error("{}: ActionCallSObjectCallAction.sObject is not set; no phase runs", name());
    actionBase();
}

void ActionCallSObjectCallAction::aimAt(engine::Transform* target) {
    // A null target, or one without an SEventObject, falls back to the object remembered in
    // awake(). Repeated re-aiming therefore never loses the scene's choice.
    SEventObject* found = target ? target->gameObject().getComponent<SEventObject>() : nullptr;
    sObject = found ? found : rememberSObj.get();
}

void ActionCallSObjectCallAction::targetChange(engine::Transform* target) { aimAt(target); }
void ActionCallSObjectCallAction::playerChange(engine::Transform* target) { aimAt(target); }

void ActionCallSObjectCallAction::describe(engine::Describer<ActionCallSObjectCallAction>& d) {
    d.base<ActionEvent>();
    d.field("sObject", &ActionCallSObjectCallAction::sObject);
    d.field("rememberSObj", &ActionCallSObjectCallAction::rememberSObj);
    d.field("actionType", &ActionCallSObjectCallAction::actionType);
    d.field("delayTime", &ActionCallSObjectCallAction::delayTime);
}
QMR_REGISTER(ActionCallSObjectCallAction);

// ---- gimmick relays ----

void ActionCallActionStory::action() {
    // The relay found is not kept, so an unset storyManager is searched for again at each run.
    if (StoryManagerBase* s = relayOf(storyManager, *this)) s->actionCall(callActionKind);
    actionBase();
}

void ActionCallActionStory::describe(engine::Describer<ActionCallActionStory>& d) {
    d.base<ActionEvent>();
    d.field("callActionKind", &ActionCallActionStory::callActionKind);
    d.field("storyManager", &ActionCallActionStory::storyManager);
}
QMR_REGISTER(ActionCallActionStory);

void ActionCallActionEvent::awake() {
    if (delayTime < 0) {
        engine::log::info("대기시간이 0보다 작아서는 안됨");
        delayTime = 0;
    }
}

void ActionCallActionEvent::action() { startRoutine(callLater()); }

engine::Routine ActionCallActionEvent::callLater() {
    co_await engine::seconds(delayTime);
    // Keeps the relay once found, unlike ActionCallActionStory. While there is none the field
    // stays null, so the search and its error log repeat at the next run.
    if (!storyManager) storyManager = relayOf(storyManager, *this);
    if (StoryManagerBase* s = storyManager.get()) s->gimmickAction();
    actionBase();
}

void ActionCallActionEvent::describe(engine::Describer<ActionCallActionEvent>& d) {
    d.base<ActionEvent>();
    d.field("delayTime", &ActionCallActionEvent::delayTime);
    d.field("storyManager", &ActionCallActionEvent::storyManager);
}
QMR_REGISTER(ActionCallActionEvent);

void ActionCallStoryActionRESET::awake() {
    engine::log::info("리셋 액션에서는 다음 액션을 실행할수 없습니다");
}

void ActionCallStoryActionRESET::action() {
    // The null argument sends relayOf() straight to the node's own object. With no actionBase()
    // call after it, the chain ends here.
    if (StoryManagerBase* s = relayOf(nullptr, *this)) s->resetAction();
}

void ActionCallStoryActionRESET::describe(engine::Describer<ActionCallStoryActionRESET>& d) { d.base<ActionEvent>(); }
QMR_REGISTER(ActionCallStoryActionRESET);

// ---- ActionCallTimeLine ----

void ActionCallTimeLine::action() {
    // Comes first so the earlier player is off before the new one starts. If both references name
    // the same player, it is switched on again just below.
    if (engine::TimelinePlayer* ago = agoDirector.get()) ago->setEnabled(false);
    if (engine::TimelinePlayer* d = director.get()) {
        if (!d->enabled()) d->setEnabled(true);
        // A loaded timeline is stopped when timelineAsset is about to replace it. Without an asset
        // the loaded one is kept, and play() is called with the time left as it stands.
        if (timelineAsset && d->timeline) d->stop();
        d->wrapMode = wrapMode;
        d->updateMethod = updateMethod;
        // Runs after the modes are set and before play(), so the hand-over is in place when the
        // timeline begins.
        if (ActionPlayerTimelineSet* handOver = playerSet.get()) handOver->action();
        if (engine::Timeline* t = timelineAsset.get()) {
            d->time = 0;
            d->play(t);
        } else {
            d->play();
        }
        if (updateMethod == engine::TimelineUpdateMode::Manual) {
            // stepManually() takes its end from the asset's duration, so the manual clock is not
            // started without an asset.
            if (timelineAsset) startRoutine(stepManually());
            else engine::log::error("{}: the manual clock needs ActionCallTimeLine.timelineAsset; the timeline is not stepped",
                                    name());
        }
    }
    actionBase();
}

engine::Routine ActionCallTimeLine::stepManually() {
    // Waiting first puts the first step at the end of a frame, when action() has already started
    // the timeline.
    co_await engine::endOfFrame();
    // Asked again before each step, since the player may be destroyed, disabled or deactivated
    // during a wait.
    const auto on = [this] {
        const engine::TimelinePlayer* d = director.get();
        return d && d->enabled() && d->gameObject().activeInHierarchy();
    };
    // Gives 0 once the asset has gone, so the loop then ends as soon as the time is past 0.
    const auto length = [this] { return timelineAsset ? timelineAsset->duration : 0.0; };
    // From time 0 with length 1, speed 1 and frames of 0.25 s, it evaluates at 0.25, 0.5, 0.75, 1
    // and 1.25, because 1 <= 1 still allows a step. While deltaTime() is 0 the time stands still
    // and the loop keeps waiting.
    while (on() && director->time <= length()) {
        director->time += speed * engine::Engine::current().time().deltaTime();
        director->evaluate();
        co_await engine::endOfFrame();
    }
    // Takes the overshoot back, 1.25 to 1 in that example, without another evaluate(). It is also
    // reached when the player was switched off midway, and its time then jumps to the end.
    if (engine::TimelinePlayer* d = director.get()) d->time = length();
}

void ActionCallTimeLine::describe(engine::Describer<ActionCallTimeLine>& d) {
    d.base<ActionEvent>();
    d.field("director", &ActionCallTimeLine::director);
    d.field("timelineAsset", &ActionCallTimeLine::timelineAsset);
    d.field("speed", &ActionCallTimeLine::speed);
    d.field("wrapMode", &ActionCallTimeLine::wrapMode);
    d.field("updateMethod", &ActionCallTimeLine::updateMethod);
    d.field("playerSet", &ActionCallTimeLine::playerSet);
    d.field("agoDirector", &ActionCallTimeLine::agoDirector);
}
QMR_REGISTER(ActionCallTimeLine);

// ---- ActionCallScriptReader ----

void ActionCallScriptReader::start() {
    // Without a GameManager the field keeps what it already held. The snapshot below is taken
    // ahead of the base's step, so it holds the requests as they stood before that step ran.
    if (GameManager* gm = GameManager::instens.get()) scriptManager = gm->getScriptManager();
    copyRequests(readerPack, rememberReaderPack);
    ActionEvent::start();
}

void ActionCallScriptReader::action() {
    engine::log::info("대사를 읽어주세요!");
    ScriptReaderManagerPrevious* reader = scriptManager.get();
    const auto send = [&] {
        if (reader) reader->readerSend(readerPack);
        else engine::log::error("{}: no script reader (GameManager.scriptManager); the pack is not read", name());
    };
    switch (readTyep) {
    case ScriptReaderType::againReader: send(); break;
    case ScriptReaderType::oneReader:
        if (!reCall) {
            // Set before sending, so a run set off while the reader handles the pack does not send
            // it again.
            reCall = true;
            send();
        }
        break;
    // Reached with a number that matches neither enumerator. Nothing is sent, but the chain goes
    // on.
    default: engine::log::info("여기들어오면 안돼 들어 올 수 도 없 어"); break;
    }
    actionBase();
}

// The requests are put back before the base's reset, so that step already works with the restored
// pack.
void ActionCallScriptReader::reset() {
    copyRequests(rememberReaderPack, readerPack);
    ActionEvent::reset();
}

void ActionCallScriptReader::describe(engine::Describer<ActionCallScriptReader>& d) {
    d.base<ActionEvent>();
    d.field("scriptManager", &ActionCallScriptReader::scriptManager);
    d.field("readTyep", &ActionCallScriptReader::readTyep);
    d.field("readerPack", &ActionCallScriptReader::readerPack);
    d.field("rememberReaderPack", &ActionCallScriptReader::rememberReaderPack);
}
QMR_REGISTER(ActionCallScriptReader);

// ---- ActionCallAIMoveStop ----

void ActionCallAIMoveStop::action() {
    if (isPlayer) {
        // The player is handled apart from the list: a missing player or agent is logged, and the
        // listed agents are still cleared.
        engine::Transform* player = GameManager::stagePlayer();
        if (NavAgent* agent = player ? player->gameObject().getComponent<NavAgent>() : nullptr) agent->ResetPath();
        else engine::log::error("{}: the player has no NavAgent; its path is not cleared", name());
    }
    // A copy, so the loop stays valid if a ResetPath() leads to a change of `list`.
    const std::vector<engine::Ref<NavAgent>> agents = list;
    for (const engine::Ref<NavAgent>& a : agents)
        if (NavAgent* agent = a.get()) agent->ResetPath();
    actionBase();
}

void ActionCallAIMoveStop::describe(engine::Describer<ActionCallAIMoveStop>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionCallAIMoveStop::list);
    d.field("isPlayer", &ActionCallAIMoveStop::isPlayer);
}
QMR_REGISTER(ActionCallAIMoveStop);

// ---- ActionSetInit ----

void ActionSetInit::action() {
    // Collected in full before the first init runs, so an init that edits initTargets or the
    // hierarchy does not change which components are called. Duplicates are not filtered: without
    // isChildInit, an object listed twice is initialised twice.
    std::vector<I_Init*> inits;
    for (const engine::Ref<engine::GameObject>& t : initTargets) {
        engine::GameObject* o = t.get();
        if (!o) continue;
        if (isChildInit) vantleTooth::getChildsComponent(o->transform(), inits);
        else if (I_Init* i = o->getComponent<I_Init>()) inits.push_back(i);
    }
    for (I_Init* i : inits) i->init();
    actionBase();
}

void ActionSetInit::describe(engine::Describer<ActionSetInit>& d) {
    d.base<ActionEvent>();
    d.field("initTargets", &ActionSetInit::initTargets);
    d.field("isChildInit", &ActionSetInit::isChildInit);
}
QMR_REGISTER(ActionSetInit);

// ---- ActionSetVantleGimmick ----

void ActionSetVantleGimmick::action() {
    SEventObject* item = sItem.get();
    MovePoint* hub = MovePoint::instens.get();
    // An unset sItem is passed on as null; the steps below that need the item are then skipped.
    if (hub) hub->setVantleGimmick(item);
    else engine::log::error("{}: no input hub (MovePoint); input control is not handed over", name());
    if (item) {
        if (ActionEvent* input = item->getActionChecker().inputAction.get()) {
            // The hints depend on the input action: without one gimmickCloseOn() is not called at
            // all, and one without an xyzCheck on its object sends a default XYZ.
            xyzCheck* axes = input->gameObject().getComponent<xyzCheck>();
            if (GameManager* gm = GameManager::instens.get()) gm->gimmickCloseOn(axes ? axes->getAngle() : XYZ{}, isGimmickOffBtn);
        }
    }
    // Comes after the hand-over, so the hub already has its new item when the lock is lifted.
    if (isInputLockOff && hub) hub->inputLockOff();
    // Switches off the one collider that getComponent() returns for the item's own object;
    // colliders on its children are not looked for.
    if (isColliderOff && item)
        if (engine::Collider* c = item->gameObject().getComponent<engine::Collider>()) c->setEnabled(false);
    actionBase();
}

void ActionSetVantleGimmick::describe(engine::Describer<ActionSetVantleGimmick>& d) {
    d.base<ActionEvent>();
    d.field("sItem", &ActionSetVantleGimmick::sItem);
    d.field("isInputLockOff", &ActionSetVantleGimmick::isInputLockOff);
    d.field("isGimmickOffBtn", &ActionSetVantleGimmick::isGimmickOffBtn);
    d.field("isColliderOff", &ActionSetVantleGimmick::isColliderOff);
}
QMR_REGISTER(ActionSetVantleGimmick);

} // namespace qmr
