/*
 * Measures, blends, compares and prints vectors. Lengths, projections and angles are worked out in
 * double and rounded to float at the end, while blending and stepping stay in float. The clamped
 * lerps limit t and hand over to the unclamped ones, and signedAngle takes its size from angle and
 * adds only a sign. No function here keeps state, so calls can come in whatever order.
 */
#include "Vector.h"

#include "Mathf.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {

// Lengths and angles go through double so large or tiny floats neither overflow nor vanish.
struct Double3 {
    double x, y, z;
};

Double3 widen(const Vector3& v) {
    return {v.x, v.y, v.z};
}

double length(const Double3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double dot(const Double3& a, const Double3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Double3 cross(const Double3& a, const Double3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr double radiansToDegrees = 180.0 / 3.14159265358979323846;

float clampedT(float t) {
    return mathf::clamp01(t);
}

} // namespace

float Vector2::magnitude() const {
    return static_cast<float>(std::hypot(static_cast<double>(x), static_cast<double>(y)));
}

Vector2 Vector2::normalized() const {
    const double len = std::hypot(static_cast<double>(x), static_cast<double>(y));
    if (len == 0.0) {
        return zero();
    }
    return {static_cast<float>(x / len), static_cast<float>(y / len)};
}

float Vector3::magnitude() const {
    return static_cast<float>(length(widen(*this)));
}

Vector3 Vector3::normalized() const {
    // A vector like (1e-30, 0, 0) squares to 1e-60, which would vanish in float but not in double,
    // so the exact zero test below doesn't swallow tiny vectors.
    const double len = length(widen(*this));
    if (len == 0.0) {
        return zero();
    }
    return {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
}

// The difference is rounded to float before its length is taken in double.
float distance(const Vector2& a, const Vector2& b) {
    return (a - b).magnitude();
}

float distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

Vector2 lerp(const Vector2& a, const Vector2& b, float t) {
    return lerpUnclamped(a, b, clampedT(t));
}

Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
    return lerpUnclamped(a, b, clampedT(t));
}

Vector2 lerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {mathf::lerpUnclamped(a.x, b.x, t), mathf::lerpUnclamped(a.y, b.y, t)};
}

Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {mathf::lerpUnclamped(a.x, b.x, t), mathf::lerpUnclamped(a.y, b.y, t),
            mathf::lerpUnclamped(a.z, b.z, t)};
}

Vector2 moveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
    // A negative step would otherwise move away from the target.
    if (maxDelta <= 0.0f) {
        return current;
    }
    const Vector2 gap = target - current;
    const float gapLength = gap.magnitude();
    // Landing on the target itself avoids overshoot and rounding drift. It also covers a gap of 0,
    // so the division below has a positive divisor.
    if (gapLength <= maxDelta) {
        return target;
    }
    // With a gap of (3, 4), length 5, and maxDelta 2, the factor is 0.4 and the step (1.2, 1.6).
    return current + gap * (maxDelta / gapLength);
}

Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    if (maxDelta <= 0.0f) {
        return current;
    }
    const Vector3 gap = target - current;
    const float gapLength = gap.magnitude();
    if (gapLength <= maxDelta) {
        return target;
    }
    return current + gap * (maxDelta / gapLength);
}

// The tolerance is per component, not a distance, and a NaN component makes the result false.
bool approximately(const Vector2& a, const Vector2& b, float epsilon) {
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon;
}

bool approximately(const Vector3& a, const Vector3& b, float epsilon) {
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon;
}

Vector3 project(const Vector3& v, const Vector3& onNormal) {
    const Double3 n = widen(onNormal);
    const double nn = dot(n, n);
    if (nn == 0.0) {
        return Vector3::zero();
    }
    // Dividing by the squared length means onNormal needn't be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) gives k = 6 / 4 = 1.5 and the result (3, 0, 0).
    const double k = dot(widen(v), n) / nn;
    return {static_cast<float>(n.x * k), static_cast<float>(n.y * k), static_cast<float>(n.z * k)};
}

// Inputs needn't be unit length, since the cross length and the dot product scale alike. The cross
// length is never negative, which keeps the result within 0 to 180.
float angle(const Vector3& a, const Vector3& b) {
    const Double3 da = widen(a);
    const Double3 db = widen(b);
    if (length(da) == 0.0 || length(db) == 0.0) {
        return 0.0f;
    }
    // atan2 keeps precision near 0 and 180 degrees where acos of the dot product loses it.
    return static_cast<float>(std::atan2(length(cross(da, db)), dot(da, db)) * radiansToDegrees);
}

float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float degrees = angle(from, to);
    // Only the sign matters, so the axis can have any nonzero length. From (0, 0, 1) to (1, 0, 0)
    // the cross product is (0, 1, 0): +90 about up, and -90 with the two swapped. A side of 0, as
    // for opposite vectors, keeps the angle positive.
    const double side = dot(widen(axis), cross(widen(from), widen(to)));
    return side < 0.0 ? -degrees : degrees;
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
    return out << '(' << mathf::toString(v.x) << ", " << mathf::toString(v.y) << ')';
}

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    return out << '(' << mathf::toString(v.x) << ", " << mathf::toString(v.y) << ", " << mathf::toString(v.z)
               << ')';
}

// Rounded to two decimals for reading, so unlike the stream form it can't restore the floats.
std::string toString(const Vector2& v) {
    return '(' + mathf::toString(v.x, 2) + ", " + mathf::toString(v.y, 2) + ')';
}

std::string toString(const Vector3& v) {
    return '(' + mathf::toString(v.x, 2) + ", " + mathf::toString(v.y, 2) + ", " + mathf::toString(v.z, 2) + ')';
}

} // namespace engine
