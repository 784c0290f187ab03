#pragma once
// Ray: a half-line from an origin along a unit direction (metres).
#include "math/Vector.h"

#include <iosfwd>

namespace engine {

class Ray {
public:
    /// A ray from the origin along +z.
    Ray() = default;
    /// A ray from `origin` along `direction`, scaled to unit length; a zero direction stays zero
    /// and every point of such a ray is its origin.
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction_(direction.normalized()) {}

    Vector3 origin;

    /// Unit length (or zero, see the constructor).
    Vector3 direction() const { return direction_; }
    void setDirection(Vector3 direction) { direction_ = direction.normalized(); }

    /// The point `distance` metres along the ray (behind the origin when negative).
    Vector3 getPoint(float distance) const { return origin + direction_ * distance; }

private:
    Vector3 direction_ = Vector3::forward();
};

/// Writes "origin: (x, y, z), direction: (x, y, z)".
std::ostream& operator<<(std::ostream& out, const Ray& ray);

} // namespace engine
