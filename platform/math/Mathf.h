#pragma once

#include <string>

namespace engine {

struct Vector3;

namespace mathf {

/// Ratio of a circle's circumference to its diameter.
inline constexpr float pi = 3.14159265358979323846f;
/// Multiply degrees by this to get radians.
inline constexpr float deg2Rad = pi / 180.0f;
/// Multiply radians by this to get degrees.
inline constexpr float rad2Deg = 180.0f / pi;

/// Limits value to [min, max]; bounds given the wrong way round are swapped.
float clamp(float value, float min, float max);
/// Limits value to [min, max]; bounds given the wrong way round are swapped.
int clamp(int value, int min, int max);
/// Limits value to [0, 1]; NaN gives 0.
float clamp01(float value);

/// Blends from a (t = 0) to b (t = 1) with t clamped to [0, 1]; both ends are exact.
float lerp(float a, float b, float t);
/// Blends from a to b without clamping t, so it extrapolates outside [0, 1].
float lerpUnclamped(float a, float b, float t);
/// Where value lies between a and b as a fraction clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);
/// Hermite ease between from and to with t clamped to [0, 1]: slow start, slow stop.
float smoothStep(float from, float to, float t);

/// Wraps t into [0, length); length <= 0 gives 0, non-finite t gives NaN.
float repeat(float t, float length);
/// Wraps an angle in degrees into [0, 360); -0 becomes 0, non-finite gives NaN.
float normalizeAngle360(float degrees);
/// Shortest signed turn in degrees from current to target, in (-180, 180].
float deltaAngle(float current, float target);
/// Blends two angles in degrees along the shorter arc, t clamped to [0, 1]; not wrapped.
float lerpAngle(float a, float b, float t);

/// Steps current toward target by at most maxDelta without overshoot; negative maxDelta is 0.
float moveTowards(float current, float target, float maxDelta);
/// Turns current toward target (degrees) along the shorter arc by at most maxDelta degrees;
/// returns target itself once within reach, negative maxDelta is 0.
float moveTowardsAngle(float current, float target, float maxDelta);

/// True when a and b differ by at most epsilon, scaled up by the larger magnitude above 1.
bool approximately(float a, float b, float epsilon = 1e-5f);
/// 1 for zero and positive values, -1 for negative ones (and for NaN).
float sign(float value);

/// Compass heading of a direction in degrees: atan2(x, z), 0 along +z, 90 along +x,
/// in (-180, 180]; the zero vector gives 0.
float heading(const Vector3& direction);

/// Nearest int, halves going to the even neighbour; saturates at the int range, NaN gives 0.
int roundToInt(float value);
/// Largest int not above value; saturates at the int range, NaN gives 0.
int floorToInt(float value);
/// Smallest int not below value; saturates at the int range, NaN gives 0.
int ceilToInt(float value);

/// Formats a float with '.' as the decimal point whatever the locale. decimals < 0 gives the
/// shortest text that reads back to the same float; "-0" style output drops its sign.
std::string toString(float value, int decimals = -1);

} // namespace mathf
} // namespace engine
