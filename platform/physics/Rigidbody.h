#pragma once
// Rigidbody: puts its object under physics. Its colliders (on its object and below it, down to the
// next body) move with it. Dynamic bodies are moved by the world and written back to the transform
// after each step; kinematic bodies follow their transform (or MovePosition/MoveRotation).
// Metres, seconds, kilograms, degrees.
#include "core/GameObject.h"
#include "math/Math.h"

#include <cstdint>
#include <optional>

namespace engine {

class PhysicsWorld;
namespace detail {
struct PhysicsState;
}

/// Axes a body may not move or turn along, as bits of Rigidbody::constraints.
enum RigidbodyConstraints : int32_t {
    constraintsNone = 0,
    freezePositionX = 2,
    freezePositionY = 4,
    freezePositionZ = 8,
    freezeRotationX = 16,
    freezeRotationY = 32,
    freezeRotationZ = 64,
    freezePosition = 14,
    freezeRotation = 112,
    freezeAll = 126,
};

/// How AddForce applies its vector.
enum class ForceMode : int32_t { force = 0, impulse = 1, velocityChange = 2, acceleration = 5 };

class Rigidbody final : public Component {
public:
    /// Kilograms; 0 or less is read as 1e-7 kg.
    float mass = 1.0f;
    /// Velocity lost per second: each step scales velocity by 1 / (1 + drag * step).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// A kinematic body is moved only by its transform (or MovePosition/MoveRotation), yet pushes
    /// dynamic bodies and has contacts.
    bool isKinematic = false;
    /// Metres per second, world space. Read back from the world after each step.
    Vector3 velocity;
    /// Degrees per second about each world axis. Read back after each step.
    Vector3 angularVelocity;
    /// RigidbodyConstraints bits.
    int32_t constraints = constraintsNone;

    Rigidbody();
    ~Rigidbody() override;

    /// Moves the body to `position` in the next step (a kinematic body sweeps there, pushing what
    /// it meets; a dynamic one is placed there).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    /// Applies `force` (world space) in the next step. A body that is kinematic or inactive then
    /// ignores it: what an inactive body is given is dropped, not saved for its return.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::force);
    /// Applies `torque` (world space, newton metres) over the next step, about the body's centre;
    /// kinematic and inactive bodies ignore it as they ignore AddForce.
    void AddTorque(Vector3 torque);

    static void describe(Describer<Rigidbody>& d);

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsState;
    PhysicsWorld* world_ = nullptr;
    uint32_t slot_ = 0;
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    Vector3 pendingForce_;      // Newtons to apply over the next step
    Vector3 pendingVelocity_;   // metres per second to add at the next step
    Vector3 pendingTorque_;     // newton metres to apply over the next step
};

} // namespace engine
