#pragma once

#include "Vector.h"

#include <iosfwd>

namespace engine {

/// A rotation. Angles are degrees; axes are left-handed (x right, y up, z forward) and a
/// positive angle turns clockwise when looking along the axis from its tip toward the origin:
/// +yaw about up turns forward toward right, +pitch about right turns forward toward down,
/// +roll about forward turns right toward up.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    /// The identity rotation.
    constexpr Quaternion() = default;
    /// A quaternion from raw components; callers are expected to pass a unit quaternion.
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    /// The rotation that leaves everything where it is.
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    /// Rotation by Euler angles in degrees: roll z first, then pitch x, then yaw y, all about
    /// the fixed world axes; equal to angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
    static Quaternion euler(float x, float y, float z);
    /// Rotation by Euler angles in degrees held as (pitch x, yaw y, roll z); see euler(x, y, z).
    static Quaternion euler(const Vector3& degrees);
    /// Rotation by degrees about axis (which needn't be unit length); a zero axis gives identity.
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    /// Rotation that turns forward onto the given forward with its up as close to up as it can;
    /// a zero forward gives identity, an up parallel to forward keeps the shortest turn.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    /// Shortest rotation turning direction from onto direction to; a zero input gives identity,
    /// opposite directions give a half turn about an axis perpendicular to from.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    /// Spherical blend along the shorter arc, t clamped to [0, 1]; t = 0 gives a, t = 1 gives b.
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    /// Angle in degrees between two unit rotations, [0, 180].
    static float angle(const Quaternion& a, const Quaternion& b);
    /// Four-component dot product; for unit rotations its magnitude is cos(angle / 2).
    static float dot(const Quaternion& a, const Quaternion& b);
    /// Turns from toward to by at most maxDegrees without overshoot; negative maxDegrees is 0.
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    /// Euler angles in degrees (pitch x, yaw y, roll z), each in [0, 360), such that
    /// euler(eulerAngles()) gives back this rotation; pitch comes back within [-90, 90]
    /// (stored as [0, 90] or [270, 360)) and at pitch +-90 the roll is folded into the yaw.
    Vector3 eulerAngles() const;
    /// The opposite rotation; the zero quaternion gives identity.
    Quaternion inverse() const;
    /// Scaled to unit length; the zero quaternion gives identity.
    Quaternion normalized() const;
};

/// Composition: (a * b) rotates by b first, then by a.
Quaternion operator*(const Quaternion& a, const Quaternion& b);
/// Rotates a vector; expects q to be unit length.
Vector3 operator*(const Quaternion& q, const Vector3& v);
/// Exact component equality; note q and -q are the same rotation but compare unequal.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
/// Exact component inequality.
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

/// True when a and b are the same rotation within epsilon per component; q and -q count as equal.
bool approximately(const Quaternion& a, const Quaternion& b, float epsilon = 1e-5f);

/// Same as Quaternion::angleAxis.
inline Quaternion angleAxis(float degrees, const Vector3& axis) { return Quaternion::angleAxis(degrees, axis); }
/// Same as Quaternion::lookRotation.
inline Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up()) {
    return Quaternion::lookRotation(forward, up);
}
/// Same as Quaternion::fromToRotation.
inline Quaternion fromToRotation(const Vector3& from, const Vector3& to) { return Quaternion::fromToRotation(from, to); }
/// Same as Quaternion::slerp.
inline Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::slerp(a, b, t); }
/// Same as Quaternion::angle.
inline float angle(const Quaternion& a, const Quaternion& b) { return Quaternion::angle(a, b); }
/// Same as Quaternion::dot.
inline float dot(const Quaternion& a, const Quaternion& b) { return Quaternion::dot(a, b); }
/// Same as Quaternion::rotateTowards.
inline Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    return Quaternion::rotateTowards(from, to, maxDegrees);
}

/// Writes "(x, y, z, w)" with every digit needed to read the floats back.
std::ostream& operator<<(std::ostream& out, const Quaternion& q);

} // namespace engine
