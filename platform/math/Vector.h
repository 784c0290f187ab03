#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace engine {

/// Two floats, used for screen positions, sizes and flat directions (units set by the user).
struct Vector2 {
    float x = 0;
    float y = 0;

    /// The zero vector.
    constexpr Vector2() = default;
    /// A vector from its two components.
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    /// (0, 0).
    static constexpr Vector2 zero() { return {0, 0}; }
    /// (1, 1).
    static constexpr Vector2 one() { return {1, 1}; }
    /// (0, 1).
    static constexpr Vector2 up() { return {0, 1}; }
    /// (0, -1).
    static constexpr Vector2 down() { return {0, -1}; }
    /// (1, 0).
    static constexpr Vector2 right() { return {1, 0}; }
    /// (-1, 0).
    static constexpr Vector2 left() { return {-1, 0}; }

    /// Component by index, 0 = x, 1 = y; any other index throws std::out_of_range.
    constexpr float& operator[](int index) {
        if (index == 0) return x;
        if (index == 1) return y;
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }
    /// Component by index, 0 = x, 1 = y; any other index throws std::out_of_range.
    constexpr float operator[](int index) const {
        if (index == 0) return x;
        if (index == 1) return y;
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }

    /// Length.
    float magnitude() const;
    /// Squared length; cheaper than magnitude() for comparisons.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    /// Same direction with length 1; the zero vector stays zero.
    Vector2 normalized() const;

    /// Adds o to each component.
    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    /// Subtracts o from each component.
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    /// Scales by s.
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    /// Divides each component; dividing by zero gives infinities or NaN.
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

/// Three floats: positions in metres, directions, scales. Axes: x right, y up, z forward.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    /// The zero vector.
    constexpr Vector3() = default;
    /// A vector from its three components.
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    /// (0, 0, 0).
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    /// (1, 1, 1).
    static constexpr Vector3 one() { return {1, 1, 1}; }
    /// (0, 1, 0).
    static constexpr Vector3 up() { return {0, 1, 0}; }
    /// (0, -1, 0).
    static constexpr Vector3 down() { return {0, -1, 0}; }
    /// (0, 0, 1).
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    /// (0, 0, -1).
    static constexpr Vector3 back() { return {0, 0, -1}; }
    /// (1, 0, 0).
    static constexpr Vector3 right() { return {1, 0, 0}; }
    /// (-1, 0, 0).
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    /// Component by index, 0 = x, 1 = y, 2 = z; any other index throws std::out_of_range.
    constexpr float& operator[](int index) {
        if (index == 0) return x;
        if (index == 1) return y;
        if (index == 2) return z;
        throw std::out_of_range("Vector3 index must be 0, 1 or 2");
    }
    /// Component by index, 0 = x, 1 = y, 2 = z; any other index throws std::out_of_range.
    constexpr float operator[](int index) const {
        if (index == 0) return x;
        if (index == 1) return y;
        if (index == 2) return z;
        throw std::out_of_range("Vector3 index must be 0, 1 or 2");
    }

    /// Length.
    float magnitude() const;
    /// Squared length; cheaper than magnitude() for comparisons.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Same direction with length 1; the zero vector stays zero.
    Vector3 normalized() const;

    /// Adds o to each component.
    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    /// Subtracts o from each component.
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    /// Scales by s.
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    /// Divides each component; dividing by zero gives infinities or NaN.
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

/// Component-wise sum.
constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
/// Component-wise difference.
constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
/// Every component negated.
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
/// Scaled by s.
constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
/// Scaled by s.
constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
/// Divided by s; zero gives infinities or NaN.
constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
/// Exact component equality (0 equals -0, NaN equals nothing).
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
/// Exact component inequality.
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

/// Component-wise sum.
constexpr Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
/// Component-wise difference.
constexpr Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
/// Every component negated.
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
/// Scaled by s.
constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
/// Scaled by s.
constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
/// Divided by s; zero gives infinities or NaN.
constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
/// Exact component equality (0 equals -0, NaN equals nothing).
constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
/// Exact component inequality.
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

/// Dot product.
constexpr float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
/// Dot product.
constexpr float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// Cross product; in our left-handed axes cross(right, up) == forward.
constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Component-wise product.
constexpr Vector2 scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
/// Component-wise product.
constexpr Vector3 scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

/// Distance between two points.
float distance(const Vector2& a, const Vector2& b);
/// Distance between two points, in the points' units (metres for positions).
float distance(const Vector3& a, const Vector3& b);

/// Blends from a (t = 0) to b (t = 1) with t clamped to [0, 1]; both ends are exact.
Vector2 lerp(const Vector2& a, const Vector2& b, float t);
/// Blends from a (t = 0) to b (t = 1) with t clamped to [0, 1]; both ends are exact.
Vector3 lerp(const Vector3& a, const Vector3& b, float t);
/// Blends from a to b without clamping t, so it extrapolates outside [0, 1].
Vector2 lerpUnclamped(const Vector2& a, const Vector2& b, float t);
/// Blends from a to b without clamping t, so it extrapolates outside [0, 1].
Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t);

/// Steps current straight toward target by at most maxDelta without overshoot;
/// negative maxDelta is 0.
Vector2 moveTowards(const Vector2& current, const Vector2& target, float maxDelta);
/// Steps current straight toward target by at most maxDelta (metres for positions) without
/// overshoot; negative maxDelta is 0.
Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta);

/// True when every component of a and b differs by at most epsilon.
bool approximately(const Vector2& a, const Vector2& b, float epsilon = 1e-5f);
/// True when every component of a and b differs by at most epsilon.
bool approximately(const Vector3& a, const Vector3& b, float epsilon = 1e-5f);

/// The component of v along onNormal (which needn't be unit length); a zero onNormal gives zero.
Vector3 project(const Vector3& v, const Vector3& onNormal);
/// Unsigned angle between two directions in degrees, [0, 180]; 0 if either is zero.
float angle(const Vector3& a, const Vector3& b);
/// Angle from one direction to another in degrees, [-180, 180], positive when the turn
/// about axis follows our rotation rule (signedAngle(forward, right, up) == 90);
/// 0 if either direction is zero, positive when axis is perpendicular to the turn.
float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

/// Writes "(x, y)" with every digit needed to read the floats back.
std::ostream& operator<<(std::ostream& out, const Vector2& v);
/// Writes "(x, y, z)" with every digit needed to read the floats back.
std::ostream& operator<<(std::ostream& out, const Vector3& v);
/// "(1.00, 2.00)" with two decimals and '.' as the decimal point whatever the locale.
std::string toString(const Vector2& v);
/// "(1.00, 2.00, 3.00)" with two decimals and '.' as the decimal point whatever the locale.
std::string toString(const Vector3& v);

} // namespace engine
