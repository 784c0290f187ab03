#pragma once
// PhysicsRaycaster: lets the event system press world objects. It casts the camera's ray through
// the pointer into the physics world and adds every collider hit, nearest first, as a world hit
// on the collider's object. A camera that is gone or switched off adds nothing.
//
// The caller keeps it alive while it is added: EventSystem::current().addRaycaster(caster).
#include "core/Ref.h"
#include "physics/PhysicsWorld.h"
#include "ui/PointerEvents.h"

#include <limits>

namespace engine {

class Camera;

class PhysicsRaycaster final : public PointerRaycaster {
public:
    explicit PhysicsRaycaster(Camera& camera);
    ~PhysicsRaycaster() override;

    /// Metres along the ray; layers and triggers seen.
    float maxDistance = std::numeric_limits<float>::infinity();
    QueryFilter filter;

    void raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) override;

private:
    Ref<Camera> camera_;
};

} // namespace engine
