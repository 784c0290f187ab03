/*
 * Action nodes that move, turn, scale or re-parent objects, at once or over time. The nodes find
 * their objects through references, often falling back to the stage's player, and then write
 * directly, start a tween or run a coroutine that steps once per frame. Nodes that move the player
 * lock its turning around the change. When the chain goes on differs: some nodes wait for their
 * own coroutine, but none waits for a tween it started, so the next action can begin while objects
 * are still moving.
 */
#include "actions/ActionTransform.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "player/FollowCam.h"
#include "player/NavAgent.h"
#include "player/PlayerChangeBtn.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

#include <algorithm>

namespace qmr {

namespace {

using engine::Transform;
using engine::Vector3;

// Kinds of value a change works on.
constexpr int kindPosition = 0;
// These numbers index the array of sets in ActionChangeTransform::action(), which counts from
// position to scale, so values and order must match it.
constexpr int kindRotation = 1;
constexpr int kindScale = 2;

// Null comes back both for a missing transform and for an object without the component, so callers
// test the result.
PlayerCtrl* ctrlOf(Transform* t) { return t ? t->gameObject().getComponent<PlayerCtrl>() : nullptr; }

float frameStep() { return engine::Engine::current().time().deltaTime(); }

/// Position and Euler angles in local or world space; scale is always local.
Vector3 readKind(const Transform& t, int kind, bool local) {
    // Reading and writing must use the same `local` flag, or a value from one space would be
    // stored in the other.
    if (kind == kindPosition) return local ? t.localPosition() : t.position();
    if (kind == kindRotation) return local ? t.localEulerAngles() : t.eulerAngles();
    return t.localScale();
}

void writeKind(Transform& t, int kind, bool local, Vector3 v) {
    if (kind == kindPosition) local ? t.setLocalPosition(v) : t.setPosition(v);
    else if (kind == kindRotation) local ? t.setLocalEulerAngles(v) : t.setEulerAngles(v);
    else t.setLocalScale(v);
}

// An index other than 0 or 1 counts as z; changerOf() below maps the same way, so flag and changer
// stay paired.
bool flagged(const XYZ& axis, int i) { return i == 0 ? axis.x : i == 1 ? axis.y : axis.z; }

ChangerFloat& changerOf(ChangerXYZ& list, int i) {
    return i == 0 ? list.changerX : i == 1 ? list.changerY : list.changerZ;
}

/// Every flagged axis of `value` takes its changer's value at `time`.
void stepAxes(Vector3& value, ChangerXYZ& list, const XYZ& axis, float time) {
    // Axes without a flag keep what the caller put into `value`, which is why callers read the
    // current transform first.
    for (int i = 0; i < 3; ++i)
        if (flagged(axis, i)) value[i] = changerOf(list, i).changeValue(time);
}

/// Scale changes in local space whatever the set says.
void logScaleIsLocal() { engine::log::info("스케일은 로컬 고정임"); }

/// The player joins `targets` for one run, its turning locked; the controller lands in `ctrl`.
engine::Ref<Transform> takePlayer(const ActionEvent& node, const char* kind,
                                  std::vector<engine::Ref<Transform>>& targets, engine::Ref<PlayerCtrl>& ctrl) {
    // The player goes to the end of the list, and the caller must hand the returned reference to
    // dropPlayer() after the run, or the list would grow with each run. Without a player the
    // result and `ctrl` are both null.
    engine::Ref<Transform> player = GameManager::stagePlayer();
    ctrl = ctrlOf(player.get());
    if (PlayerCtrl* c = ctrl.get()) c->rotationLockOn();
    if (player) targets.push_back(player);
    else engine::log::error("{}: {} finds no player to move", node.name(), kind);
    return player;
}

/// Takes the player added by takePlayer off the list again (the last entry that is the player).
void dropPlayer(std::vector<engine::Ref<Transform>>& targets, const engine::Ref<Transform>& player) {
    if (!player) return;
    // The search runs backward so that a player who was also listed beforehand keeps that earlier
    // entry. In [A, P, P] the last P is found first; next(at).base() turns the reverse iterator
    // into a forward one on that same element, and [A, P] remains.
    auto at = std::find(targets.rbegin(), targets.rend(), player);
    if (at != targets.rend()) targets.erase(std::next(at).base());
}

} // namespace

// ---------------------------------------------------------------- ActionChangeTransform

void ActionChangeTransform::action() {
    // The fallback is stored in the member, so later runs find a target already set and skip this
    // choice. isPlayerOnly matters only while target is empty.
    if (!target) {
        if (isPlayerOnly) {
            target = GameManager::stagePlayer();
            if (!target) engine::log::error("{}: ActionChangeTransform finds no player to change", name());
        } else {
            target = &transform();
        }
    }
    // The player is fetched anew on each run and replaces a centre set earlier.
    if (isCenterPlayer) centerTran = GameManager::stagePlayer();
    // This rewrites the goal vectors, so it must come before the changes that read them.
    if (centerChange) modelChangeValueSet();

    if (isAxisChange) {
        // Axis mode works on `target` alone; the `targets` list counts only in the other branch.
        if (Transform* changed = target.get()) {
            if (pos.isChange) changeAxis(*changed, pos, axisCheck.posAxis, axisCheck.posCurve, kindPosition);
            if (rot.isChange) changeAxis(*changed, rot, axisCheck.rotAxis, axisCheck.rotCurve, kindRotation);
            if (scale.isChange) changeAxis(*changed, scale, axisCheck.ScaleAxis, axisCheck.scaleCurve, kindScale);
        }
    } else {
        std::vector<Transform*> changed;
        for (const engine::Ref<Transform>& entry : targets)
            if (entry) changed.push_back(entry.get());
        // A list of only gone entries changes nothing; an empty list means `target`.
        if (targets.empty() && target) changed.push_back(target.get());
        // Position, rotation and scale are handled one after the other, each for the whole list
        // and each with its own space and tween settings.
        VectorSet* sets[] = {&pos, &rot, &scale};
        for (int kind = kindPosition; kind <= kindScale; ++kind) {
            if (!sets[kind]->isChange) continue;
            for (Transform* entry : changed) changeWhole(*entry, *sets[kind], kind);
        }
    }

    // The node's own delayTime alone decides when the chain goes on, whatever the durations in the
    // tween settings: a change of 2 seconds with a delay of 0 is still running when the next
    // action starts. The string is the name under which describe() lists nextActionCall.
    if (delayTime > 0) invoke("nextAction", delayTime);
    else actionBase();
}

void ActionChangeTransform::modelChangeValueSet() {
    Transform* centre = centerTran.get();
    if (!centre) {
        engine::log::info("와 모델도 안넣고 바꿔달라고? 안돼 돌아가 안바꿔줘");
        return;
    }
    // In checkTranChange x, y and z stand for position, rotation and scale, not for axes. The
    // centre is read in the space the set is written in, and the result replaces changeVector for
    // later runs too.
    if (pos.isChange && checkTranChange.x) pos.changeVector = readKind(*centre, kindPosition, pos.isLocal) + correctionPos;
    if (rot.isChange && checkTranChange.y) rot.changeVector = readKind(*centre, kindRotation, rot.isLocal) + correctionRot;
    if (scale.isChange && checkTranChange.z) scale.changeVector = engine::scale(centre->localScale(), correctionScale);
}

void ActionChangeTransform::changeAxis(Transform& changed, VectorSet& set, XYZ axis, const engine::AnimationCurve& curve,
                                       int kind) {
    const bool local = kind == kindScale ? false : set.isLocal;
    // The whole current value is read because the write below sets all three axes at once; those
    // without a flag must go back unchanged.
    Vector3 value = readKind(changed, kind, local);
    // A negative duration (the settings' default) sets at once.
    if (set.tweenSettings.isUse && set.tweenSettings.delayTime >= 0) {
        ChangerXYZ list;
        for (int i = 0; i < 3; ++i) {
            if (!flagged(axis, i)) continue;
            ChangerFloat& c = changerOf(list, i);
            // Each flagged axis runs from its present value to the goal. At (1, 2, 3) with goal
            // (5, 9, 9) and only x flagged, x goes from 1 to 5 while 2 and 3 stay.
            c.start = value[i];
            c.end = set.changeVector[i];
            c.time = set.tweenSettings.delayTime;
            c.changeCurve = curve;
        }
        // The coroutine gets its own copy of the changers, since `list` ends with this block. It
        // is not given `changed` but looks `target` up again each frame.
        startRoutine(changerAxis(std::move(list), axis, set.tweenSettings.delayTime, kind, local));
    } else {
        for (int i = 0; i < 3; ++i)
            if (flagged(axis, i)) value[i] = set.changeVector[i];
        writeKind(changed, kind, local, value);
    }
    if (kind == kindScale && set.isLocal) logScaleIsLocal();
}

engine::Routine ActionChangeTransform::changerAxis(ChangerXYZ list, XYZ axis, float timeMax, int checkTran, bool isLocal) {
    float elapsed = 0;
    // With timeMax 1 and frames of 0.3 the loop writes at 0, 0.3, 0.6 and 0.9 and leaves at 1.2.
    // The coroutine never calls actionBase(), because action() has already seen to the chain.
    while (elapsed <= timeMax) {
        Transform* changed = target.get();
        if (!changed) {
            engine::log::error("{}: the object ActionChangeTransform was changing is gone; the change ends", name());
            co_return;
        }
        // Axes that are not flagged are read fresh, so other movers may change them meanwhile.
        Vector3 value = readKind(*changed, checkTran, isLocal);
        stepAxes(value, list, axis, elapsed);
        writeKind(*changed, checkTran, isLocal, value);
        elapsed += frameStep();
        co_await vantleTooth::WaitFrame();
    }
    engine::log::info("순차변환 끝나고 마지막 값 입력");
    // The loop seldom lands exactly on timeMax, so one more write at that time brings the flagged
    // axes to the end of their curves.
    Transform* changed = target.get();
    if (!changed) co_return;
    Vector3 value = readKind(*changed, checkTran, isLocal);
    stepAxes(value, list, axis, timeMax);
    writeKind(*changed, checkTran, isLocal, value);
}

void ActionChangeTransform::changeWhole(Transform& changed, VectorSet& set, int kind) {
    // This is a reference, so the running tween is held in the set itself and outlives the call.
    DoTweenSet& tween = set.tweenSettings;
    // A negative duration (the settings' default) sets at once.
    if (tween.isUse && tween.delayTime >= 0) {
        engine::TweenSystem& tweens = engine::TweenSystem::current();
        const float time = tween.delayTime;
        engine::Tween started;
        if (kind == kindPosition)
            started = set.isLocal ? tweens.moveLocal(changed, set.changeVector, time) : tweens.move(changed, set.changeVector, time);
        else if (kind == kindRotation)
            started = set.isLocal ? tweens.rotateLocal(changed, set.changeVector, time)
                                  : tweens.rotate(changed, set.changeVector, time);
        else
            started = tweens.scale(changed, set.changeVector, time);
        // tweenerEnd() takes no argument, so the tween has to be held before that routine starts.
        tween.hold(started.setEase(tween.ease));
        startRoutine(tween.tweenerEnd());
    } else {
        // All three axes are overwritten here, unlike in changeAxis().
        writeKind(changed, kind, set.isLocal, set.changeVector);
    }
    if (kind == kindScale && set.isLocal) logScaleIsLocal();
}

void ActionChangeTransform::describe(engine::Describer<ActionChangeTransform>& d) {
    d.base<ActionEvent>();
    d.field("target", &ActionChangeTransform::target);
    d.field("targets", &ActionChangeTransform::targets);
    d.field("isPlayerOnly", &ActionChangeTransform::isPlayerOnly);
    d.field("pos", &ActionChangeTransform::pos);
    d.field("rot", &ActionChangeTransform::rot);
    d.field("scale", &ActionChangeTransform::scale);
    d.field("isAxisChange", &ActionChangeTransform::isAxisChange);
    d.field("axisCheck", &ActionChangeTransform::axisCheck);
    d.field("centerChange", &ActionChangeTransform::centerChange);
    d.field("centerTran", &ActionChangeTransform::centerTran);
    d.field("isCenterPlayer", &ActionChangeTransform::isCenterPlayer);
    d.field("checkTranChange", &ActionChangeTransform::checkTranChange);
    d.field("correctionPos", &ActionChangeTransform::correctionPos);
    d.field("correctionRot", &ActionChangeTransform::correctionRot);
    d.field("correctionScale", &ActionChangeTransform::correctionScale);
    d.field("delayTime", &ActionChangeTransform::delayTime);
    d.method("modelChangeValueSet", &ActionChangeTransform::modelChangeValueSet);
    // This name must stay equal to the string that action() passes to invoke().
    d.method("nextAction", &ActionChangeTransform::nextActionCall);
}
QMR_REGISTER(ActionChangeTransform);

// ---------------------------------------------------------------- ActionSetTransform

void ActionSetTransform::action() { startRoutine(setTransform()); }

engine::Routine ActionSetTransform::setTransform() {
    // References rather than plain pointers are kept across the waits, because the objects may be
    // destroyed in between.
    engine::Ref<Transform> player;
    if (isPlayer) {
        player = takePlayer(*this, "ActionSetTransform", targets, playerCtrl);
    } else if (!baseTran) {
        // The fallback is kept for later runs. A run that moves the player does not use it, as the
        // player would then be its own model.
        baseTran = GameManager::stagePlayer();
    }
    co_await vantleTooth::WaitFrame();

    if (Transform* base = baseTran.get()) {
        // The height comes from the player this run moves, or with isSinkY from the stage's player.
        engine::Ref<Transform> heightFrom = isPlayer ? player : isSinkY ? engine::Ref<Transform>(GameManager::stagePlayer()) : nullptr;
        // One height source serves the whole list. If it is null, each entry takes the height of
        // the base.
        for (const engine::Ref<Transform>& entry : targets)
            if (entry) place(*entry, *base, heightFrom.get());
    } else if (!targets.empty()) {
        engine::log::error("{}: ActionSetTransform has no baseTran to copy; nothing is placed", name());
    }
    co_await vantleTooth::WaitFrame();

    // This also runs when nothing was placed, so the player leaves the list in any case. The
    // turning lock, however, stays on unless endRotateOff is set.
    if (isPlayer) {
        dropPlayer(targets, player);
        if (PlayerCtrl* ctrl = playerCtrl.get(); ctrl && endRotateOff) ctrl->rotationLockOff();
    }
    co_await vantleTooth::WaitFrame();
    // The call names the base class on purpose: a plain action() would start this coroutine again.
    ActionEvent::action();
}

void ActionSetTransform::place(Transform& entry, Transform& base, const Transform* heightFrom) {
    Vector3 goal = isLocal ? base.localPosition() : base.position();
    // Only the height is replaced: a base at (4, 0, 6) and a height source at 1.5 give the goal
    // (4, 1.5, 6). Both are read in the same space.
    if (heightFrom) goal.y = isLocal ? heightFrom->localPosition().y : heightFrom->position().y;
    const Vector3 turn = isLocal ? base.localEulerAngles() : base.eulerAngles();

    // The tweens are started and left to run; setTransform() goes on after its two waits, however
    // long `delay` is. In pos_rot_scal x, y and z switch position, rotation and scale.
    if (delay > 0) {
        engine::TweenSystem& tweens = engine::TweenSystem::current();
        if (pos_rot_scal.x) isLocal ? tweens.moveLocal(entry, goal, delay) : tweens.move(entry, goal, delay);
        if (pos_rot_scal.y) isLocal ? tweens.rotateLocal(entry, turn, delay) : tweens.rotate(entry, turn, delay);
        if (pos_rot_scal.z) tweens.scale(entry, base.localScale(), delay);
        return;
    }
    // For a direct write the agent's turning is locked, so lock and unlock must stay on either
    // side of the three lines between them.
    NavAgent* agent = entry.gameObject().getComponent<NavAgent>();
    if (agent) agent->rotateLockOn();
    if (pos_rot_scal.x) writeKind(entry, kindPosition, isLocal, goal);
    // The rotation itself is copied here, which spares the detour through the Euler angles in
    // `turn` that the tween needs.
    if (pos_rot_scal.y) isLocal ? entry.setLocalRotation(base.localRotation()) : entry.setRotation(base.rotation());
    if (pos_rot_scal.z) entry.setLocalScale(base.localScale());
    if (agent) agent->rotateLockOff();
}

void ActionSetTransform::describe(engine::Describer<ActionSetTransform>& d) {
    d.base<ActionEvent>();
    d.field("baseTran", &ActionSetTransform::baseTran);
    d.field("targets", &ActionSetTransform::targets);
    d.field("isPlayer", &ActionSetTransform::isPlayer);
    d.field("isSinkY", &ActionSetTransform::isSinkY);
    d.field("delay", &ActionSetTransform::delay);
    d.field("endRotateOff", &ActionSetTransform::endRotateOff);
    d.field("isLocal", &ActionSetTransform::isLocal);
    d.field("pos_rot_scal", &ActionSetTransform::pos_rot_scal);
    d.state("playerCtrl", &ActionSetTransform::playerCtrl);
}
QMR_REGISTER(ActionSetTransform);

// ---------------------------------------------------------------- ActionSetTransformSink

void ActionSetTransformSink::action() { startRoutine(setTransform()); }

engine::Routine ActionSetTransformSink::setTransform() {
    engine::Ref<Transform> player;
    if (isPlayer) player = takePlayer(*this, "ActionSetTransformSink", targets, playerCtrl);
    // With isPlayer the player is the one being moved, so it is not also taken as the destination.
    if (!sinkTran && !isPlayer) sinkTran = GameManager::stagePlayer();
    co_await vantleTooth::WaitFrame();

    // Both are looked up only after the wait, as a pointer taken before it could be stale by now.
    Transform* sink = sinkTran.get();
    Transform* pivot = pivotTran.get();
    if (!sink) {
        engine::log::error("{}: ActionSetTransformSink has no sinkTran to move to; nothing is placed", name());
    } else if (isLocal && !pivot) {
        engine::log::error("{}: ActionSetTransformSink has no pivotTran to turn its offset; nothing is placed", name());
    } else {
        // In local mode the offset turns and scales with the pivot; the pivot's position plays no part.
        const Vector3 offset = isLocal ? pivot->localToWorldMatrix().transformVector(offsetVector) : offsetVector;
        // With a sink at (10, 0, 0), offset (0, 1, 0) and an unturned pivot of scale 2, the offset
        // becomes (0, 2, 0) and the goal (10, 2, 0).
        const Vector3 goal = sink->position() + offset;
        for (const engine::Ref<Transform>& entry : targets) {
            Transform* moved = entry.get();
            if (!moved) continue;
            Vector3 to = goal;
            // A locked axis keeps the object's own coordinate, so the goal is adjusted per entry:
            // for goal (10, 2, 0), an object at (3, 5, 7) with y locked goes to (10, 5, 0).
            const Vector3 own = moved->position();
            for (int i = 0; i < 3; ++i)
                if (flagged(xyzLock, i)) to[i] = own[i];
            if (delay > 0) engine::TweenSystem::current().move(*moved, to, delay);
            else moved->setPosition(to);
        }
    }

    // The error branches above also arrive here, so the player is taken off the list and its
    // turning released even when nothing was placed.
    if (isPlayer) {
        dropPlayer(targets, player);
        if (PlayerCtrl* ctrl = playerCtrl.get()) ctrl->rotationLockOff();
    }
    ActionEvent::action();
}

void ActionSetTransformSink::describe(engine::Describer<ActionSetTransformSink>& d) {
    d.base<ActionEvent>();
    d.field("sinkTran", &ActionSetTransformSink::sinkTran);
    d.field("pivotTran", &ActionSetTransformSink::pivotTran);
    d.field("offsetVector", &ActionSetTransformSink::offsetVector);
    d.field("targets", &ActionSetTransformSink::targets);
    d.field("isPlayer", &ActionSetTransformSink::isPlayer);
    d.field("delay", &ActionSetTransformSink::delay);
    d.field("isLocal", &ActionSetTransformSink::isLocal);
    d.field("xyzLock", &ActionSetTransformSink::xyzLock);
    d.state("playerCtrl", &ActionSetTransformSink::playerCtrl);
}
QMR_REGISTER(ActionSetTransformSink);

// ---------------------------------------------------------------- ActionChangePositionLocal

void ActionChangePositionLocal::start() {
    // Empty references are filled once, before the base class starts; action() tests them again,
    // since there may be no player.
    if (!centerTran) centerTran = GameManager::stagePlayer();
    if (!targetTran) targetTran = GameManager::stagePlayer();
    GameObjectParent::start();
}

void ActionChangePositionLocal::action() {
    if (isDebug) engine::log::info("플레이어 기점으로 로컬 변경하는거 실행됨");
    Transform* centre = centerTran.get();
    Transform* moved = targetTran.get();
    if (!centre || !moved) {
        engine::log::error("{}: ActionChangePositionLocal needs both targetTran and centerTran; nothing moves", name());
        actionBase();
        return;
    }
    // The centre's position is frozen for the whole run, so the path does not follow a centre that
    // moves later.
    rememberPlayerPos = centre->position();
    dir = moved->position() - rememberPlayerPos;
    // The changer works on the distance from the centre, starting at the present one. An object at
    // (3, 0, 4) from the centre starts at 5; with an end of 10 it slides along the same line to
    // (6, 0, 8).
    changer.start = dir.magnitude();
    startRoutine(moveLocalPos());
}

Vector3 ActionChangePositionLocal::placeAt(float distance, Vector3 n, float elapsed) {
    Vector3 p = rememberPlayerPos + n * distance;
    // A correctionPos of zero switches all corrections off, whatever the flags say. Otherwise a
    // flagged axis drops its place on the line and takes a world coordinate from its own changer.
    if (!(correctionPos == Vector3::zero())) {
        std::optional<ChangerFloat>* corrections[] = {&correctionX, &correctionY, &correctionZ};
        for (int i = 0; i < 3; ++i)
            if (flagged(corectionAxis, i) && *corrections[i]) p[i] = (*corrections[i])->changeValue(elapsed);
    }
    return p;
}

engine::Routine ActionChangePositionLocal::moveLocalPos() {
    float elapsed = 0;
    {
        // The block keeps these plain pointers from being used after the first wait.
        Transform* moved = targetTran.get();
        Transform* centre = centerTran.get();
        std::optional<ChangerFloat>* corrections[] = {&correctionX, &correctionY, &correctionZ};
        for (int i = 0; i < 3; ++i) {
            // An axis that already holds a correction keeps it; a new one is built only for a
            // flagged axis while both objects exist.
            if (!flagged(corectionAxis, i) || *corrections[i] || !moved || !centre) continue;
            ChangerFloat& c = corrections[i]->emplace();
            // Curve and duration come from the main changer, so the corrections finish together
            // with the move.
            c.changeCurve = changer.changeCurve;
            c.time = changer.time;
            c.start = moved->position()[i];
            // For a centre at height 2 and a correction of 1, the axis ends at 3 when local and at
            // 1 otherwise.
            c.end = isCorrectionLocal ? centre->position()[i] + correctionPos[i] : correctionPos[i];
        }
    }
    const Vector3 n = dir.normalized();
    while (elapsed <= changer.time) {
        Transform* moved = targetTran.get();
        if (!moved) {
            engine::log::error("{}: the object ActionChangePositionLocal was moving is gone", name());
            actionBase();
            co_return;
        }
        // Distance and corrections are evaluated at the same elapsed time, which keeps the axes in
        // step.
        moved->setPosition(placeAt(changer.changeValue(elapsed), n, elapsed));
        if (isDebug) engine::log::info("변경중");
        elapsed += frameStep();
        co_await vantleTooth::WaitFrame();
    }
    if (Transform* moved = targetTran.get()) {
        if (isDebug) engine::log::info("변경완료{}", moved->name());
        // The loop may step past the duration, so the end distance is written explicitly, with the
        // corrections at their full time.
        moved->setPosition(placeAt(changer.end, n, changer.time));
    }
    actionBase();
}

void ActionChangePositionLocal::describe(engine::Describer<ActionChangePositionLocal>& d) {
    d.base<ActionEvent>();
    d.field("changer", &ActionChangePositionLocal::changer);
    d.field("targetTran", &ActionChangePositionLocal::targetTran);
    d.field("centerTran", &ActionChangePositionLocal::centerTran);
    d.state("dir", &ActionChangePositionLocal::dir);
    d.state("rememberPlayerPos", &ActionChangePositionLocal::rememberPlayerPos);
    d.field("correctionPos", &ActionChangePositionLocal::correctionPos);
    d.field("corectionAxis", &ActionChangePositionLocal::corectionAxis);
    d.field("isCorrectionLocal", &ActionChangePositionLocal::isCorrectionLocal);
    d.field("isDebug", &ActionChangePositionLocal::isDebug);
    // The corrections are described as state because moveLocalPos() builds them; the settings they
    // come from are fields.
    d.state("correctionX", &ActionChangePositionLocal::correctionX);
    d.state("correctionY", &ActionChangePositionLocal::correctionY);
    d.state("correctionZ", &ActionChangePositionLocal::correctionZ);
}
QMR_REGISTER(ActionChangePositionLocal);

// ---------------------------------------------------------------- ActionTellPos

void ActionTellPos::action() {
    // There is no wait in this action, so plain pointers stay good for its whole length and the
    // jump is done before the chain goes on.
    Transform* player = GameManager::stagePlayer();
    PlayerCtrl* ctrl = ctrlOf(player);
    if (ctrl) ctrl->rotationLockOn();
    // The next object is switched on before the old one goes off, and both before the player is
    // moved. If both references name the same object, it ends up inactive.
    if (engine::GameObject* nav = nextNav.get()) nav->setActive(true);
    if (engine::GameObject* nav = agoNav.get()) nav->setActive(false);
    Transform* point = tellPoint.get();
    if (!point) engine::log::error("{}: ActionTellPos has no tellPoint; nobody is moved", name());
    else if (!player) engine::log::error("{}: ActionTellPos finds no player to move", name());
    else player->setPosition(point->position());
    // The lock is released on the error branches too, so a missing tellPoint does not leave the
    // player unable to turn.
    if (ctrl) ctrl->rotationLockOff();
    if (PlayerChangeBtn* btn = changer.get()) btn->sectionSet(nextSectionTag);
    if (camTell) {
        if (FollowCam* rig = FollowCam::instens.get()) {
            // The rig is moved to the point before it is told to follow the player. Without a
            // point it stays where it is but still gets the call.
            if (point) rig->transform().setPosition(point->position());
            rig->setFollowerPlayer();
        } else {
            engine::log::info("{}: there is no camera rig (FollowCam) in the scene; the camera stays", name());
        }
    }
    actionBase();
}

void ActionTellPos::describe(engine::Describer<ActionTellPos>& d) {
    d.base<ActionEvent>();
    d.field("tellPoint", &ActionTellPos::tellPoint);
    d.field("camTell", &ActionTellPos::camTell);
    d.field("agoNav", &ActionTellPos::agoNav);
    d.field("nextNav", &ActionTellPos::nextNav);
    d.field("nextSectionTag", &ActionTellPos::nextSectionTag);
    d.field("changer", &ActionTellPos::changer);
}
QMR_REGISTER(ActionTellPos);

// ---------------------------------------------------------------- ActionChangeParent

void ActionChangeParent::action() {
    if (isPlayerIK) {
        // The looked-up body part replaces `parent`; without a GameManager the parent set earlier
        // is used.
        if (GameManager* gm = GameManager::instens.get()) parent = gm->getPlayerIKTranModel(IK);
        else engine::log::error("{}: ActionChangeParent finds no GameManager for the player's body part", name());
    }
    Transform* under = parent.get();
    if (isPlayerOnly) {
        if (Transform* player = GameManager::stagePlayer()) player->setParent(under);
        else engine::log::error("{}: ActionChangeParent finds no player to re-parent", name());
    }
    // Only the parents from before the first run since the last reset count: a second run would
    // otherwise remember the new parent, or leave the lists unequal so that reset restores nothing.
    const bool remember = rememberParent.empty();
    for (const engine::Ref<Transform>& child : children) {
        // A null is stored for a child that is gone, so both lists keep the same length and
        // reset() can pair them by index.
        if (remember) rememberParent.push_back(child ? child->parent() : nullptr);
        if (child) child->setParent(under);
    }
    if (isPosZeroTime > 0) {
        // This runs after the re-parenting because local zero then means the new parent's origin.
        // A time of 0 or less leaves the positions alone.
        for (const engine::Ref<Transform>& child : children)
            if (child) engine::TweenSystem::current().moveLocal(*child, Vector3::zero(), isPosZeroTime);
    }
    actionBase();
}

void ActionChangeParent::reset() {
    // Parents are given back by index, so the lists must be equally long.
    if (!children.empty() && rememberParent.size() == children.size()) {
        for (size_t i = 0; i < children.size(); ++i)
            if (Transform* child = children[i].get()) child->setParent(rememberParent[i].get());
        // The empty list is the sign for the next action() to remember the parents anew.
        rememberParent.clear();
    }
    ActionEvent::reset();
}

void ActionChangeParent::playerChange(engine::Transform* changed) {
    // The new player replaces the whole list. The remembered parents belonged to the old children
    // and must go with them, or reset() could hand one of them to the newcomer.
    children.clear();
    rememberParent.clear();
    children.push_back(changed);
}

void ActionChangeParent::describe(engine::Describer<ActionChangeParent>& d) {
    d.base<ActionEvent>();
    d.field("IK", &ActionChangeParent::IK);
    d.field("isPlayerIK", &ActionChangeParent::isPlayerIK);
    d.field("parent", &ActionChangeParent::parent);
    d.field("children", &ActionChangeParent::children);
    d.field("isPlayerOnly", &ActionChangeParent::isPlayerOnly);
    // The remembered parents are state, as they are filled by action() and emptied by reset().
    d.state("rememberParent", &ActionChangeParent::rememberParent);
    d.field("isPosZeroTime", &ActionChangeParent::isPosZeroTime);
}
QMR_REGISTER(ActionChangeParent);

} // namespace qmr
