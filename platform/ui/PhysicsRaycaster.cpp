/*
 * Turns a screen point into a camera ray and appends one world hit per collider it meets, in the
 * order raycastAll returns them.
 */
#include "ui/PhysicsRaycaster.h"

#include "physics/Collider.h"
#include "render/Camera.h"

namespace engine {

PhysicsRaycaster::PhysicsRaycaster(Camera& camera) : camera_(&camera) {}
PhysicsRaycaster::~PhysicsRaycaster() = default;

void PhysicsRaycaster::raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) {
    Camera* camera = camera_.get();
    if (!camera || !camera->enabled() || !camera->gameObject().activeInHierarchy()) return;
    const Ray ray = camera->screenPointToRay(screenPoint);
    for (const RaycastHit& h : physics::raycastAll(ray, maxDistance, filter)) {
        PointerHit hit;
        // The hit's graphic and canvas keep their null defaults, which mark it as a world hit.
        hit.object = &h.collider->gameObject();
        hit.distance = h.distance;
        hit.worldPosition = h.point;
        hits.push_back(hit);
    }
}

} // namespace engine
