#pragma once
// The physics world: one per engine (a service), stepped once per fixed step on Bullet.
//
//   QueryFilter, RaycastHit     query inputs and results
//   PhysicsWorld                the service: step, queries, layer matrix, gravity
//   physics::raycast ...        the same queries on the current engine's world
//
// Each fixed step: bodies and colliders that were switched on, off, added or reshaped are put in
// or taken out; kinematic bodies and body-less colliders take their pose from their transforms;
// dynamic bodies take their velocity, forces and any pose set from outside; the world steps once
// by fixedDeltaTime; dynamic bodies are written back to their transforms; then contacts are
// compared with the last step's and the calls go out.
//
// Contacts are per pair of colliders. A pair has a contact when the shapes overlap, at least one
// of the two has a rigid body (kinematic counts) and the layer matrix lets their layers meet; with
// a trigger on either side it is a trigger contact, else a collision. Enter comes in the step the
// contact begins, stay (triggers) in every step while it lasts, exit in the step it ends. A
// collider that is disabled, whose object is deactivated or which is destroyed loses its contacts
// without an exit; switched on again while overlapping, it gets an enter in the next step. The
// calls reach every behaviour of both objects, disabled ones included, in pair order.
#include "core/Engine.h"
#include "math/Math.h"
#include "math/Ray.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

/// Which colliders a query sees: layers by bit (all by default) and whether triggers count.
struct QueryFilter {
    uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
};

/// One ray hit. Metres, world space.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Rigidbody* rigidbody() const;
    Transform& transform() const;
};

namespace detail {
struct PhysicsState;
}

class PhysicsWorld final : public EngineService, public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// Metres per second squared.
    Vector3 gravity{0, -9.81f, 0};

    /// Row per layer: bit b set means the layer meets layer b. Every layer meets every layer until set.
    void setLayerMatrix(const std::array<uint32_t, 32>& rows);
    bool layersMeet(int a, int b) const;

    /// Nearest hit along the ray within maxDistance metres, or nothing. A zero direction hits
    /// nothing. Hit pointers are valid until the next physics step; keep the collider as a Ref.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      const QueryFilter& filter = {});
    /// Every collider the ray hits within maxDistance, one hit each, nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                       const QueryFilter& filter = {});
    /// Colliders that overlap the ball, in creation order. A negative radius finds nothing.
    std::vector<Collider*> overlapSphere(Vector3 center, float radius, const QueryFilter& filter = {});

    void physicsStep() override;

    // ---- for Collider and Rigidbody (not for game code) ----
    void add(Collider& collider);
    void remove(Collider& collider);
    /// Forgets the collider's contacts without exit calls.
    void endContacts(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

private:
    std::unique_ptr<detail::PhysicsState> state_;
};

namespace physics {
/// The queries of the current engine's world (see PhysicsWorld).
std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                  const QueryFilter& filter = {});
std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                   const QueryFilter& filter = {});
std::vector<Collider*> overlapSphere(Vector3 center, float radius, const QueryFilter& filter = {});
} // namespace physics

} // namespace engine
