#pragma once
// Plane: the points p with dot(normal, p) + distance == 0. The normal is unit length, so distance
// is the plane's signed distance from the world origin, measured against the normal (metres).
#include "math/Ray.h"
#include "math/Vector.h"

#include <optional>

namespace engine {

class Plane {
public:
    /// The plane through the origin facing +y.
    Plane() = default;
    /// From a normal (scaled to unit length) and the distance term above. A zero normal gives a
    /// degenerate plane: every point is at distance 0 and on no side, and no ray meets it.
    Plane(Vector3 normal, float distance);
    /// Through `point`, facing along `normal`.
    Plane(Vector3 normal, Vector3 point);
    /// Through three points; the normal is cross(b - a, c - a), so a, b and c run clockwise
    /// seen from the side it faces. Points on one line give the degenerate plane of a zero normal.
    Plane(Vector3 a, Vector3 b, Vector3 c);

    Vector3 normal() const { return normal_; }
    float distance() const { return distance_; }

    /// Signed distance from the plane, positive on the side the normal faces.
    float getDistanceToPoint(Vector3 point) const { return dot(normal_, point) + distance_; }
    /// True when the point lies strictly on the side the normal faces.
    bool getSide(Vector3 point) const { return getDistanceToPoint(point) > 0; }
    /// True when both points lie on the same side (a point on the plane counts as the back).
    bool sameSide(Vector3 a, Vector3 b) const { return getSide(a) == getSide(b); }
    /// The point of the plane nearest `point`.
    Vector3 closestPointOnPlane(Vector3 point) const { return point - normal_ * getDistanceToPoint(point); }
    /// The same points, facing the other way.
    Plane flipped() const;

    /// How far along the ray it meets the plane: nothing when the ray runs parallel to the plane
    /// or the meeting lies behind its origin; 0 when the origin is on the plane.
    std::optional<float> raycast(const Ray& ray) const;

private:
    Vector3 normal_ = Vector3::up();
    float distance_ = 0;
};

} // namespace engine
