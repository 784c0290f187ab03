/*
 * Rewiring happens in a plain loop over a list of entries, in order, with references resolved at
 * the moment of use. Most nodes pass over an entry whose receiver is missing, so the remaining
 * entries still take effect. The work comes first and the chain last, so successors start with the
 * rewiring in place. ActionSendTargetAction and ActionSendSetVector do their work in
 * actionTarget() and setVector3(). Because a receiver may change the very list being walked,
 * several loops copy an entry or the whole list before calling out.
 */
#include "actions/ActionRewire.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "creatures/CreatureInterfaces.h"
#include "frame/GameManager.h"
#include "gimmicks/GimmickInterfaces.h"
#include "gimmicks/StoryManagerBase.h"
#include "log/Log.h"
#include "reflect/Describer.h"

namespace qmr {

// ---- ActionChangeAction ----

void ActionChangeAction::action() {
    // Only a notice: the loop then does nothing and the chain still goes on.
    if (list.empty()) engine::log::info("타겟 변경하게 없어요");
    for (size_t i = 0; i < list.size(); ++i) {
        // Copied: the rewired component may be this node, whose list then must not move under us.
        const ChangeActionSet entry = list[i];
        // Only the target is checked; an unset action is handed on as a null pointer.
        if (GameObjectParent* target = entry.target.get()) target->changeAction(entry.tag, entry.action.get());
        else engine::log::error("{}: ActionChangeAction.list[{}].target is not set; the entry is passed over", name(), i);
    }
    actionBase();
}

void ActionChangeAction::describe(engine::Describer<ActionChangeAction>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionChangeAction::list);
}
QMR_REGISTER(ActionChangeAction);

// ---- ActionChangeTag ----

void ActionChangeTag::action() {
    if (!list) {
        engine::log::info("든것도 없으면서 뭘 바꾸라고!!");
        // Leaving before actionBase() is what ends the chain here.
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        // Held by reference, not copied as in ActionChangeAction, so the list must not change
        // while setTag runs.
        const ChangeActionSet& entry = (*list)[i];
        if (GameObjectParent* target = entry.target.get()) target->gameObject().setTag(entry.tag);
        else engine::log::error("{}: ActionChangeTag.list[{}].target is not set; the entry is passed over", name(), i);
    }
    actionBase();
}

void ActionChangeTag::describe(engine::Describer<ActionChangeTag>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionChangeTag::list);
}
QMR_REGISTER(ActionChangeTag);

// ---- ActionChangeStoryAction ----

void ActionChangeStoryAction::awake() { storyManager = getComponent<StoryManagerBase>(); }

void ActionChangeStoryAction::action() {
    if (StoryManagerBase* relay = storyManager.get()) {
        // One use hands out one set. With isUseCheck clear, two entries both receive their
        // afterAction; once latchUse() has set it, the next use gives both their beforeAction.
        for (const ActionChange& c : changeActions)
            relay->changeAction(c.type, (isUseCheck ? c.beforeAction : c.afterAction).get());
    } else {
        // latchUse() still runs after this, so the use counts although nothing was switched.
        engine::log::error("{}: ActionChangeStoryAction has no StoryManagerBase on its object; no phase is switched",
                           name());
    }
    // Not useChange: the first use sets the state rather than flipping it.
    latchUse();
}

// Clears only this node's switch, so the next use hands out the after actions again; the relay
// keeps the actions it was last given.
void ActionChangeStoryAction::reset() {
    isUseCheck = false;
    ActionEvent::reset();
}

void ActionChangeStoryAction::describe(engine::Describer<ActionChangeStoryAction>& d) {
    d.base<ActionEvent>();
    d.field("changeActions", &ActionChangeStoryAction::changeActions);
    // Registered as state, not as a field, since awake() fills it.
    d.state("storyManager", &ActionChangeStoryAction::storyManager);
}
QMR_REGISTER(ActionChangeStoryAction);

// ---- ActionChangeTarget ----

