/*
 * Moves a creature by turning and shifting its transform directly, with the agent used only for
 * planning. After each frame the loop puts the planner back on the body and calls chaseInit,
 * stateCalc and stateCheke in that order, unless isLifePause holds it. nextMoveRotCalc has to run
 * before moveRot, which applies the realRotateSpeed it leaves behind. nextMoveDisDirCalc measures
 * distance and angles without moving anything.
 */
#include "creatures/NewAI_TransMove.h"

#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/Transform.h"
#include "creatures/CreatureBody.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "player/NavAgent.h"
#include "reflect/Describer.h"

#include <cmath>

namespace qmr {

namespace {
float frameTime() { return engine::Engine::current().time().deltaTime(); }
} // namespace

void NewAI_TransMove::awake() { findCreatureBody(*this, ani_, tran_, nav_); }

void NewAI_TransMove::start() {
    defaultChaseTarget(chaseTarget);
    engine::DebugGui::current().add(*this, *this);
    init();
}

void NewAI_TransMove::onEnable() {
    // The running check keeps a second loop from starting beside the one loop_ already names.
    if (isLife && !isRoutineRunning(loop_)) startLoop();
}

void NewAI_TransMove::lifeStart() {
    // A second call while alive must not run lifeStartChild again or restart the loop.
    if (isLife) return;
    isLife = true;
    lifeStartChild();
    if (engine::Animator* ani = ani_.get()) ani->setBool("Life", true);
    startLoop();
}

void NewAI_TransMove::startLoop() { restartLoop(*this, loop_, Cro_chaseLife()); }

engine::Routine NewAI_TransMove::Cro_chaseLife() {
    while (isLife) {
        co_await engine::endOfFrame();
        // The wait comes before this test, so a paused loop still yields every frame and picks up
        // again after reStart without a new routine. The planner reset is skipped as well while
        // paused.
        if (isLifePause) continue;
        if (tran_) resetPlanner(nav_, *tran_);
        chaseInit();
        stateCalc();
        stateCheke();
    }
}

void NewAI_TransMove::pause() {
    engine::log::info("장비를 정지합니다.");
    isLifePause = true;
    // The flag stops the loop's steps; the animator is stopped separately by childPause, so an
    // override that does not call the base leaves its speed alone.
    childPause();
}

void NewAI_TransMove::reStart() {
    engine::log::info("정지 풀어줍니다");
    isLifePause = false;
    childReStart();
}

void NewAI_TransMove::childPause() {
    if (engine::Animator* ani = ani_.get()) ani->speed = 0;
}

void NewAI_TransMove::childReStart() {
    // The speed becomes 1 whatever it was before the pause.
    if (engine::Animator* ani = ani_.get()) ani->speed = 1;
}

void NewAI_TransMove::lifeStartChild() {}

void NewAI_TransMove::chaseStart() {
    if (chaseTarget) isChase = true;
}

void NewAI_TransMove::changeChaseTarget(engine::Transform* nextChaseTarget) { chaseTarget = nextChaseTarget; }

void NewAI_TransMove::onGUIChild(engine::DebugGui&) {}

void NewAI_TransMove::onGUI(engine::DebugGui& gui) {
    if (!isDebug) return;
    // The button reads "Start".
    if (gui.button("시작")) lifeStart();
    onGUIChild(gui);
}

engine::NavMeshAgent* NewAI_TransMove::planner() const { return plannerOf(nav_); }

void NewAI_TransMove::nextMoveRotCalc(engine::Vector3 targetPos) {
    if (!tran_) return;
    nextPosition = planToward(nav_, *tran_, targetPos);
    // nextPosition is in the body's frame, so its heading is the signed turn still needed, with 0
    // meaning straight ahead. With no planned direction there is nothing to turn toward, hence 0.
    float a = nextPosition.sqrMagnitude() > 0 ? engine::mathf::heading(nextPosition) : 0.0f;
    const float dt = frameTime();
    if (dt <= 0) {
        a = 0;  // time stands still: no turn, capped or not
    } else if (aIRotateType == AIRotateType::MaxRotLimit) {
        // The cap is the turn allowed in this frame: at rotateSpeed 90 and a frame of 0.02 s it is
        // 1.8 degrees, so a needed turn of -30 becomes -1.8. With another rotate type the whole
        // turn is made in one frame.
        const float cap = rotateSpeed * dt;
        if (std::fabs(a) > cap) a = engine::mathf::sign(a) * cap;
    }
    // Despite its name this holds degrees for the current frame, which is why moveRot does not
    // multiply by the frame time again.
    realRotateSpeed = a;
}

void NewAI_TransMove::nextMoveDisDirCalc(engine::Vector3 chaseVector) {
    if (!tran_) return;
    const engine::Vector3 d = chaseVector - tran_->position();
    // Height counts here: an offset of (3, 12, 4) gives 13, not 5.
    targetDis = d.magnitude();
    targetDir = engine::mathf::heading(d);
    // The difference between the body's yaw and the bearing, so it is only right until the body
    // next turns.
    targetAngle = engine::mathf::deltaAngle(bodyYaw(*tran_), targetDir);
}

void NewAI_TransMove::moveRot(float childRotate) {
    if (tran_) tran_->rotate({0, realRotateSpeed * childRotate, 0});
}

void NewAI_TransMove::movePos(float childSpeed) {
    // The step's length scales with the frame time: moveSpeed 3, a frame of 0.02 s and childSpeed
    // 1 give 0.06.
    if (tran_) tran_->translate(tran_->forward() * (moveSpeed * frameTime() * childSpeed));
}

void NewAI_TransMove::moving() {
    engine::Transform* target = chaseTarget.get();
    if (!target) return;
    // Both calculations come before the body changes, so they see the same pose; turning before
    // stepping makes movePos read the new forward direction.
    nextMoveDisDirCalc(target->position());
    nextMoveRotCalc(target->position());
    moveRot(1);
    movePos(1);
}

void NewAI_TransMove::describe(engine::Describer<NewAI_TransMove>& d) {
    d.field("forwardTag", &NewAI_TransMove::forwardTag);
    d.field("turnTag", &NewAI_TransMove::turnTag);
    d.field("moveSpeedTag", &NewAI_TransMove::moveSpeedTag);
    d.field("isDebug", &NewAI_TransMove::isDebug);
    d.field("ani_", &NewAI_TransMove::ani_);
    d.field("tran_", &NewAI_TransMove::tran_);
    d.field("chaseTarget", &NewAI_TransMove::chaseTarget);
    d.field("moveSpeed", &NewAI_TransMove::moveSpeed);
    d.field("rotateSpeed", &NewAI_TransMove::rotateSpeed);
    // Values worked out at run time are registered with state, the settings with field.
    d.state("realRotateSpeed", &NewAI_TransMove::realRotateSpeed);
    d.state("nav_", &NewAI_TransMove::nav_);
    d.state("nextPosition", &NewAI_TransMove::nextPosition);
    d.state("targetDis", &NewAI_TransMove::targetDis);
    d.state("targetDir", &NewAI_TransMove::targetDir);
    d.state("targetAngle", &NewAI_TransMove::targetAngle);
    d.field("isLife", &NewAI_TransMove::isLife);
    d.field("isChase", &NewAI_TransMove::isChase);
    d.field("aIRotateType", &NewAI_TransMove::aIRotateType);
    d.field("isLifePause", &NewAI_TransMove::isLifePause);
    d.method("init", &NewAI_TransMove::init);
    d.method("lifeStart", &NewAI_TransMove::lifeStart);
    d.method("pause", &NewAI_TransMove::pause);
    d.method("reStart", &NewAI_TransMove::reStart);
    d.method("chaseStart", &NewAI_TransMove::chaseStart);
    d.method("changeChaseTarget", &NewAI_TransMove::changeChaseTarget);
    d.method("moving", &NewAI_TransMove::moving);
    d.method("changeState", &NewAI_TransMove::changeState);
}
QMR_REGISTER(NewAI_TransMove);

} // namespace qmr
