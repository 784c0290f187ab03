/*
 * Steers an object in two ways that exclude each other: through its NavMeshAgent, or by a tween
 * that moves the transform directly. DOMove drops the path, takes the agent or the player's
 * rotation out of play and starts the tween; the next SetDestination kills that tween and gives
 * control back before it sets a path. The end of the tween itself restores nothing here. The agent
 * is looked up on demand, so calls may come before start.
 */
#include "player/NavAgent.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "devtools/TestGizmo.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "nav/NavMeshAgent.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

namespace qmr {

namespace {

// The player's freeze decides about its agent; a "PLAYER" object without one is logged.
PlayerCtrl* playerOn(NavAgent& self) {
    // Null also comes back for a tagged object without a PlayerCtrl, so callers then switch the
    // mesh agent directly, as for other objects.
    if (!self.gameObject().compareTag("PLAYER")) return nullptr;
    PlayerCtrl* player = self.getComponent<PlayerCtrl>();
    if (!player) engine::log::error("{}: NavAgent is on an object tagged PLAYER without a PlayerCtrl", self.name());
    return player;
}

} // namespace

void NavAgent::awake() { _transform = &transform(); }

void NavAgent::start() { firstSetting(); }

engine::NavMeshAgent* NavAgent::RealNavAgent() {
    // While the reference is empty each call searches again, so callers must still expect null.
    if (!realNavAgent) realNavAgent = getComponent<engine::NavMeshAgent>();
    return realNavAgent.get();
}

// An agent handed in before firstSetting has run is replaced by the lookup there.
void NavAgent::RealNavAgent(engine::NavMeshAgent* agent) { realNavAgent = agent; }

void NavAgent::firstSetting() {
    // dontMove may get here before start does; without this guard the later call would start a
    // second debugRoutine.
    if (isSetting) return;
    isSetting = true;
    realNavAgent = getComponent<engine::NavMeshAgent>();
    if (!realNavAgent) engine::log::error("{}: NavAgent has no NavMeshAgent on its object", name());
    if (isDebug) startRoutine(debugRoutine());
}

bool NavAgent::SetDestination(engine::Vector3 position) {
    engine::NavMeshAgent* nav = RealNavAgent();
    if (navTweener.id().index != 0) {
        // Killed rather than paused: it stops where it is, and nothing keeps a dead tween alive.
        navTweener.kill();
        // Emptying the handle keeps later calls out of this branch, so a rotateLockOn made after
        // the move is not undone by the next destination.
        navTweener.reset();
        if (PlayerCtrl* player = playerOn(*this)) player->rotationLockOffNav();
        else if (nav) nav->setEnabled(true);
    }
    // This comes after the re-enabling above, so a destination that ends a tween can take effect
    // in the same call. With the agent still off, the position is dropped and the result is true
    // all the same.
    if (nav && nav->isActiveAndEnabled()) nav->setDestination(position);
    return true;
}

bool NavAgent::SetDestination(engine::Transform* target) {
    if (!target) {
        engine::log::error("{}: NavAgent.SetDestination got no transform", name());
        return true;
    }
    // The position is read once; a target that moves on is not followed until the next call.
    return SetDestination(target->position());
}

void NavAgent::ResetPath() {
    engine::NavMeshAgent* nav = RealNavAgent();
    if (nav && nav->isActiveAndEnabled()) nav->resetPath();
}

void NavAgent::SetSpeed(float navSpeed) {
    if (engine::NavMeshAgent* nav = RealNavAgent()) nav->speed = navSpeed;
    else engine::log::error("{}: NavAgent.SetSpeed needs a NavMeshAgent on its object", name());
}

float NavAgent::getStoppingDistance() {
    if (engine::NavMeshAgent* nav = RealNavAgent()) return nav->stoppingDistance;
    engine::log::error("{}: NavAgent.getStoppingDistance needs a NavMeshAgent on its object", name());
    // A missing agent reads the same as a real stopping distance of 0; only the log tells them
    // apart.
    return 0;
}

void NavAgent::setStoppingDistance(float distance) {
    if (engine::NavMeshAgent* nav = RealNavAgent()) nav->stoppingDistance = distance;
    else engine::log::error("{}: NavAgent.setStoppingDistance needs a NavMeshAgent on its object", name());
}

void NavAgent::dontMove() { dontMove(false, false); }

void NavAgent::dontMove(bool pos, bool rot) {
    firstSetting();
    engine::NavMeshAgent* nav = RealNavAgent();
    if (!nav) {
        engine::log::error("{}: NavAgent.dontMove needs a NavMeshAgent on its object", name());
        return;
    }
    // True lets the agent write to the transform, false holds it back: (true, false) moves the
    // object without turning it. The path and the enabled state stay as they are.
    nav->updatePosition = pos;
    nav->updateRotation = rot;
}

engine::Vector3 NavAgent::nextPosReset() { return nextPosReset(transform().position()); }

engine::Vector3 NavAgent::nextPosReset(engine::Vector3 position) {
    engine::NavMeshAgent* nav = RealNavAgent();
    if (!nav) {
        engine::log::error("{}: NavAgent.nextPosReset needs a NavMeshAgent on its object", name());
        return position;
    }
    // Read before the overwrite: with the agent's next position at x 5 and 3 passed in, the call
    // returns 5 and leaves the agent at 3.
    const engine::Vector3 planned = nav->nextPosition();
    nav->setNextPosition(position);
    return planned;
}

void NavAgent::rotateLockOn() {
    // This turns off the whole agent, not just its turning, so ResetPath does nothing until it is
    // on again.
    if (engine::NavMeshAgent* nav = RealNavAgent()) nav->setEnabled(false);
}

void NavAgent::rotateLockOff() {
    if (engine::NavMeshAgent* nav = RealNavAgent()) nav->setEnabled(true);
}

void NavAgent::lookAtYSynk(engine::Vector3 lookPos) {
    // Levelling the point keeps the object upright: from height 1, a point at (3, 5, 0) is faced
    // as (3, 1, 0).
    lookPos.y = transform().position().y;
    transform().lookAt(lookPos);
}

engine::Tween NavAgent::DOMove(engine::Vector3 movePos, float delay) {
    // Must precede the switch-off below, because ResetPath skips a disabled agent and the old path
    // would remain.
    ResetPath();
    if (gameObject().compareTag("PLAYER")) engine::log::info("플레이어네요 회전잠금을 합니다");
    if (PlayerCtrl* player = playerOn(*this)) player->rotationLockOnNav();
    else if (engine::NavMeshAgent* nav = RealNavAgent()) nav->setEnabled(false);
    // One move at a time: an earlier one would fight this one for the transform.
    navTweener.kill();
    navTweener = engine::TweenSystem::current().move(transform(), movePos, delay);
    return navTweener;
}

void NavAgent::guiSetting() {}

void NavAgent::chaseButton() {
    if (engine::Transform* target = targetTran.get()) {
        engine::log::info("추격시도");
        SetDestination(target);
    } else {
        engine::log::info("타겟 없음 확인후 재시도 바람");
    }
}

void NavAgent::stopButton() {
    engine::log::info("회전 이동 중지해 보자");
    // A later SetDestination does not lift this; the flags stay false until dontMove is called
    // with true.
    dontMove(false, false);
}

engine::Routine NavAgent::debugRoutine() {
    // Clearing isDebug ends the loop, and setting it again does not restart it, since firstSetting
    // starts it only once.
    while (isDebug) {
        if (engine::NavMeshAgent* nav = RealNavAgent()) {
            isChase = nav->isStopped;
            if (!testGizmo) {
                testGizmo = vantleTooth::newGizmo();
                if (TestGizmo* gizmo = testGizmo.get()) {
                    gizmo->gameObject().setName("NavAgent_testGizmo");
                    gizmo->color = engine::Color::red();
                }
            }
            // Normalizing makes the marker show direction only: at (1, 0, 1) with desired velocity
            // (0, 0, 4) and gizmoRange 2, it sits at (1, 0, 3).
            if (TestGizmo* gizmo = testGizmo.get())
                gizmo->transform().setPosition(transform().position() + nav->desiredVelocity().normalized() * gizmoRange);
        }
        co_await engine::nextFrame();
    }
}

void NavAgent::describe(engine::Describer<NavAgent>& d) {
    d.base<GameObjectParent>();
    d.state("realNavAgent", &NavAgent::realNavAgent);
    d.state("_transform", &NavAgent::_transform);
    d.field("isDebug", &NavAgent::isDebug);
    d.state("isChase", &NavAgent::isChase);
    d.field("targetTran", &NavAgent::targetTran);
    d.state("isSetting", &NavAgent::isSetting);
    d.field("gizmoRange", &NavAgent::gizmoRange);
    d.state("navTweener", &NavAgent::navTweener);
    d.state("testGizmo", &NavAgent::testGizmo);
    d.method("ResetPath", &NavAgent::ResetPath);
    // The cast picks the overload without parameters; the bare name would be ambiguous.
    d.method("dontMove", static_cast<void (NavAgent::*)()>(&NavAgent::dontMove));
    d.method("rotateLockOn", &NavAgent::rotateLockOn);
    d.method("rotateLockOff", &NavAgent::rotateLockOff);
    d.method("SetDestination", static_cast<bool (NavAgent::*)(engine::Transform*)>(&NavAgent::SetDestination));
    d.method("chaseButton", &NavAgent::chaseButton);
    d.method("stopButton", &NavAgent::stopButton);
}
QMR_REGISTER(NavAgent);

} // namespace qmr