void ActionChangeTarget::action() {
    if (changeList.empty()) engine::log::info("변경할 타겟이 비어있습니다.");
    // The player is looked up only while one of the two is missing. With no player the fields stay
    // null and the next run looks again.
    if (!targetTran || !playerTran) {
        engine::Transform* player = GameManager::stagePlayer();
        if (!targetTran) targetTran = player;
        if (!playerTran) playerTran = player;
    }
    for (size_t i = 0; i < changeList.size(); ++i) {
        // A copy, so the entry stays valid if a receiver called below alters changeList.
        const TargetChangerSet entry = changeList[i];
        // Read per entry: a receiver may re-aim this node itself.
        engine::Transform* a = entry.isChangeTran ? playerTran.get() : targetTran.get();
        // b is the other one of the pair. With targetTran T and playerTran P, a plain entry sends
        // T as target and P as player; isChangeTran sends P as target and T as player.
        engine::Transform* b = entry.isChangeTran ? targetTran.get() : playerTran.get();
        ActionEvent* node = entry.target.get();
        TargetChanger* changer = nullptr;
        if (!node)
            if (engine::GameObject* o = entry.targetChanger.get()) changer = o->getComponent<TargetChanger>();
        // Covers both an entry with nothing set and a targetChanger object that carries no
        // TargetChanger.
        if (!node && !changer) {
            engine::log::info("변경할 타겟이 없어요");
            continue;
        }
        // Re-aiming at nothing would wipe the receiver's own target: without a player there is nothing to hand on.
        const auto missing = [&](const char* what) {
            engine::log::error("{}: ActionChangeTarget.changeList[{}] has no {} to hand on and no player stands in",
                               name(), i, what);
        };
        // The two flags are independent: an entry may hand on both transforms, one or none, and a
        // missing transform skips only its own half.
        if (entry.isTargetChange) {
            if (!a) missing("target");
            else if (node) node->targetChange(a);
            else changer->targetChange(a);
        }
        if (entry.isPlayerChange) {
            if (!b) missing("player");
            else if (node) node->playerChange(b);
            else changer->playerChange(b);
        }
    }
    actionBase();
}

// Only stores the transform. It is used by the next action(), or by the entries still to come if
// the call arrives during a run.
void ActionChangeTarget::targetChange(engine::Transform* target) { targetTran = target; }

// Storing null here makes the next action() fall back to the player again.
void ActionChangeTarget::playerChange(engine::Transform* target) { playerTran = target; }

void ActionChangeTarget::describe(engine::Describer<ActionChangeTarget>& d) {
    d.base<ActionEvent>();
    d.field("targetTran", &ActionChangeTarget::targetTran);
    d.field("playerTran", &ActionChangeTarget::playerTran);
    d.field("changeList", &ActionChangeTarget::changeList);
}
QMR_REGISTER(ActionChangeTarget);

// ---- ActionSendTargetAction ----

void ActionSendTargetAction::actionTarget(engine::Transform* target) {
    // Held as references: a node run here may rewire this list.
    const std::vector<engine::Ref<ActionEvent>> nodes = list;
    // Unset nodes are skipped silently, while target is handed on unchecked, so a null target
    // reaches the nodes as null.
    for (const engine::Ref<ActionEvent>& n : nodes)
        if (n) n->actionTarget(target);
    actionBase();
}

void ActionSendTargetAction::describe(engine::Describer<ActionSendTargetAction>& d) {
    d.base<ActionEvent>();
    d.field("list", &ActionSendTargetAction::list);
}
QMR_REGISTER(ActionSendTargetAction);

// ---- ActionSendSetVector ----

engine::Vector3 ActionSendSetVector::setVector3(engine::Vector3 value) {
    for (size_t i = 0; i < actionList.size(); ++i) {
        // A reference, because isEnable is written back into the list.
        ActionEvnetBasicSet& entry = actionList[i];
        ActionEvent* node = entry.actionEvent.get();
        if (!node) {
            engine::log::error("{}: ActionSendSetVector.actionList[{}].actionEvent is not set; the entry is passed over",
                               name(), i);
            continue;
        }
        // Disabled entries receive the vector too. It goes in before action() so that the node
        // runs with the new value, as ActionCreateGameObject does with its pos.
        node->setVector3(value);
        if (!entry.isEnable) continue;
        // Settled before the node runs, because its action may come back here or change the list;
        // entry is not touched afterwards. With isEnable true and isMany false, the first vector
        // runs the node and later ones are only stored.
        entry.isEnable = entry.isMany;
        node->action();
    }
    return value;
}

void ActionSendSetVector::describe(engine::Describer<ActionSendSetVector>& d) {
    d.base<ActionEvent>();
    d.field("actionList", &ActionSendSetVector::actionList);
}
QMR_REGISTER(ActionSendSetVector);

// ---- ActionResetTargetAction ----

void ActionResetTargetAction::action() {
    for (size_t i = 0; i < componentTag.size(); ++i) {
        const ComponentTAG entry = componentTag[i];
        engine::Component* c = entry.component.get();
        // The lookup goes through the component to its object, so the entry may name a component
        // other than the ResetActionTAG itself.
        if (ResetActionTAG* r = c ? c->getComponent<ResetActionTAG>() : nullptr) r->sendTag(entry.tag);
        else engine::log::error("{}: ActionResetTargetAction.componentTag[{}].component is not set or its object has no "
                                "ResetActionTAG; the entry is passed over", name(), i);
    }
    actionBase();
}

void ActionResetTargetAction::describe(engine::Describer<ActionResetTargetAction>& d) {
    d.base<ActionEvent>();
    d.field("componentTag", &ActionResetTargetAction::componentTag);
}
QMR_REGISTER(ActionResetTargetAction);

} // namespace qmr
