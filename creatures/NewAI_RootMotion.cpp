/*
 * Steers a creature by writing damped animator floats from one loop that steps after each frame. A
 * step puts the planner back on the body, calls chaseInit, then either serves a pending look-at or
 * runs stateCalc followed by stateCheke. To move toward a point, nextMovePos comes first, because
 * it fills nextPosition, targetDis and targetDir; moveAll, movePos and moveRot then turn a
 * direction into parameters. isLife decides whether the loop goes on, and loop_ keeps it single.
 */
#include "creatures/NewAI_RootMotion.h"

#include "actions/ActionEvent.h"
#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "creatures/CreatureBody.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "player/NavAgent.h"
#include "reflect/Describer.h"

#include <cmath>

namespace qmr {

void NewAI_RootMotion::awake() { findCreatureBody(*this, ani_, tran_, nav_); }

void NewAI_RootMotion::start() {
    defaultChaseTarget(chaseTarget);
    // Written directly, not damped, so the animator has the base speed at once instead of easing
    // up to it.
    if (engine::Animator* ani = ani_.get()) ani->setFloat(moveSpeedTag, moveSpeed);
    engine::DebugGui::current().add(*this, *this);
    init();
}

void NewAI_RootMotion::onEnable() {
    // This also starts the loop when isLife was already set in the scene data; lifeStart then
    // returns early and lifeStartChild does not run.
    if (isLife && !isRoutineRunning(loop_)) startLoop();
}

void NewAI_RootMotion::lifeStart() {
    if (isLife) return;
    isLife = true;
    lifeStartChild();
    // After a lifeStop in the same frame the old loop may still be waiting for the frame's end;
    // startLoop stops it, so two loops never step the creature together.
    startLoop();
}

void NewAI_RootMotion::lifeStop() {
    // There is no guard here: lifeStopChild runs on every call, even when the creature was not
    // alive.
    isLife = false;
    lifeStopChild();
}

void NewAI_RootMotion::startLoop() { restartLoop(*this, loop_, Cro_chaseLife()); }

engine::Routine NewAI_RootMotion::Cro_chaseLife() {
    while (isLife) {
        co_await engine::endOfFrame();
        // lifeStop may have been called during the wait; without this second check one more step
        // would run after it.
        if (!isLife) break;
        if (tran_) resetPlanner(nav_, *tran_);
        chaseInit();
        // A null target given to lookAtTran ends here too, and the action is dropped without
        // running.
        if (isLookAt && !lookAtTarget) {
            // Its target is gone: the look-at is dropped and the state machine goes on.
            isLookAt = false;
            lookAtAction.reset();
        }
        // chaseInit has already run this frame; only stateCalc and stateCheke are held back.
        if (isLookAt) {
            lookAtStep();
            continue;
        }
        stateCalc();
        stateCheke();
    }
}

void NewAI_RootMotion::lookAtStep() {
    // The loop has just checked lookAtTarget, so it is set here. This call also refreshes
    // targetDir, which the angle test below reads.
    nextMovePos(lookAtTarget->position());
    moveRot(nextPosition, 1);
    // Forward is eased to 0 so that the creature turns on the spot.
    damp(forwardTag, 0);
    // The limit itself does not count as done: with a bearing of 45 degrees, a yaw of 40 keeps
    // turning and a yaw of 41 completes. Without a body the look-at stays pending.
    if (!tran_ || std::fabs(engine::mathf::deltaAngle(bodyYaw(*tran_), targetDir)) >= lookAtDoneAngle) return;
    // Cleared before the action runs, so an action that asks for a new look-at keeps it.
    ActionEvent* action = lookAtAction.get();
    isLookAt = false;
    lookAtAction.reset();
    if (action) action->action();
    lookAtChild();
}

void NewAI_RootMotion::lookAtTran(engine::Transform* lookAtTran, ActionEvent* action) {
    lookAtTarget = lookAtTran;
    lookAtAction = action;
    isLookAt = true;
    lookAtStart();
}

void NewAI_RootMotion::lookAtChild() {}
void NewAI_RootMotion::lookAtStart() {}
void NewAI_RootMotion::lifeStartChild() {}
void NewAI_RootMotion::lifeStopChild() {}
void NewAI_RootMotion::onGUIChild(engine::DebugGui&) {}

void NewAI_RootMotion::chaseStart() {
    // Without a target the call leaves isChase as it was.
    if (chaseTarget) isChase = true;
}

void NewAI_RootMotion::chaseStart(engine::Transform* newTarget) {
    chaseTarget = newTarget;
    // Goes through the virtual overload, so a kind that overrides chaseStart() is reached from
    // here as well.
    chaseStart();
}

// Accepts a transform, a game object or another component and resolves it to a transform. Null or
// an object of another type resolves to null, which clears chaseTarget and leaves isChase
// unchanged.
void NewAI_RootMotion::chaseStartByName(engine::Object* newTarget) {
    engine::Transform* t = dynamic_cast<engine::Transform*>(newTarget);
    if (auto* go = dynamic_cast<engine::GameObject*>(newTarget)) t = &go->transform();
    if (auto* c = dynamic_cast<engine::Component*>(newTarget); c && !t) t = &c->transform();
    chaseStart(t);
}

void NewAI_RootMotion::chaseStop() {
    engine::log::info("추격 중지 요청");
    // chaseTarget is kept, so a later chaseStart() resumes with the same target.
    isChase = false;
}

void NewAI_RootMotion::changeChaseTarget(engine::Transform* nextChaseTarget) { chaseTarget = nextChaseTarget; }

void NewAI_RootMotion::moveStop() { lockMove = true; }
void NewAI_RootMotion::rotateStop() { lockRotate = true; }
void NewAI_RootMotion::moveStart() { lockMove = false; }
void NewAI_RootMotion::rotateStart() { lockRotate = false; }
void NewAI_RootMotion::allStop() { lockMove = lockRotate = true; }
void NewAI_RootMotion::allStart() { lockMove = lockRotate = false; }

void NewAI_RootMotion::onGUI(engine::DebugGui& gui) {
    if (!isDebug) return;
    // The buttons read "Start" and "Chase".
    if (gui.button("시작")) lifeStart();
    if (gui.button("추격")) chaseStart();
    onGUIChild(gui);
}

engine::NavMeshAgent* NewAI_RootMotion::planner() const { return plannerOf(nav_); }

void NewAI_RootMotion::damp(const std::string& parameter, float value) {
    if (engine::Animator* ani = ani_.get())
        ani->setFloat(parameter, value, dampTime, engine::Engine::current().time().deltaTime());
}

void NewAI_RootMotion::nextMovePos(engine::Vector3 chasePos) {
    if (!tran_) return;
    nextPosition = planToward(nav_, *tran_, chasePos);
    const engine::Vector3 body = tran_->position();
    // Height is left out: from (1, 0, 1) to (4, 5, 5) the offset is (3, 0, 4), so targetDis is 5
    // and targetDir about 37 degrees.
    const engine::Vector3 d{chasePos.x - body.x, 0, chasePos.z - body.z};
    targetDis = d.magnitude();
    targetDir = engine::mathf::heading(d);
}

void NewAI_RootMotion::moveAll(engine::Vector3 d, float speederPos, float speederRot, float speeder) {
    // Written even when lockSpeed is set; only moveSpeeder honours that lock.
    damp(moveSpeedTag, moveSpeed * speeder);
    movePos(d, speederPos);
    moveRot(d, speederRot);
}

// `d` is in the body's frame, so z is the forward share and x, in moveRot, the turning share:
// (0.6, 0, 0.8) at scale 1 aims for forward 0.8 and turn 0.6. A lock writes 0 rather than skipping
// the write, so the old value fades out instead of staying.
void NewAI_RootMotion::movePos(engine::Vector3 d, float speederPos) { damp(forwardTag, lockMove ? 0 : d.z * speederPos); }

void NewAI_RootMotion::moveRot(engine::Vector3 d, float speederRot) { damp(turnTag, lockRotate ? 0 : d.x * speederRot); }

void NewAI_RootMotion::moveSpeeder(float speeder) {
    if (!lockSpeed) damp(moveSpeedTag, moveSpeed * speeder);
}

void NewAI_RootMotion::moving() {
    engine::Transform* target = chaseTarget.get();
    if (!target) return;
    nextMovePos(target->position());
    moveAll(nextPosition, 1, 1, 1);
}

void NewAI_RootMotion::describe(engine::Describer<NewAI_RootMotion>& d) {
    d.field("forwardTag", &NewAI_RootMotion::forwardTag);
    d.field("turnTag", &NewAI_RootMotion::turnTag);
    d.field("moveSpeedTag", &NewAI_RootMotion::moveSpeedTag);
    d.field("isDebug", &NewAI_RootMotion::isDebug);
    d.field("ani_", &NewAI_RootMotion::ani_);
    d.field("tran_", &NewAI_RootMotion::tran_);
    d.field("chaseTarget", &NewAI_RootMotion::chaseTarget);
    d.field("isLife", &NewAI_RootMotion::isLife);
    d.field("isChase", &NewAI_RootMotion::isChase);
    d.field("moveSpeed", &NewAI_RootMotion::moveSpeed);
    d.state("nav_", &NewAI_RootMotion::nav_);
    d.field("lockMove", &NewAI_RootMotion::lockMove);
    d.field("lockRotate", &NewAI_RootMotion::lockRotate);
    d.field("lockSpeed", &NewAI_RootMotion::lockSpeed);
    d.state("targetDis", &NewAI_RootMotion::targetDis);
    d.state("targetDir", &NewAI_RootMotion::targetDir);
    d.state("nextPosition", &NewAI_RootMotion::nextPosition);
    d.state("isLookAt", &NewAI_RootMotion::isLookAt);
    d.state("lookAtTarget", &NewAI_RootMotion::lookAtTarget);
    d.state("lookAtAction", &NewAI_RootMotion::lookAtAction);
    d.method("init", &NewAI_RootMotion::init);
    d.method("lifeStart", &NewAI_RootMotion::lifeStart);
    d.method("lifeStop", &NewAI_RootMotion::lifeStop);
    // chaseStart is overloaded, so the cast picks the version without arguments; the entry below
    // shares the name and takes an object.
    d.method("chaseStart", static_cast<void (NewAI_RootMotion::*)()>(&NewAI_RootMotion::chaseStart));
    d.method("chaseStart", &NewAI_RootMotion::chaseStartByName);
    d.method("chaseStop", &NewAI_RootMotion::chaseStop);
    d.method("changeChaseTarget", &NewAI_RootMotion::changeChaseTarget);
    d.method("moveStop", &NewAI_RootMotion::moveStop);
    d.method("rotateStop", &NewAI_RootMotion::rotateStop);
    d.method("moveStart", &NewAI_RootMotion::moveStart);
    d.method("rotateStart", &NewAI_RootMotion::rotateStart);
    d.method("allStop", &NewAI_RootMotion::allStop);
    d.method("allStart", &NewAI_RootMotion::allStart);
    d.method("moving", &NewAI_RootMotion::moving);
    d.method("changeState", &NewAI_RootMotion::changeState);
}
QMR_REGISTER(NewAI_RootMotion);

} // namespace qmr
