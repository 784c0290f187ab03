/*
 * Runs the action wired to a gimmick phase and switches object sets around a camera turn. The nine
 * phase methods read their field of eventActionSet directly, while actionCall, changeAction and
 * resetAction reach the same fields through slot(). For a camera turn, currentQuarter() picks the
 * sets by the rig's camRoatateNum and switchQuarter() applies them before it runs their action.
 */
#include "gimmicks/StoryManagerBase.h"

#include "actions/ActionEvent.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "player/FollowCam.h"
#include "render/Renderer.h"

namespace qmr {

namespace {
// An empty reference is a normal case here: a phase with nothing wired does nothing and logs
// nothing.
void run(const engine::Ref<ActionEvent>& a) {
    if (ActionEvent* action = a.get()) action->action();
}
} // namespace

void StoryManagerBase::gimmickActiveOn() { run(eventActionSet.activeOn); }
void StoryManagerBase::gimmickActiveOff() { run(eventActionSet.activeOff); }
void StoryManagerBase::gimmickSelectOn() { run(eventActionSet.gimmickSelectOn); }
void StoryManagerBase::gimmickSelectOff() { run(eventActionSet.gimmickSelectOff); }
void StoryManagerBase::gimmickAction() { run(eventActionSet.gimmickAction); }
void StoryManagerBase::gimmickLookOn() { run(eventActionSet.gimmickLookOn); }
void StoryManagerBase::gimmickReady() { run(eventActionSet.gimmickReady); }
void StoryManagerBase::gimmickEnd() { run(eventActionSet.gimmickEnd); }
void StoryManagerBase::camRotate() { run(eventActionSet.camRotate); }

// Returns the address of the reference itself, not of the action, so that changeAction can assign
// through it. A value without a case, none included, gives null.
engine::Ref<ActionEvent>* StoryManagerBase::slot(GimmickActionType type) {
    GimmickActionSet& s = eventActionSet;
    switch (type) {
    case GimmickActionType::gimmickActiveOn: return &s.activeOn;
    case GimmickActionType::gimmickActiveOff: return &s.activeOff;
    case GimmickActionType::gimmickSelectOn: return &s.gimmickSelectOn;
    case GimmickActionType::gimmickSelectOff: return &s.gimmickSelectOff;
    case GimmickActionType::gimmickAction: return &s.gimmickAction;
    case GimmickActionType::gimmickLookOn: return &s.gimmickLookOn;
    case GimmickActionType::gimmickReady: return &s.gimmickReady;
    case GimmickActionType::gimmickEnd: return &s.gimmickEnd;
    case GimmickActionType::camRotate: return &s.camRotate;
    default: return nullptr;
    }
}

void StoryManagerBase::actionCall(GimmickActionType kind) {
    if (kind == GimmickActionType::none) {
        engine::log::info("호출할 대상을 선택해야합니다.");
        return;
    }
    // none has already returned above, so a null slot here means a value with no case; it is
    // ignored without a log, whereas changeAction logs it.
    if (engine::Ref<ActionEvent>* s = slot(kind)) run(*s);
}

void StoryManagerBase::changeAction(GimmickActionType type, ActionEvent* change) {
    if (type == GimmickActionType::none) {
        engine::log::info("타입을 설정하시오!! ");
        return;
    }
    // Only the reference is swapped: the action that was wired before is neither run nor reset.
    engine::Ref<ActionEvent>* s = slot(type);
    if (!s) {
        engine::log::info("여기 들어오면 끝장인거야");
        return;
    }
    *s = change;
}

void StoryManagerBase::resetAction() {
    // Walks the phases by their numeric value and uses the result of slot() without a null check,
    // so every number from gimmickActiveOn to camRotate must have a case there.
    for (int t = static_cast<int>(GimmickActionType::gimmickActiveOn); t <= static_cast<int>(GimmickActionType::camRotate); ++t)
        if (ActionEvent* a = slot(static_cast<GimmickActionType>(t))->get()) a->reset();
}

const CamAngleOn* StoryManagerBase::currentQuarter() const {
    // The rig is looked up on each call. Without one both callers do nothing at all, so the
    // quarter's action does not run either.
    FollowCam* rig = FollowCam::instens.get();
    if (!rig) {
        engine::log::error("{}: the scene has no FollowCam; StoryManagerBase.camChangeEnables is not applied", name());
        return nullptr;
    }
    // The number is read at the moment of the call, so the caller's timing picks the quarter. If
    // the rig goes from 1 to 2 between the two calls, Before uses the Out sets of 1 and After the
    // In sets of 2.
    return camChangeEnables.quarter(rig->camRoatateNum);
}

void StoryManagerBase::enableActiveCamChangeBefore() {
    if (const CamAngleOn* q = currentQuarter()) switchQuarter(q->angle_Out_On, q->angle_Out_Off, q->angle_Out_action);
}

void StoryManagerBase::enableActiveCamChangeAfter() {
    if (const CamAngleOn* q = currentQuarter()) switchQuarter(q->angle_In_On, q->angle_In_Off, q->angle_In_action);
}

void StoryManagerBase::switchQuarter(const enableObjects& on, const enableObjects& off, const engine::Ref<ActionEvent>& then) {
    // The order matters: an object listed in both sets ends up off, and the action runs last, when
    // both sets are already applied.
    camChangActionsOn(on);
    camChangActionsOff(off);
    run(then);
}

// One walk serves both directions, with empty entries skipped in each list. Objects are switched
// as a whole, while colliders and renderers are only enabled or disabled on their object.
void StoryManagerBase::camChangActions(const enableObjects& set, bool on) const {
    for (const engine::Ref<engine::Transform>& t : set.activeObj)
        if (t) t->gameObject().setActive(on);
    for (const engine::Ref<engine::Collider>& c : set.colliderObj)
        if (c) c->setEnabled(on);
    for (const engine::Ref<engine::MeshCollider>& c : set.meshColliderObj)
        if (c) c->setEnabled(on);
    for (const engine::Ref<engine::Renderer>& r : set.meshRendererObj) {
        if (!r) continue;
        // The list holds general renderers, so the kind is checked at run time; a wrong entry is
        // passed over and the rest of the list is still handled.
        if (!r->isMeshRenderer()) {
            engine::log::error("{}: StoryManagerBase.camChangeEnables.meshRendererObj entry {} is not a mesh renderer; skipped",
                               name(), r->gameObject().name());
            continue;
        }
        r->enabled = on;
    }
}

void GimmickActionSet::describe(engine::Describer<GimmickActionSet>& d) {
    d.field("activeOn", &GimmickActionSet::activeOn);
    d.field("activeOff", &GimmickActionSet::activeOff);
    d.field("gimmickSelectOn", &GimmickActionSet::gimmickSelectOn);
    d.field("gimmickSelectOff", &GimmickActionSet::gimmickSelectOff);
    d.field("gimmickAction", &GimmickActionSet::gimmickAction);
    d.field("gimmickLookOn", &GimmickActionSet::gimmickLookOn);
    d.field("gimmickReady", &GimmickActionSet::gimmickReady);
    d.field("gimmickEnd", &GimmickActionSet::gimmickEnd);
    d.field("camRotate", &GimmickActionSet::camRotate);
}

// The methods listed are the ones without parameters; actionCall and changeAction take arguments
// and are left out.
void StoryManagerBase::describe(engine::Describer<StoryManagerBase>& d) {
    d.field("CONTENTS", &StoryManagerBase::CONTENTS);
    d.field("camChangeEnables", &StoryManagerBase::camChangeEnables);
    d.field("eventActionSet", &StoryManagerBase::eventActionSet);
    d.method("gimmickActiveOn", &StoryManagerBase::gimmickActiveOn);
    d.method("gimmickActiveOff", &StoryManagerBase::gimmickActiveOff);
    d.method("gimmickSelectOn", &StoryManagerBase::gimmickSelectOn);
    d.method("gimmickSelectOff", &StoryManagerBase::gimmickSelectOff);
    d.method("gimmickAction", &StoryManagerBase::gimmickAction);
    d.method("gimmickLookOn", &StoryManagerBase::gimmickLookOn);
    d.method("gimmickReady", &StoryManagerBase::gimmickReady);
    d.method("gimmickEnd", &StoryManagerBase::gimmickEnd);
    d.method("camRotate", &StoryManagerBase::camRotate);
    d.method("resetAction", &StoryManagerBase::resetAction);
    d.method("enableActiveCamChangeBefore", &StoryManagerBase::enableActiveCamChangeBefore);
    d.method("enableActiveCamChangeAfter", &StoryManagerBase::enableActiveCamChangeAfter);
}
QMR_REGISTER(StoryManagerBase);

} // namespace qmr
