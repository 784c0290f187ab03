/*
 * Turns a desired velocity into animator parameters, a rotation and rigid-body velocity. awake
 * must run first, since it fetches the components and the capsule size that the other methods use.
 * Move then sets the grounded flag and root motion, and onAnimatorMove relies on both: before the
 * first accepted Move it leaves the body alone. A missing component is logged once in awake, after
 * which the steps that need it are skipped quietly.
 */
#include "player/ThirdPersonCharacter.h"

#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"

#include <cmath>

namespace qmr {

namespace {

float frameTime() { return engine::Engine::current().time().deltaTime(); }

} // namespace

void ThirdPersonCharacter::awake() {
    m_Animator = getComponent<engine::Animator>();
    if (engine::Animator* a = m_Animator.get()) {
        // With this controller every Move returns at its first line, so the parameters, the
        // turning and the root-motion flag are left to others.
        if (a->controllerName() == "ScorpionPlayerController") isEnableCheck = false;
    } else {
        engine::log::error("{}: ThirdPersonCharacter finds no Animator on its object; its moves are skipped", name());
    }
    m_Rigidbody = getComponent<engine::Rigidbody>();
    m_Capsule = getComponent<engine::CapsuleCollider>();
    if (engine::CapsuleCollider* capsule = m_Capsule.get()) {
        m_CapsuleHeight = capsule->height;
        m_CapsuleCenter = capsule->center;
    } else {
        engine::log::error("{}: ThirdPersonCharacter finds no CapsuleCollider on its object; its size is not kept", name());
    }
    if (engine::Rigidbody* body = m_Rigidbody.get()) {
        // Physics contacts must not tip or spin the body; its heading comes from the transform
        // rotation in Move.
        body->constraints = engine::freezeRotation;
    } else {
        engine::log::error("{}: ThirdPersonCharacter finds no Rigidbody on its object; root motion does not move it", name());
    }
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void ThirdPersonCharacter::Move(engine::Vector3 move) {
    engine::log::info("{}: ThirdPersonCharacter.Move without crouch and jump", name());
    Move(move, false, false);
}

void ThirdPersonCharacter::Move(engine::Vector3 move, bool, bool) {
    if (!isEnableCheck) return;
    engine::Animator* a = m_Animator.get();
    if (!a) return;  // logged at creation
    const float dt = frameTime();
    // Longer moves are cut to length 1 while shorter ones keep theirs, so a slow walk gives a
    // small forward amount. A velocity of (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    if (move.magnitude() > 1) move = move.normalized();
    const engine::Vector3 local = transform().inverseTransformDirection(move);
    m_IsGrounded = true;
    a->applyRootMotion = true;
    m_ForwardAmount = local.z;
    if (!gripObjectIs) {
        // The angle is in radians but scales a speed in degrees per second, so the turn slows as
        // the character lines up with the move. A move straight to the right gives about 1.57; at
        // speed 1000 and a 0.02 s frame that turns 31.4 degrees.
        m_TurnAmount = std::atan2(local.x, local.z);
        const float turnSpeed = engine::mathf::lerp(mStationaryTurnSpeed, mMovingTurnSpeed, m_ForwardAmount);
        transform().rotate({0, m_TurnAmount * turnSpeed * dt, 0});
    }
    if (engine::CapsuleCollider* capsule = m_Capsule.get()) {
        // Puts back the size taken in awake, so a change made elsewhere lasts until the next
        // accepted move.
        capsule->height = m_CapsuleHeight;
        capsule->center = m_CapsuleCenter;
    }
    m_Crouching = false;

    a->setFloat("Forward", m_ForwardAmount, 0.1f, dt);
    a->setFloat("Turn", m_TurnAmount, 0.1f, dt);
    const float phase = a->getCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset;
    // The sign tells which half of the run cycle is playing. A normalized time of 1.4 plus the
    // offset 0.2 wraps from 1.6 to 0.6, the second half, so a forward amount of 0.8 is sent as
    // -0.8.
    const float cycle = engine::mathf::repeat(phase, 1);
    const float jumpLeg = (cycle < 0.5f ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) a->setFloat("JumpLeg", jumpLeg);
    a->speed = (m_IsGrounded && local.sqrMagnitude() > 0) ? m_AnimSpeedMultiplier : 1.0f;
}

void ThirdPersonCharacter::onAnimatorMove() {
    const float dt = frameTime();
    // The test on dt guards the division below; written this way it also rejects NaN.
    if (!m_IsGrounded || !(dt > 0)) return;
    engine::Rigidbody* body = m_Rigidbody.get();
    engine::Animator* a = m_Animator.get();
    if (!body || !a) return;  // logged at creation
    engine::Vector3 v = a->deltaPosition() * m_MoveSpeedMultiplier / dt;
    // Root motion steers the horizontal part alone; keeping the body's own y lets gravity go on
    // acting.
    v.y = body->velocity.y;
    body->velocity = v;
}

void ThirdPersonCharacter::describe(engine::Describer<ThirdPersonCharacter>& d) {
    d.field("mMovingTurnSpeed", &ThirdPersonCharacter::mMovingTurnSpeed);
    d.field("mStationaryTurnSpeed", &ThirdPersonCharacter::mStationaryTurnSpeed);
    d.field("m_JumpPower", &ThirdPersonCharacter::m_JumpPower);
    d.field("m_GravityMultiplier", &ThirdPersonCharacter::m_GravityMultiplier);
    d.field("m_RunCycleLegOffset", &ThirdPersonCharacter::m_RunCycleLegOffset);
    d.field("m_MoveSpeedMultiplier", &ThirdPersonCharacter::m_MoveSpeedMultiplier);
    d.field("m_AnimSpeedMultiplier", &ThirdPersonCharacter::m_AnimSpeedMultiplier);
    d.field("m_GroundCheckDistance", &ThirdPersonCharacter::m_GroundCheckDistance);
    d.state("m_Rigidbody", &ThirdPersonCharacter::m_Rigidbody);
    d.state("m_Animator", &ThirdPersonCharacter::m_Animator);
    d.state("m_IsGrounded", &ThirdPersonCharacter::m_IsGrounded);
    d.state("m_OrigGroundCheckDistance", &ThirdPersonCharacter::m_OrigGroundCheckDistance);
    d.state("m_TurnAmount", &ThirdPersonCharacter::m_TurnAmount);
    d.state("m_ForwardAmount", &ThirdPersonCharacter::m_ForwardAmount);
    d.state("m_GroundNormal", &ThirdPersonCharacter::m_GroundNormal);
    d.state("m_CapsuleHeight", &ThirdPersonCharacter::m_CapsuleHeight);
    d.state("m_CapsuleCenter", &ThirdPersonCharacter::m_CapsuleCenter);
    d.state("m_Capsule", &ThirdPersonCharacter::m_Capsule);
    d.state("m_Crouching", &ThirdPersonCharacter::m_Crouching);
    d.state("gripObjectIs", &ThirdPersonCharacter::gripObjectIs);
    d.field("isEnableCheck", &ThirdPersonCharacter::isEnableCheck);
}
QMR_REGISTER(ThirdPersonCharacter);

} // namespace qmr
