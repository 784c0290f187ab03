#pragma once
// The walking body of every playable character. Each frame the player hands it the agent's desired
// velocity; it turns that into the animator's "Forward" and "Turn", turns the character toward the
// move, and lets the animator's root motion carry the character as rigid-body velocity. It never
// jumps, falls or crouches: every move counts as grounded and the capsule keeps its size.
#include "core/GameObject.h"
#include "core/Ref.h"
#include "math/Vector.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Rigidbody;
} // namespace engine

namespace qmr {

class ThirdPersonCharacter : public engine::Behaviour {
public:
    float mMovingTurnSpeed = 1000;      // extra turn, degrees per second, at full forward amount
    float mStationaryTurnSpeed = 1000;  // extra turn, degrees per second, at zero forward amount
    float m_JumpPower = 12;             // kept for scene data; nothing reads it
    float m_GravityMultiplier = 2;      // kept for scene data; nothing reads it
    float m_RunCycleLegOffset = 0.2f;   // phase offset of the leading-leg value
    float m_MoveSpeedMultiplier = 1;    // factor on the root-motion velocity
    float m_AnimSpeedMultiplier = 1;    // animator playback speed while moving
    float m_GroundCheckDistance = 0.1f;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Animator> m_Animator;
    bool m_IsGrounded = false;  // true from the first move on
    float m_OrigGroundCheckDistance = 0;
    float m_TurnAmount = 0;     // radians: the angle of the local move
    float m_ForwardAmount = 0;  // local z of the move
    engine::Vector3 m_GroundNormal = engine::Vector3::zero();
    float m_CapsuleHeight = 0;
    engine::Vector3 m_CapsuleCenter = engine::Vector3::zero();
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    bool gripObjectIs = false;  // while set the body does not turn
    bool isEnableCheck = true;  // while false every move is ignored

    /// Creation: takes the animator, rigid body and capsule, freezes the body's rotation.
    void awake() override;
    /// Root-motion step: the animator's position change of the frame becomes the body's velocity.
    void onAnimatorMove() override;

    /// One walking step; `move` is a world-space velocity (m/s). Runs also while disabled.
    void Move(engine::Vector3 move, bool crouch, bool jump);
    void Move(engine::Vector3 move);

    static void describe(engine::Describer<ThirdPersonCharacter>& d);
};

} // namespace qmr
