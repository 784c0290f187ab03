#pragma once
// Bounds: an axis-aligned box held as its centre and extents (half its size), in metres.
// Faces count as inside: a point on a face is contained, boxes that touch intersect.
#include "math/Ray.h"
#include "math/Vector.h"

#include <optional>

namespace engine {

class Bounds {
public:
    /// The empty box at the origin.
    Bounds() = default;
    /// A box around `center` of the given full size; a negative size counts as its magnitude.
    Bounds(Vector3 center, Vector3 size);

    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) { center_ = c; }
    /// Half the size on each axis, never negative.
    Vector3 extents() const { return extents_; }
    void setExtents(Vector3 e);
    Vector3 size() const { return extents_ * 2; }
    void setSize(Vector3 s) { setExtents(s * 0.5f); }
    /// The corner with the smallest coordinates, and the largest.
    Vector3 min() const { return center_ - extents_; }
    Vector3 max() const { return center_ + extents_; }
    /// The box spanning min..max; corners given the wrong way round are sorted per axis.
    void setMinMax(Vector3 min, Vector3 max);

    /// Grows the box just enough to hold the point, or the other box.
    void encapsulate(Vector3 point);
    void encapsulate(const Bounds& other);

    /// True when the point is inside or on a face.
    bool contains(Vector3 point) const;
    /// True when the boxes overlap or touch.
    bool intersects(const Bounds& other) const;
    /// How far along the ray it enters the box: 0 when its origin is inside, nothing when it
    /// misses or the box lies behind it.
    std::optional<float> intersectRay(const Ray& ray) const;

    bool operator==(const Bounds&) const = default;

private:
    Vector3 center_;
    Vector3 extents_;
};

} // namespace engine
