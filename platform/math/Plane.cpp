/*
 * Builds planes and meets them with rays. The constructors read normal_ while computing distance_,
 * which works because normal_ is declared first and so is already unit length.
 */
#include "Plane.h"

#include <cmath>

namespace engine {

Plane::Plane(Vector3 normal, float distance)
    : normal_(normal.normalized()), distance_(normal_ == Vector3::zero() ? 0.0f : distance) {}

Plane::Plane(Vector3 normal, Vector3 point) : normal_(normal.normalized()), distance_(-dot(normal_, point)) {}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal_(cross(b - a, c - a).normalized()), distance_(-dot(normal_, a)) {}

Plane Plane::flipped() const {
    Plane p;
    p.normal_ = -normal_;
    p.distance_ = -distance_;
    return p;
}

std::optional<float> Plane::raycast(const Ray& ray) const {
    const float along = dot(ray.direction(), normal_);
    const float from = getDistanceToPoint(ray.origin);
    if (normal_ == Vector3::zero()) return std::nullopt;
    // Tested before the parallel case, so a ray lying in the plane meets it at 0.
    if (from == 0) return 0.0f;
    if (along == 0) return std::nullopt;
    // From 3 above an upward-facing plane, straight down: -3 / -1 = 3.
    const float t = -from / along;
    if (!(t >= 0) || !std::isfinite(t)) return std::nullopt;
    return t;
}

} // namespace engine
