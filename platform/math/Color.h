#pragma once

#include <iosfwd>

namespace engine {

/// Linear RGBA colour; each channel is nominally in [0, 1] but nothing clamps it.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    /// Opaque black.
    constexpr Color() = default;
    /// A colour from its channels; alpha defaults to opaque.
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    /// (1, 1, 1, 1).
    static constexpr Color white() { return {1, 1, 1, 1}; }
    /// (0, 0, 0, 1).
    static constexpr Color black() { return {0, 0, 0, 1}; }
    /// (1, 0, 0, 1).
    static constexpr Color red() { return {1, 0, 0, 1}; }
    /// (0, 1, 0, 1).
    static constexpr Color green() { return {0, 1, 0, 1}; }
    /// (0, 0, 1, 1).
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    /// A warm yellow, (1, 0.92156863, 0.015686275, 1).
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    /// Mid grey, (0.5, 0.5, 0.5, 1).
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    /// Fully transparent black, (0, 0, 0, 0).
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

/// Channel-wise sum, alpha included.
constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
/// Channel-wise difference, alpha included.
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Channel-wise product (tinting), alpha included.
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
/// Every channel, alpha included, scaled by s.
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
/// Every channel, alpha included, scaled by s.
constexpr Color operator*(float s, const Color& c) { return c * s; }
/// Exact channel equality.
constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
/// Exact channel inequality.
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

/// Blends every channel from x (t = 0) to y (t = 1) with t clamped to [0, 1]; both ends are exact.
Color lerp(const Color& x, const Color& y, float t);
/// True when every channel of x and y differs by at most epsilon.
bool approximately(const Color& x, const Color& y, float epsilon = 1e-5f);

/// Writes "RGBA(r, g, b, a)" with every digit needed to read the floats back.
std::ostream& operator<<(std::ostream& out, const Color& c);

} // namespace engine
