/*
 * Decides which action a small record runs, prepares limb solvers and switches groups of objects,
 * and tells the describer which members each record has. The testing records read the live state
 * of their target at the moment of the call and start at most one action, so nothing is watched
 * between calls. References may be empty, and each routine settles for itself whether that means
 * the other branch, a logged skip or silence. The describe functions pair a string with a member
 * pointer; values that the code measures are registered through state instead of field.
 */
#include "actions/ActionRecords.h"

#include "actions/ActionEvent.h"
#include "anim/IKSolvers.h"
#include "frame/GameManager.h"
#include "log/Log.h"
#include "frame/GameObjectParent.h"
#include "gimmicks/dispersePixels.h"
#include "reflect/Describer.h"
#include "physics/Collider.h"
#include "render/Renderer.h"

namespace qmr {

// Falling through to falseAction is the default: it runs on a mismatch, with no target, and also
// when the state matches but trueAction is empty. With checkBool false and an inactive target,
// trueAction runs; clear trueAction and the same call runs falseAction.
void ActiveActionSet::actionCall() {
    engine::GameObject* object = target.get();
    if (!object) engine::log::info("ActiveActionSet has no target; its false action runs");
    // The test uses the state in the hierarchy, so an object that is itself switched on but sits
    // under an inactive parent counts as inactive.
    if (trueAction && object && object->activeInHierarchy() == checkBool) {
        trueAction->action();
        return;
    }
    if (falseAction) falseAction->action();
}

// Follows the same fall-through as ActiveActionSet, but compares the component's own enabled flag;
// the active state of its object is not consulted here.
void EnableActionSet::actionCall() {
    engine::Behaviour* component = target.get();
    if (!component) engine::log::info("EnableActionSet has no target; its false action runs");
    if (trueAction && component && component->enabled() == checkBool) {
        trueAction->action();
        return;
    }
    if (falseAction) falseAction->action();
}

// Measures once per call and keeps no memory of the previous side, so repeated calls while the
// target stays in range run inAction again each time.
void RangeCheckInOut::checkAction() {
    engine::Transform* pivot = pivotTran.get();
    engine::Transform* other = targetTran.get();
    // A range of zero or less counts as not configured. In that case neither action runs and dis
    // keeps the value of the last successful measurement.
    if (!pivot || !other || range <= 0) {
        engine::log::info("{} : 뭔가 값이 없어요 확인하세요", tag);
        return;
    }
    dis = engine::distance(pivot->position(), other->position());
    // The limit itself is inside: with range 2, a distance of 2.0 runs inAction and 2.1 runs
    // outAction. A missing outAction ends the call quietly; it does not fall back to inAction.
    if (dis > range) {
        if (outAction) outAction->action();
    } else if (inAction) {
        inAction->action();
    }
}

// Does not test enable, so the caller has to do that first. Calling it on an entry with enable
// false and isMany true would run the action and also switch the entry on.
void TransformActionSet::action() {
    if (!actionEvent) engine::log::info("액션을 체우지 않았어요");
    // Set before the action runs, so if the action leads back to this entry, it already sees the
    // new flag, and a change the action makes to enable is not overwritten. An entry without an
    // action is used up in the same way.
    enable = isMany;
    if (actionEvent) actionEvent->action();
}

// ---- descriptions ----

void XYZ::describe(engine::Describer<XYZ>& d) {
    d.field("x", &XYZ::x);
    d.field("y", &XYZ::y);
    d.field("z", &XYZ::z);
}

void ChangerXYZ::describe(engine::Describer<ChangerXYZ>& d) {
    d.field("changerX", &ChangerXYZ::changerX);
    d.field("changerY", &ChangerXYZ::changerY);
    d.field("changerZ", &ChangerXYZ::changerZ);
}

void VectorSet::describe(engine::Describer<VectorSet>& d) {
    d.field("isChange", &VectorSet::isChange);
    d.field("isLocal", &VectorSet::isLocal);
    d.field("changeVector", &VectorSet::changeVector);
    d.field("tweenSettings", &VectorSet::tweenSettings);
}

void VectorSetAxis::describe(engine::Describer<VectorSetAxis>& d) {
    d.field("posAxis", &VectorSetAxis::posAxis);
    d.field("posCurve", &VectorSetAxis::posCurve);
    d.field("rotAxis", &VectorSetAxis::rotAxis);
    d.field("rotCurve", &VectorSetAxis::rotCurve);
    // The string has a capital S like the member, unlike posAxis and rotAxis beside it.
    d.field("ScaleAxis", &VectorSetAxis::ScaleAxis);
    d.field("scaleCurve", &VectorSetAxis::scaleCurve);
}

void ActionEvnetBasicSet::describe(engine::Describer<ActionEvnetBasicSet>& d) {
    d.field("CONTENT", &ActionEvnetBasicSet::CONTENT);
    d.field("actionEvent", &ActionEvnetBasicSet::actionEvent);
    d.field("isEnable", &ActionEvnetBasicSet::isEnable);
    d.field("isMany", &ActionEvnetBasicSet::isMany);
    d.field("isOption", &ActionEvnetBasicSet::isOption);
}

void ActiveActionSet::describe(engine::Describer<ActiveActionSet>& d) {
    d.field("target", &ActiveActionSet::target);
    d.field("checkBool", &ActiveActionSet::checkBool);
    d.field("trueAction", &ActiveActionSet::trueAction);
    d.field("falseAction", &ActiveActionSet::falseAction);
}

void EnableActionSet::describe(engine::Describer<EnableActionSet>& d) {
    d.field("target", &EnableActionSet::target);
    d.field("checkBool", &EnableActionSet::checkBool);
    d.field("trueAction", &EnableActionSet::trueAction);
    d.field("falseAction", &EnableActionSet::falseAction);
}

void RangeCheckInOut::describe(engine::Describer<RangeCheckInOut>& d) {
    d.field("tag", &RangeCheckInOut::tag);
    d.field("pivotTran", &RangeCheckInOut::pivotTran);
    d.field("targetTran", &RangeCheckInOut::targetTran);
    d.field("range", &RangeCheckInOut::range);
    d.field("inAction", &RangeCheckInOut::inAction);
    d.field("outAction", &RangeCheckInOut::outAction);
    // Registered as state because checkAction writes it; the members above are its settings.
    d.state("dis", &RangeCheckInOut::dis);
}

void checkBoolSet::describe(engine::Describer<checkBoolSet>& d) {
    d.field("name", &checkBoolSet::name);
    d.field("value", &checkBoolSet::value);
    d.field("action", &checkBoolSet::action);
    d.field("isEnable", &checkBoolSet::isEnable);
    d.field("isMany", &checkBoolSet::isMany);
}

void CountActionCall::describe(engine::Describer<CountActionCall>& d) {
    d.field("Content", &CountActionCall::Content);
    d.field("callNum", &CountActionCall::callNum);
    d.field("callMin", &CountActionCall::callMin);
    d.field("checkType", &CountActionCall::checkType);
    d.field("actionEvent", &CountActionCall::actionEvent);
    d.field("isEnable", &CountActionCall::isEnable);
    d.field("isMany", &CountActionCall::isMany);
}

void DisCheckAction::describe(engine::Describer<DisCheckAction>& d) {
    d.field("Content", &DisCheckAction::Content);
    d.field("tag", &DisCheckAction::tag);
    d.field("range", &DisCheckAction::range);
    d.field("rangeMin", &DisCheckAction::rangeMin);
    d.field("action", &DisCheckAction::action);
    d.field("actionFalse", &DisCheckAction::actionFalse);
    d.field("checkType", &DisCheckAction::checkType);
    d.field("target", &DisCheckAction::target);
    d.field("isOnlyTarget", &DisCheckAction::isOnlyTarget);
    d.field("isEnable", &DisCheckAction::isEnable);
    d.field("isMany", &DisCheckAction::isMany);
    // A measured result, so it is kept apart from the configured members in the same way as dis.
    d.state("checkValue", &DisCheckAction::checkValue);
}

void DisCheckAction_Mummy::describe(engine::Describer<DisCheckAction_Mummy>& d) {
    // Brings in the members of DisCheckAction, so only the two added ones are named below.
    d.base<DisCheckAction>();
    d.field("state", &DisCheckAction_Mummy::state);
    d.field("nextCheck", &DisCheckAction_Mummy::nextCheck);
}

void DisCheckActionListStorage::describe(engine::Describer<DisCheckActionListStorage>& d) {
    d.field("data", &DisCheckActionListStorage::data);
}

void TransformActionSet::describe(engine::Describer<TransformActionSet>& d) {
    d.field("target", &TransformActionSet::target);
    d.field("actionEvent", &TransformActionSet::actionEvent);
    d.field("isMany", &TransformActionSet::isMany);
    // Registered as a field although action() overwrites it: the configured value is only the
    // starting one.
    d.field("enable", &TransformActionSet::enable);
    d.field("isOption", &TransformActionSet::isOption);
}

void ChangeActionSet::describe(engine::Describer<ChangeActionSet>& d) {
    d.field("tag", &ChangeActionSet::tag);
    d.field("action", &ChangeActionSet::action);
    d.field("target", &ChangeActionSet::target);
}

void TargetChangerSet::describe(engine::Describer<TargetChangerSet>& d) {
    d.field("target", &TargetChangerSet::target);
    d.field("isTargetChange", &TargetChangerSet::isTargetChange);
    d.field("isPlayerChange", &TargetChangerSet::isPlayerChange);
    d.field("isChangeTran", &TargetChangerSet::isChangeTran);
    d.field("targetChanger", &TargetChangerSet::targetChanger);
}

void ComponentTAG::describe(engine::Describer<ComponentTAG>& d) {
    d.field("component", &ComponentTAG::component);
    d.field("tag", &ComponentTAG::tag);
}

void ActionChange::describe(engine::Describer<ActionChange>& d) {
    d.field("type", &ActionChange::type);
    d.field("beforeAction", &ActionChange::beforeAction);
    d.field("afterAction", &ActionChange::afterAction);
}

void ActionChangeAni::describe(engine::Describer<ActionChangeAni>& d) {
    d.field("tag", &ActionChangeAni::tag);
    d.field("beforeAction", &ActionChangeAni::beforeAction);
    d.field("afterAction", &ActionChangeAni::afterAction);
}

void ActionAniComponent::describe(engine::Describer<ActionAniComponent>& d) {
    d.field("CONTENTS", &ActionAniComponent::CONTENTS);
    d.field("isMany", &ActionAniComponent::isMany);
    d.field("isEnable", &ActionAniComponent::isEnable);
    d.field("tag", &ActionAniComponent::tag);
    d.field("action", &ActionAniComponent::action);
    d.field("check", &ActionAniComponent::check);
    d.field("isOr", &ActionAniComponent::isOr);
    d.field("parameters", &ActionAniComponent::parameters);
}

// Settles the solver's target in order of preference: the entry's own target, then the player's
// hip, then whatever the solver already aims at. Only after that is the target moved, because the
// last case may be what supplies the transform to move. Call it before ramping the weight, and
// skip the entry when it returns false.
bool ChangerCCDIK::targetCheck() {
    engine::CCDIK* solver = targetIK.get();
    if (!solver) {
        engine::log::warning("CCD entry \"{}\" has no targetIK; it is skipped", tag);
        return false;
    }
    if (engine::Transform* t = target.get()) {
        solver->target = t;
    } else if (isPlayerTarget) {
        // The hip is written to the solver but not to target, so the next call looks it up again
        // and follows a change of player. Without a manager the solver's target is cleared and,
        // after the warning, the function still returns true.
        GameManager* manager = GameManager::instens.get();
        solver->target = manager ? manager->getPlayerHipTran() : nullptr;
        if (!manager) engine::log::warning("CCD entry \"{}\" aims at the player's hip, but there is no GameManager", tag);
    } else {
        // Adopts the solver's present target into the entry. From then on later calls take the
        // first branch and put this transform back, even if the solver has been pointed elsewhere
        // in the meantime.
        target = solver->target;
    }
    // isPlayerTarget rules out the move even when the entry has a target of its own, so
    // isChangePos has no effect on such entries.
    if (!isPlayerTarget && isChangePos) {
        engine::Transform* t = target.get();
        // Reached only when both the entry and its solver lack a target, so the solver has not
        // been altered when the entry is refused.
        if (!t) {
            engine::log::warning("CCD entry \"{}\" moves its target, but neither it nor its solver has one; it is skipped",
                                 tag);
            return false;
        }
        // The position is relative to the target's parent. With targetPos left at zero, the target
        // lands on its parent's origin.
        t->setLocalPosition(targetPos);
    }
    return true;
}

void ChangerCCDIK::describe(engine::Describer<ChangerCCDIK>& d) {
    d.field("tag", &ChangerCCDIK::tag);
    d.field("target", &ChangerCCDIK::target);
    d.field("isPlayerTarget", &ChangerCCDIK::isPlayerTarget);
    d.field("isChangePos", &ChangerCCDIK::isChangePos);
    d.field("targetPos", &ChangerCCDIK::targetPos);
    d.field("targetIK", &ChangerCCDIK::targetIK);
    d.field("STween", &ChangerCCDIK::STween);
    d.field("delayTime", &ChangerCCDIK::delayTime);
    d.field("action", &ChangerCCDIK::action);
}

void LayerChanger::describe(engine::Describer<LayerChanger>& d) {
    d.field("Content", &LayerChanger::Content);
    d.field("target", &LayerChanger::target);
    d.field("changeLayer", &LayerChanger::changeLayer);
    d.field("changeAction", &LayerChanger::changeAction);
    d.field("isChangeEnable", &LayerChanger::isChangeEnable);
    d.field("isChangeMany", &LayerChanger::isChangeMany);
    d.field("agoLayer", &LayerChanger::agoLayer);
    d.field("resetAction", &LayerChanger::resetAction);
    d.field("isResetEnable", &LayerChanger::isResetEnable);
    d.field("isResetMany", &LayerChanger::isResetMany);
}

// Applies one value to all six lists without reading the earlier state, so switchAll(false)
// followed by switchAll(true) turns on everything listed, including what was off before the first
// call.
void enableObjects::switchAll(bool on) const {
    for (const engine::Ref<engine::Transform>& t : activeObj)
        if (t) t->gameObject().setActive(on);
    // A collider switched off leaves its contacts at once; switched on, it enters anew at the next step.
    for (const engine::Ref<engine::Collider>& c : colliderObj)
        if (c) c->setEnabled(on);
    for (const engine::Ref<engine::MeshCollider>& c : meshColliderObj)
        if (c) c->setEnabled(on);
    for (const engine::Ref<engine::Renderer>& r : meshRendererObj)
        if (r) r->enabled = on;
    // Comes after the objects and renderers, so an effect started by enabling finds those listed
    // here already switched.
    for (const engine::Ref<dispersePixels>& p : disperseObj)
        if (p) p->setEnabled(on);
    for (const engine::Ref<engine::Behaviour>& b : componentObj)
        if (b) b->setEnabled(on);
}

void enableObjects::describe(engine::Describer<enableObjects>& d) {
    d.field("activeObj", &enableObjects::activeObj);
    d.field("colliderObj", &enableObjects::colliderObj);
    d.field("meshColliderObj", &enableObjects::meshColliderObj);
    d.field("meshRendererObj", &enableObjects::meshRendererObj);
    d.field("disperseObj", &enableObjects::disperseObj);
    d.field("componentObj", &enableObjects::componentObj);
}

} // namespace qmr
