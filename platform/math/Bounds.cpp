/*
 * The box is stored as centre and extents, while the tests and growth work on the corners derived
 * from them. Growing a box merges corners and hands them to setMinMax, which converts back.
 * Extents stay non-negative because sizes go through magnitudes and corners are sorted first.
 */
#include "Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

Vector3 magnitudes(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 lowest(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }

Vector3 highest(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

} // namespace

Bounds::Bounds(Vector3 center, Vector3 size) : center_(center), extents_(magnitudes(size) * 0.5f) {}

void Bounds::setExtents(Vector3 e) { extents_ = magnitudes(e); }

void Bounds::setMinMax(Vector3 a, Vector3 b) {
    const Vector3 lo = lowest(a, b), hi = highest(a, b);
    // Corners 2 and 6 on an axis give extent 2 and centre 2 + 2 = 4.
    extents_ = (hi - lo) * 0.5f;
    center_ = lo + extents_;
}

void Bounds::encapsulate(Vector3 point) { setMinMax(lowest(min(), point), highest(max(), point)); }

void Bounds::encapsulate(const Bounds& other) {
    setMinMax(lowest(min(), other.min()), highest(max(), other.max()));
}

bool Bounds::contains(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::intersects(const Bounds& o) const {
    const Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

std::optional<float> Bounds::intersectRay(const Ray& ray) const {
    // Slabs: the ray is inside the box where it is between both faces on every axis at once.
    const Vector3 lo = min(), hi = max(), o = ray.origin, d = ray.direction();
    // Starting at 0 rules out hits behind the origin: a slab spanning distances -3 to -1 gives
    // enter 0 and leave -1, a miss.
    float enter = 0;
    float leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0) {
            // A ray parallel to this slab never crosses its faces, so it misses unless it starts
            // between them. Handling it here also avoids dividing by zero.
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        // A negative direction component meets the high face first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    return enter;
}

} // namespace engine
