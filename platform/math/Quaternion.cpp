#include "Quaternion.h"

#include "Mathf.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace engine {

namespace {

// Everything here works in double and rounds to float once, so chained steps (Euler
// composition, read-back, slerp) don't pile up float error.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

struct DQuat {
    double x, y, z, w;
};

struct DVec {
    double x, y, z;
};

DQuat widen(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

DVec widen(const Vector3& v) {
    return {v.x, v.y, v.z};
}

Quaternion narrow(const DQuat& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

DQuat multiply(const DQuat& a, const DQuat& b) {
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

DQuat conjugate(const DQuat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

double dot4(const DQuat& a, const DQuat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

DQuat normalize(const DQuat& q) {
    const double len = std::sqrt(dot4(q, q));
    if (len == 0.0) {
        return {0, 0, 0, 1};
    }
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

double length(const DVec& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

DVec scaled(const DVec& v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}

DVec cross(const DVec& a, const DVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot3(const DVec& a, const DVec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The usual half-angle quaternion. Applied as q v q^-1 it turns forward onto right for +90
// about up, which in our left-handed axes is clockwise seen from the axis tip.
DQuat angleAxisRadians(double radians, const DVec& unitAxis) {
    const double s = std::sin(radians * 0.5);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(radians * 0.5)};
}

DQuat eulerDegrees(double x, double y, double z) {
    const DQuat yaw = angleAxisRadians(y * kDegToRad, {0, 1, 0});
    const DQuat pitch = angleAxisRadians(x * kDegToRad, {1, 0, 0});
    const DQuat roll = angleAxisRadians(z * kDegToRad, {0, 0, 1});
    return multiply(yaw, multiply(pitch, roll));
}

DQuat slerpDouble(const DQuat& a, DQuat b, double t) {
    double cosHalf = dot4(a, b);
    if (cosHalf < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosHalf = -cosHalf;
    }
    double wa = 1.0 - t;
    double wb = t;
    // Close rotations: the sine weights lose precision, and a straight blend is as good.
    if (cosHalf < 0.9999) {
        const double half = std::acos(cosHalf);
        const double sinHalf = std::sin(half);
        wa = std::sin((1.0 - t) * half) / sinHalf;
        wb = std::sin(t * half) / sinHalf;
    }
    return normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

// Radians of turn between two rotations. Treated as 4D unit vectors the quaternions sit half
// that angle apart; the atan2 of the chord lengths is accurate for tiny and near-half turns
// alike, and exactly 0 for equal (or negated) inputs.
double angleBetween(const DQuat& a, DQuat b) {
    const DQuat na = normalize(a);
    b = normalize(b);
    if (dot4(na, b) < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    const DQuat minus{na.x - b.x, na.y - b.y, na.z - b.z, na.w - b.w};
    const DQuat plus{na.x + b.x, na.y + b.y, na.z + b.z, na.w + b.w};
    return 4.0 * std::atan2(std::sqrt(dot4(minus, minus)), std::sqrt(dot4(plus, plus)));
}

// Degrees folded into [0, 360): -0 becomes 0 and anything rounding up to 360 becomes 0.
float wrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    if (wrapped >= 360.0 - 1e-4 || wrapped == 0.0) {
        return 0.0f;
    }
    const float narrowed = static_cast<float>(wrapped);
    return narrowed >= 360.0f ? 0.0f : narrowed;
}

} // namespace

Quaternion Quaternion::euler(float x, float y, float z) {
    return narrow(eulerDegrees(x, y, z));
}

Quaternion Quaternion::euler(const Vector3& degrees) {
    return euler(degrees.x, degrees.y, degrees.z);
}

Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    const DVec a = widen(axis);
    const double len = length(a);
    if (len == 0.0) {
        return identity();
    }
    return narrow(angleAxisRadians(degrees * kDegToRad, scaled(a, 1.0 / len)));
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    const DVec a = widen(from);
    const DVec b = widen(to);
    const double la = length(a);
    const double lb = length(b);
    if (la == 0.0 || lb == 0.0) {
        return identity();
    }
    const DVec na = scaled(a, 1.0 / la);
    const DVec nb = scaled(b, 1.0 / lb);
    const double cosAngle = dot3(na, nb);
    if (cosAngle <= -1.0 + 1e-12) {
        // Opposite directions: any perpendicular axis will do; pick one deterministically.
        DVec axis = cross({1, 0, 0}, na);
        if (length(axis) < 1e-6) {
            axis = cross({0, 1, 0}, na);
        }
        axis = scaled(axis, 1.0 / length(axis));
        return narrow({axis.x, axis.y, axis.z, 0.0});
    }
    // (a x b, 1 + a.b) is the half-angle quaternion before normalising.
    const DVec c = cross(na, nb);
    return narrow(normalize({c.x, c.y, c.z, 1.0 + cosAngle}));
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    const DVec f0 = widen(forward);
    const double fl = length(f0);
    if (fl == 0.0) {
        return identity();
    }
    const DVec f = scaled(f0, 1.0 / fl);
    DVec r = cross(widen(up), f);
    const double rl = length(r);
    if (rl < 1e-9) {
        // Up is zero or along forward, so the roll is undefined: keep the shortest turn.
        return fromToRotation(Vector3::forward(), forward);
    }
    r = scaled(r, 1.0 / rl);
    const DVec u = cross(f, r);

    // Rotation matrix with columns right, up, forward, turned into a quaternion by the
    // largest-diagonal method so no branch divides by a tiny number.
    const double m00 = r.x, m01 = u.x, m02 = f.x;
    const double m10 = r.y, m11 = u.y, m12 = f.y;
    const double m20 = r.z, m21 = u.z, m22 = f.z;
    const double trace = m00 + m11 + m22;
    DQuat q{};
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return narrow(normalize(q));
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    if (!(t > 0.0f)) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    return narrow(slerpDouble(widen(a), widen(b), t));
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    return static_cast<float>(angleBetween(widen(a), widen(b)) * kRadToDeg);
}

float Quaternion::dot(const Quaternion& a, const Quaternion& b) {
    return static_cast<float>(dot4(widen(a), widen(b)));
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    if (!(maxDegrees > 0.0f)) {
        return from;
    }
    const double total = angleBetween(widen(from), widen(to)) * kRadToDeg;
    if (total <= maxDegrees) {
        return to;
    }
    return narrow(slerpDouble(widen(from), widen(to), maxDegrees / total));
}

Vector3 Quaternion::eulerAngles() const {
    const DQuat q = normalize(widen(*this));

    // Matrix entries needed: the rotated forward (column 2) gives pitch and yaw.
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m20 = 2.0 * (q.x * q.z - q.w * q.y);

    // Forward is (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
    const double cosPitch = std::hypot(m02, m22);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw = 0.0;
    if (cosPitch > 1e-6) {
        yaw = std::atan2(m02, m22);
    } else {
        // Looking straight up or down: roll and yaw turn about the same axis. Fold the roll
        // into the yaw (read off the rotated right vector) and let the roll come out as 0.
        yaw = std::atan2(-m20, m00);
    }

    // Whatever is left after undoing yaw and pitch is a turn about forward: the roll. Taking
    // it from the remainder keeps euler(eulerAngles()) exact even when yaw is noisy near the poles.
    const DQuat yawPitch = multiply(angleAxisRadians(yaw, {0, 1, 0}), angleAxisRadians(pitch, {1, 0, 0}));
    const DQuat rest = multiply(conjugate(yawPitch), q);
    const double roll = 2.0 * std::atan2(rest.z, rest.w);

    return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(yaw * kRadToDeg), wrapDegrees(roll * kRadToDeg)};
}

Quaternion Quaternion::inverse() const {
    const DQuat q = widen(*this);
    const double lengthSquared = dot4(q, q);
    if (lengthSquared == 0.0) {
        return identity();
    }
    return narrow({-q.x / lengthSquared, -q.y / lengthSquared, -q.z / lengthSquared, q.w / lengthSquared});
}

Quaternion Quaternion::normalized() const {
    return narrow(normalize(widen(*this)));
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return narrow(multiply(widen(a), widen(b)));
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), the expanded form of q v q^-1 for unit q.
    const DVec u{q.x, q.y, q.z};
    const DVec dv = widen(v);
    const DVec t = scaled(cross(u, dv), 2.0);
    const DVec ut = cross(u, t);
    return {static_cast<float>(dv.x + q.w * t.x + ut.x), static_cast<float>(dv.y + q.w * t.y + ut.y),
            static_cast<float>(dv.z + q.w * t.z + ut.z)};
}

bool approximately(const Quaternion& a, const Quaternion& b, float epsilon) {
    const bool same = std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon &&
                      std::fabs(a.z - b.z) <= epsilon && std::fabs(a.w - b.w) <= epsilon;
    const bool flipped = std::fabs(a.x + b.x) <= epsilon && std::fabs(a.y + b.y) <= epsilon &&
                         std::fabs(a.z + b.z) <= epsilon && std::fabs(a.w + b.w) <= epsilon;
    return same || flipped;
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    return out << '(' << mathf::toString(q.x) << ", " << mathf::toString(q.y) << ", " << mathf::toString(q.z)
               << ", " << mathf::toString(q.w) << ')';
}

} // namespace engine
