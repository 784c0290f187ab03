/*
 * Chain steps that test some state and choose between running other actions and passing control on
 * through actionBase(). Some always chain, with their actions as a side effect; the parent, value
 * and saved-flag checks chain only when the test passes. Value checks are fed from outside:
 * ActionChangeValueCheker writes named values through changeValueTag(), which can run the check on
 * the spot. Since actions run synchronously and may rewire the node that called them, loops work
 * on copies or by index.
 */
#include "actions/ActionCheck.h"

#include "log/Log.h"
#include "frame/GameManager.h"
#include "reflect/Describer.h"
#include "save/SaveStore.h"

#include <algorithm>

namespace qmr {
namespace {

// Takes the handle by value, so it stays usable when the action changes the list or field it came
// from. An empty handle is a branch left unset and does nothing.
void runAction(engine::Ref<ActionEvent> action) {
    if (action) action->action();
}

} // namespace

// ---- ActionCheckCamAngle ----

void ActionCheckCamAngle::action() {
    FollowCam* rig = FollowCam::instens.get();
    if (rig) {
        // Read once before the loop, so an action that turns the camera does not change which
        // later entries match.
        const CamAngleType now = rig->getAngleType();
        // Copies: an action may rewire this node's lists.
        const std::vector<CamAngleActionSet> sets = angleSet;
        for (const CamAngleActionSet& set : sets) {
            if (set.type != now) continue;
            for (const engine::Ref<ActionEvent>& a : set.actions) runAction(a);
        }
    } else {
        engine::log::info("{}: there is no camera rig (FollowCam); no camera quarter matches", name());
    }
    actionBase();
}

// ---- ActionCheckCount ----

void ActionCheckCount::action() { plusCount(); }

void ActionCheckCount::plusCount() {
    // Only the step from 0 to 1 runs enterAction, and it still sees inCount at 0. The chain below
    // goes on for every arrival, not just the first.
    if (inCount == 0) runAction(enterAction);
    ++inCount;
    actionBase();
}

void ActionCheckCount::minusCount() {
    // The old value decides: 2 to 1 runs nothing, 1 to 0 runs exitAction with inCount already 0,
    // and a surplus call at 0 goes to -1, is logged and put back to 0 without a second exit.
    const int32_t before = inCount--;
    if (before == 1) runAction(exitAction);
    if (inCount < 0) {
        engine::log::info("0보다 작으면 안됩니다");
        inCount = 0;
    }
}

// ---- ActionCheckEnable ----

void ActionCheckEnable::action() {
    // By index: a test's action may change the lists.
    for (size_t i = 0; i < activeCheckList.size(); ++i) activeCheckList[i].actionCall();
    // Runs after all active-state tests, so it sees whatever their actions changed.
    for (size_t i = 0; i < enableCheckList.size(); ++i) enableCheckList[i].actionCall();
    actionBase();
}

// ---- ActionCheckParent ----

void ActionCheckParent::action() {
    engine::Transform* player = GameManager::stagePlayer();
    if (isPlayerIK) {
        GameManager* manager = GameManager::instens.get();
        // Looked up again on each run, so it belongs to the current player; without a manager the
        // parent becomes empty and the test fails.
        parentTran = manager ? manager->getPlayerIKTranModel(IK) : nullptr;
    } else if (!parentTran) {
        // Filled once and then kept, unlike the target below, which is refreshed on later runs.
        parentTran = player;
    }
    // An empty target switches isTargetPlayer on for good, and from then on each run takes the
    // current player. When there is no player at the moment, a target that is still there is kept.
    if (!targetTran || (isTargetPlayer && targetTran && player)) {
        isTargetPlayer = true;
        targetTran = player;
    }
    engine::Transform* parent = parentTran.get();
    engine::Transform* target = targetTran.get();
    if (!parent || !target) {
        engine::log::info("{}: the parent check has no {}; its test fails", name(), parent ? "target" : "parent");
        runAction(falseAction);
        return;
    }
    // Only the direct parent counts: with a target under a hand that sits under parentTran, the
    // parent is the hand and the test fails.
    if (target->parent() == parent) {
        actionBase();
        return;
    }
    runAction(falseAction);
}

// ---- ActionCheckPlayer ----

void ActionCheckPlayer::action() {
    engine::Transform* player = GameManager::stagePlayer();
    engine::Transform* checked = checkPlayer.get();
    if (!player || !checked) {
        engine::log::info("{}: the player check has no {}; its test fails", name(), checked ? "current player" : "checkPlayer");
        // Returns without chaining, whereas a comparison that could be made chains below whatever
        // its result.
        runAction(falseAction);
        return;
    }
    if (trueAction && checked == player) runAction(trueAction);
    else runAction(falseAction);
    actionBase();
}

// ---- ActionCheckTrap ----

void ActionCheckTrap::action() {
    // A copy: a receiver may change who is inside (or hand this node new targets) while it is caught.
    std::vector<engine::Ref<engine::Transform>> caught;
    // isShared_ is kept apart from shared_ because an expired list must mean that nobody is
    // inside, not a fall back to the old targets.
    if (!isShared_) {
        caught = targets;
    } else if (std::shared_ptr<const TargetList> inside = shared_.lock()) {
        caught = *inside;
    } else {
        engine::log::info("{}: the trigger whose list it reads is gone; nobody is caught", name());
    }
    std::vector<engine::Transform*> done;
    for (const engine::Ref<engine::Transform>& target : caught) {
        engine::Transform* t = target.get();
        // Catches each transform once even if it is listed twice: A, B, A gives A, B. The handle
        // is read just before use, so a target that is gone by then is skipped.
        if (!t || std::find(done.begin(), done.end(), t) != done.end()) continue;
        done.push_back(t);
        if (TrapCatch* receiver = t->gameObject().getComponent<TrapCatch>()) receiver->trapCatchAction(tagTrap, nullptr);
    }
    actionBase();
}

// The one call that returns the node to its own list after it has read a sensor's.
void ActionCheckTrap::setInTarget(const TargetList& list) {
    targets = list;
    shared_.reset();
    isShared_ = false;
}

// Targets stay as they are but are ignored from here on. The weak pointer leaves the list's
// lifetime to the sensor.
void ActionCheckTrap::setInTarget(std::weak_ptr<const TargetList> shared) {
    shared_ = std::move(shared);
    isShared_ = true;
}

void ActionCheckTrap::setInTarget(engine::Transform* target) {
    if (isShared_ || !target) return;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.emplace_back(target);
}

// ---- ActionCheckValue ----

void ActionCheckValue::action() {
    for (size_t i = 0; i < tags.size(); ++i) {
        checkBoolSet& entry = tags[i];
        // Values are tested on the way, not up front: with true, true, false the first two entries
        // have already run their actions when falseAction runs and the chain ends.
        if (!entry.value) {
            runAction(falseAction);
            return;
        }
        if (entry.action && entry.isEnable) {
            // Switched before the action runs, so a one-shot entry can't start again from within
            // it, and entry is not touched afterwards, when tags may have changed.
            entry.isEnable = entry.isMany;
            runAction(entry.action);
        }
    }
    actionBase();
}

void ActionCheckValue::changeValueTag(const std::string& tagName, bool value, bool startAction) {
    for (checkBoolSet& entry : tags) {
        if (entry.name != tagName) continue;
        entry.value = value;
        // The check may change tags, so the loop must not go on after it; the return below sees to
        // that.
        if (startAction) action();
        return;
    }
    engine::log::info("해당하는 태그가 없습니다.{}", tagName);
}

// ---- ActionChangeValueCheker ----

void ActionChangeValueCheker::action() {
    if (changerList.empty()) engine::log::info("실행할 벨류 체인저가없습니다");
    // Copies: a check that runs may rewire this node.
    const std::vector<valueChanger> changers = changerList;
    for (const valueChanger& changer : changers) {
        if (!changer.checker) {
            engine::log::info("{}: a value changer has no check to write to", name());
            continue;
        }
        for (const checkBoolSet& set : changer.changeTag) {
            // Fetched again for each value, because the check started by the previous write may
            // have removed its own node.
            ActionCheckValue* checker = changer.checker.get();
            if (!checker) break;
            // Here isEnable means "run the check after this write". Setting it only on the last of
            // three values gives one check that sees all three.
            checker->changeValueTag(set.name, set.value, set.isEnable);
        }
    }
    actionBase();
}

// ---- ActionEaseSaveCheck ----

void ActionEaseSaveCheck::action() {
    engine::SaveStore& store = engine::SaveStore::current();
    const std::string key = parentTag + tag;
    // An unknown flag is seeded so that the first test fails. With checkBool and changeValue true:
    // false is saved, the test fails, falseAction runs, then true is saved, and the next run
    // passes.
    if (!store.exists(key)) store.save(key, !checkBool);
    const bool pass = store.load<bool>(key, !checkBool) == checkBool;
    if (!pass) runAction(falseAction);
    // Comes after falseAction, which still finds the old value, and before the chain, whose
    // successors find the new one. pass was settled earlier, so the run that sets the flag does
    // not itself chain.
    if (changeValue) store.save(key, checkBool);
    if (pass) actionBase();
}

// ---- descriptions ----

void CamAngleActionSet::describe(engine::Describer<CamAngleActionSet>& d) {
    d.field("type", &CamAngleActionSet::type);
    d.field("actions", &CamAngleActionSet::actions);
}

void ActionCheckCamAngle::describe(engine::Describer<ActionCheckCamAngle>& d) {
    d.base<ActionEvent>();
    d.field("angleSet", &ActionCheckCamAngle::angleSet);
}
QMR_REGISTER(ActionCheckCamAngle);

void ActionCheckCount::describe(engine::Describer<ActionCheckCount>& d) {
    d.base<ActionEvent>();
    d.field("enterAction", &ActionCheckCount::enterAction);
    d.field("exitAction", &ActionCheckCount::exitAction);
    d.state("inCount", &ActionCheckCount::inCount);
    d.method("plusCount", &ActionCheckCount::plusCount);
    d.method("minusCount", &ActionCheckCount::minusCount);
}
QMR_REGISTER(ActionCheckCount);

void ActionCheckEnable::describe(engine::Describer<ActionCheckEnable>& d) {
    d.base<ActionEvent>();
    d.field("activeCheckList", &ActionCheckEnable::activeCheckList);
    d.field("enableCheckList", &ActionCheckEnable::enableCheckList);
}
QMR_REGISTER(ActionCheckEnable);

void ActionCheckParent::describe(engine::Describer<ActionCheckParent>& d) {
    d.base<ActionEvent>();
    d.field("IK", &ActionCheckParent::IK);
    d.field("isPlayerIK", &ActionCheckParent::isPlayerIK);
    d.field("falseAction", &ActionCheckParent::falseAction);
    d.field("parentTran", &ActionCheckParent::parentTran);
    d.field("targetTran", &ActionCheckParent::targetTran);
    d.field("isTargetPlayer", &ActionCheckParent::isTargetPlayer);
}
QMR_REGISTER(ActionCheckParent);

void ActionCheckPlayer::describe(engine::Describer<ActionCheckPlayer>& d) {
    d.base<ActionEvent>();
    d.field("checkPlayer", &ActionCheckPlayer::checkPlayer);
    d.field("trueAction", &ActionCheckPlayer::trueAction);
    d.field("falseAction", &ActionCheckPlayer::falseAction);
}
QMR_REGISTER(ActionCheckPlayer);

// The sensor's list is handed over while running, so shared_ and isShared_ are not described.
void ActionCheckTrap::describe(engine::Describer<ActionCheckTrap>& d) {
    d.base<ActionEvent>();
    d.field("targets", &ActionCheckTrap::targets);
    d.field("tagTrap", &ActionCheckTrap::tagTrap);
}
QMR_REGISTER(ActionCheckTrap);

void ActionCheckValue::describe(engine::Describer<ActionCheckValue>& d) {
    d.base<ActionEvent>();
    d.field("tags", &ActionCheckValue::tags);
    d.field("falseAction", &ActionCheckValue::falseAction);
}
QMR_REGISTER(ActionCheckValue);

void valueChanger::describe(engine::Describer<valueChanger>& d) {
    d.field("checker", &valueChanger::checker);
    d.field("changeTag", &valueChanger::changeTag);
}

void ActionChangeValueCheker::describe(engine::Describer<ActionChangeValueCheker>& d) {
    d.base<ActionEvent>();
    d.field("changerList", &ActionChangeValueCheker::changerList);
}
QMR_REGISTER(ActionChangeValueCheker);

void ActionEaseSaveCheck::describe(engine::Describer<ActionEaseSaveCheck>& d) {
    d.base<ActionEvent>();
    // Joined with tag to form the save key, so nodes with the same joined text share one flag, and
    // changing either part leaves the old flag behind.
    d.field("parentTag", &ActionEaseSaveCheck::parentTag);
    d.field("tag", &ActionEaseSaveCheck::tag);
    d.field("checkBool", &ActionEaseSaveCheck::checkBool);
    d.field("changeValue", &ActionEaseSaveCheck::changeValue);
    d.field("falseAction", &ActionEaseSaveCheck::falseAction);
}
QMR_REGISTER(ActionEaseSaveCheck);

} // namespace qmr
