#pragma once
// Colliders: the shapes objects have in the physics world. A collider on an object with a rigid
// body (or below one) moves with that body; any other collider stands where its transform puts it.
// Metres, in the object's local space, scaled by the object's world scale.
//
//   Collider          isTrigger, center (enabled as any behaviour); the base of the four shapes
//   BoxCollider       size
//   SphereCollider    radius
//   CapsuleCollider   radius, height (end to end), direction (0 x, 1 y, 2 z)
//   MeshCollider      a triangle list (vertices, three indices a triangle)
//   Collision         what a collision call hands to behaviours
#include "core/GameObject.h"
#include "math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct PhysicsState;
}

/// Base of every shape. Made and owned by its object; the physics world only lists it. A disabled
/// collider (setEnabled(false), or its object inactive) is out of the world: no contacts, no hits.
/// Switching it off ends its contacts at once, so off and on again before a step enters anew.
class Collider : public Behaviour {
public:
    /// A trigger reports contacts but pushes nothing.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space, metres.
    Vector3 center;

    Collider();
    ~Collider() override;
    /// The rigid body this collider moves with (its object's or the nearest above it), or null.
    Rigidbody* attachedRigidbody() const;
    /// Order of creation among the colliders of this engine (overlaps come in this order).
    uint64_t creationOrder() const { return creationOrder_; }

    void onDisable() override;
    static void describe(Describer<Collider>& d);

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsState;
    PhysicsWorld* world_ = nullptr;
    uint32_t slot_ = 0;
    uint64_t creationOrder_ = 0;
};

/// A box of `size` metres (full edge lengths) around the centre.
class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::one();
    static void describe(Describer<BoxCollider>& d);
};

/// A ball of `radius` metres around the centre.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    static void describe(Describer<SphereCollider>& d);
};

/// A capsule along one local axis. `height` is end to end; a height below twice the radius is a ball.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    /// 0: x, 1: y, 2: z. Other values are read as y.
    int direction = 1;
    static void describe(Describer<CapsuleCollider>& d);
};

/// A triangle list in local space: `triangles` holds three vertex indices per triangle. Indices
/// outside `vertices` and a trailing partial triangle are skipped (with one error). On a moving
/// (non-kinematic) body the mesh acts as the convex hull of its vertices.
class MeshCollider final : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    static void describe(Describer<MeshCollider>& d);
};

/// A collision as a behaviour sees it: the other side and where they touch. Valid during the call only.
struct Collision {
    /// The other object's collider and its rigid body (null when it has none).
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    /// Velocity of the other side relative to this one, metres per second.
    Vector3 relativeVelocity;
    /// A contact point in world space, and the normal pointing from the other side to this one.
    Vector3 point;
    Vector3 normal;
    GameObject& gameObject() const { return collider->gameObject(); }
    Transform& transform() const { return collider->transform(); }
};

} // namespace engine
