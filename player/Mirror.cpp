/*
 * Keeps a twin character as the mirror image of the player across a pivot object, and lets control
 * pass between the two. While isMirrorOn is set, MirrorAgent copies the source's pose and
 * animation to the twin each frame, and SetDestinationMirror splits a tap into one goal for each.
 * A trigger or a direct call changes sides, moving the tags, the trigger zones and the stage's
 * player together. All of this waits for init, which sets ready_ only when a twin is present.
 * MirrorCtrl is a simpler mirror that copies position and rotation and has no change of sides.
 */
#include "player/Mirror.h"

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

#include <utility>

namespace qmr {

namespace {

void logNoTwin(const GameObjectParent& self) {
    // The message says that the mirror character is missing and adds the object's CONTENTS as a
    // comment.
    engine::log::info("미러용 캐릭터가 없습니다. 재확인하세요{} 코멘트 : {}", self.name(), self.CONTENTS);
}

/// The player's PlayerCtrl through the stage frame, or null (logged) when there is none.
PlayerCtrl* stagePlayer(const GameObjectParent& self) {
    GameManager* gm = GameManager::instens.get();
    engine::Transform* t = gm ? gm->getPlayerTran() : nullptr;
    PlayerCtrl* p = t ? t->gameObject().getComponent<PlayerCtrl>() : nullptr;
    if (!p) engine::log::error("{}: the mirror finds no player to reflect", self.name());
    return p;
}

engine::Animator* animatorOf(PlayerCtrl* p) { return p ? p->gameObject().getComponent<engine::Animator>() : nullptr; }

void copyFloat(engine::Animator& to, const engine::Animator& from, const char* name) {
    // Both animators are asked first, so a twin whose animator lacks a parameter just goes without
    // it.
    if (from.hasParameter(name) && to.hasParameter(name)) to.setFloat(name, from.getFloat(name));
}

void copyBool(engine::Animator& to, const engine::Animator& from, const char* name) {
    if (from.hasParameter(name) && to.hasParameter(name)) to.setBool(name, from.getBool(name));
}

} // namespace

// Works on its own copy of the point: with only x chosen, (2, 1, 3) becomes (-2, 1, 3).
engine::Vector3 negateAxes(XYZ axes, engine::Vector3 local) {
    if (axes.x) local.x = -local.x;
    if (axes.y) local.y = -local.y;
    if (axes.z) local.z = -local.z;
    return local;
}

// Goes into the pivot's space, flips the chosen axes and comes back, so turning the pivot turns
// the mirror plane. With an unturned, unscaled pivot at x = 5 and axis x, a point at x = 7 is
// local 2, flips to -2 and lands at x = 3. A second reflection gives back the first point.
engine::Vector3 reflectAcross(const engine::Transform& pivot, XYZ axes, engine::Vector3 world) {
    return pivot.transformPoint(negateAxes(axes, pivot.inverseTransformPoint(world)));
}

// ---------------------------------------------------------------- MirrorAgent

void MirrorAgent::start() { init(); }

void MirrorAgent::init() {
    _transform = &transform();
    if (!mirrorPlayer) {
        logNoTwin(*this);
        // Leaves ready_ unset, which keeps the frame step, the trigger, the tap split and both
        // changes of side idle.
        return;
    }
    // This is the twin's navigation agent; the source's own is reached through originPlayer.
    agent = mirrorPlayer->gameObject().getComponent<NavAgent>();
    originPlayer = stagePlayer(*this);
    mirrorAnimator = animatorOf(mirrorPlayer.get());
    originalAnimator = animatorOf(originPlayer.get());
    // The zones follow the configured isMirrorOn, so a scene may also start on the twin's side.
    setZones(isMirrorOn);
    ready_ = true;
}

void MirrorAgent::lateUpdate() {
    if (ready_ && isMirrorOn)
        mirroring(mirrorPlayer.get(), originPlayer.get(), mirrorAnimator.get(), originalAnimator.get());
}

void MirrorAgent::onTriggerEnter(engine::Collider& other) {
    // swapTags exchanges the tags of the two characters, so after a change of sides the tag test
    // follows the tag to the other one.
    if (!ready_ || !other.gameObject().compareTag("PLAYER")) return;
    if (isMirrorOn) changePlayerMirror();
    else changePlayerOriginal();
}

// The roles are parameters because changePlayerOriginal runs it the other way round, placing the
// source from the twin.
void MirrorAgent::mirroring(PlayerCtrl* mirror, PlayerCtrl* origin, engine::Animator* mirrorAni,
                            engine::Animator* originalAni) {
    engine::Transform* pivot = _transform.get();
    if (!mirror || !origin || !pivot) return;
    engine::Transform& m = mirror->transform();
    const engine::Transform& o = origin->transform();
    m.setPosition(reflectAcross(*pivot, checkAxis, o.position()));
    m.setEulerAngles(axisCheckRot(o.eulerAngles()));
    // Position and rotation are already set here, so a missing animator costs only the animation.
    if (!mirrorAni || !originalAni) return;
    copyFloat(*mirrorAni, *originalAni, "Forward");
    copyFloat(*mirrorAni, *originalAni, "Turn");
    copyBool(*mirrorAni, *originalAni, "Crouch");
    copyBool(*mirrorAni, *originalAni, "OnGround");
    const engine::AnimatorStateInfo s = originalAni->getCurrentAnimatorStateInfo(0);
    // Playing the same state at the same normalized time keeps the twin in step with the source. A
    // hash of 0 is taken as no state and skipped.
    if (s.shortNameHash != 0) mirrorAni->play(s.shortNameHash, 0, s.normalizedTime);
}

engine::Vector3 MirrorAgent::axisCheckPos(engine::Vector3 local) const { return negateAxes(checkAxis, local); }

engine::Vector3 MirrorAgent::axisCheckRot(engine::Vector3 euler) const {
    // Falls back to this object's own transform when init has not run yet.
    const float pivotYaw = _transform ? _transform->eulerAngles().y : transform().eulerAngles().y;
    // Mirrors the yaw about the pivot's heading: with the pivot at 0, 30 becomes 150; with the
    // pivot at 90, 30 becomes 330. Applying it twice gives the first yaw again, which the reversed
    // copy in changePlayerOriginal needs.
    return {euler.x, 180 - euler.y + 2 * pivotYaw, euler.z};
}

// Tells whether a point in pivot space lies on the source's side. One negative checked axis is
// enough to count as the other side, and 0 counts as positive. With x checked and mirrorZonIn
// true, x = 2 gives true and x = -2 gives false.
bool MirrorAgent::checkAxisIn(engine::Vector3 localPos) const {
    const bool negative = (checkAxis.x && localPos.x < 0) || (checkAxis.y && localPos.y < 0) ||
                          (checkAxis.z && localPos.z < 0);
    return negative ? !mirrorZonIn : mirrorZonIn;
}

// Sends the twin to its half of the tap and returns the goal for the source. With the pivot at x =
// 5, axis x and mirrorZonIn true, taps at x = 7 and at x = 3 give the same pair: the twin goes to
// 3 and the caller gets 7.
engine::Vector3 MirrorAgent::SetDestinationMirror(engine::Vector3 pos) {
    engine::Transform* pivot = _transform.get();
    // While the twin is controlled, or before init, the tap passes through unchanged.
    if (!ready_ || !isMirrorOn || !pivot) return pos;
    const engine::Vector3 reflected = reflectAcross(*pivot, checkAxis, pos);
    const bool sourceSide = checkAxisIn(pivot->inverseTransformPoint(pos));
    const engine::Vector3 twinGoal = sourceSide ? reflected : pos;
    if (engine::Transform* t = target.get()) {
        // The agent is given the marker and not a point, so the marker has to be moved first.
        t->setPosition(twinGoal);
        if (NavAgent* a = agent.get()) a->SetDestination(t);
        else engine::log::error("{}: the twin has no navigation agent to send to the tap", name());
    } else {
        engine::log::error("{}: the mirror has no target marker for the twin", name());
    }
    return sourceSide ? pos : reflected;
}

void MirrorAgent::swapTags() {
    engine::GameObject& a = originPlayer->gameObject();
    engine::GameObject& b = mirrorPlayer->gameObject();
    // Copied before the first setTag overwrites it. Both characters must exist; the two callers
    // check that.
    std::string tag = a.tag();
    a.setTag(b.tag());
    b.setTag(std::move(tag));
}

// Enables one zone and disables the other, so only the zone that leads to the other side can be
// entered.
void MirrorAgent::setZones(bool sourceControlled) {
    if (engine::Collider* c = mirroOn.get()) c->setEnabled(sourceControlled);
    if (engine::Collider* c = originalOn.get()) c->setEnabled(!sourceControlled);
}

void MirrorAgent::handOver(PlayerCtrl* next, bool hidePrevious) {
    if (GameManager* gm = GameManager::instens.get()) gm->changePlayer(next, hidePrevious, movePointChange, camFollowChange);
    else engine::log::error("{}: there is no stage frame to hand the player to", name());
}

void MirrorAgent::changePlayerMirror() {
    // Called by name too: a second call on the same side would swap the tags back.
    if (!ready_ || !isMirrorOn || !mirrorPlayer || !originPlayer) return;
    // Cleared before anything else, so lateUpdate no longer places the twin once the player steers
    // it.
    isMirrorOn = false;
    swapTags();
    setZones(false);
    // The source stands where it was while the twin is controlled, not on at its last tap.
    if (NavAgent* a = originPlayer->agent.get()) a->ResetPath();
    handOver(mirrorPlayer.get(), originalUnActive);
}

void MirrorAgent::changePlayerOriginal() {
    if (!ready_ || isMirrorOn || !mirrorPlayer || !originPlayer) return;
    swapTags();
    setZones(true);
    // Brings the source to the mirrored place of the twin. This must happen before isMirrorOn is
    // set again, or the next lateUpdate would throw the twin back to the reflection of where the
    // source was left.
    mirroring(originPlayer.get(), mirrorPlayer.get(), originalAnimator.get(), mirrorAnimator.get());
    isMirrorOn = true;
    // The twin stays visible on the way back, as it goes on as the reflection.
    handOver(originPlayer.get(), false);
    MovePoint* hub = MovePoint::instens.get();
    if (!hub) return;
    // Re-binding the hub puts it back in Player; a hub driven by this mirror splits taps again.
    if (hub->mirrorAgent == this) hub->pointState = PointState::Mirror;
    hub->setMovingPoint(&hub->transform());
}

// ready_ is left out of the list; init sets it when the object starts.
void MirrorAgent::describe(engine::Describer<MirrorAgent>& d) {
    d.base<GameObjectParent>();
    d.field("target", &MirrorAgent::target);
    d.state("agent", &MirrorAgent::agent);
    d.field("isMirrorOn", &MirrorAgent::isMirrorOn);
    d.state("_transform", &MirrorAgent::_transform);
    d.field("mirrorPlayer", &MirrorAgent::mirrorPlayer);
    d.state("mirrorAnimator", &MirrorAgent::mirrorAnimator);
    d.state("originPlayer", &MirrorAgent::originPlayer);
    d.state("originalAnimator", &MirrorAgent::originalAnimator);
    d.field("mirroOn", &MirrorAgent::mirroOn);
    d.field("originalOn", &MirrorAgent::originalOn);
    d.field("mirrorZonIn", &MirrorAgent::mirrorZonIn);
    d.field("checkAxis", &MirrorAgent::checkAxis);
    d.field("movePointChange", &MirrorAgent::movePointChange);
    d.field("camFollowChange", &MirrorAgent::camFollowChange);
    d.field("originalUnActive", &MirrorAgent::originalUnActive);
    d.method("changePlayerMirror", &MirrorAgent::changePlayerMirror);
    d.method("changePlayerOriginal", &MirrorAgent::changePlayerOriginal);
}
QMR_REGISTER(MirrorAgent);

// ---------------------------------------------------------------- MirrorCtrl

void MirrorCtrl::start() {
    _transform = &transform();
    if (!mirrorPlayer) {
        logNoTwin(*this);
        // originPlayer stays null here, so lateUpdate does nothing.
        return;
    }
    originPlayer = stagePlayer(*this);
}

void MirrorCtrl::lateUpdate() {
    PlayerCtrl* follower = mirrorPlayer.get();
    PlayerCtrl* origin = originPlayer.get();
    engine::Transform* pivot = _transform.get();
    // Tested each frame, since either character may disappear while the mirror stays.
    if (!isMirrorOn || !follower || !origin || !pivot) return;
    follower->transform().setPosition(reflectAcross(*pivot, checkAxis, origin->transform().position()));
    const engine::Vector3 e = origin->transform().eulerAngles();
    // A yaw of 30 becomes 150, while pitch and roll are copied unchanged.
    follower->transform().setEulerAngles({e.x, 180 - e.y, e.z});
}

void MirrorCtrl::describe(engine::Describer<MirrorCtrl>& d) {
    d.base<GameObjectParent>();
    d.field("mirrorPlayer", &MirrorCtrl::mirrorPlayer);
    d.state("originPlayer", &MirrorCtrl::originPlayer);
    d.state("_transform", &MirrorCtrl::_transform);
    d.field("isMirrorOn", &MirrorCtrl::isMirrorOn);
    d.field("checkAxis", &MirrorCtrl::checkAxis);
}
QMR_REGISTER(MirrorCtrl);

} // namespace qmr
