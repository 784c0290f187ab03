/*
 * Scalar helpers that build on one another: the clamped blends pass through clamp01 to
 * lerpUnclamped, the angle functions reduce to repeat over 360 degrees, and the integer
 * conversions end in saturateToInt. None of them keeps state. Degenerate input such as an empty
 * range is mostly answered with a plain value rather than an error.
 */
#include "Mathf.h"

#include "Vector.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine::mathf {

namespace {

// Works in double so every float and every int limit is exact.
int saturateToInt(double whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined behaviour.
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(whole);
}

} // namespace

float clamp(float value, float min, float max) {
    if (min > max) {
        std::swap(min, max);
    }
    // NaN fails both comparisons and is returned unchanged, unlike in clamp01.
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

int clamp(int value, int min, int max) {
    if (min > max) {
        std::swap(min, max);
    }
    return std::min(std::max(value, min), max);
}

float clamp01(float value) {
    if (!(value > 0.0f)) {
        return 0.0f; // also catches NaN
    }
    return value > 1.0f ? 1.0f : value;
}

float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

float lerpUnclamped(float a, float b, float t) {
    // Weighted form rather than a + (b - a) * t so t = 1 lands exactly on b.
    return a * (1.0f - t) + b * t;
}

float inverseLerp(float a, float b, float value) {
    // Equal ends would otherwise divide by zero.
    if (a == b) {
        return 0.0f;
    }
    return clamp01((value - a) / (b - a));
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // At t = 0.25 the weight is 0.0625 * 2.5 = 0.15625, so the blend lags behind a linear one
    // early on.
    return lerpUnclamped(from, to, t * t * (3.0f - 2.0f * t));
}

float repeat(float t, float length) {
    // Written as a negation so that a NaN length is caught too.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    // Using floor rather than truncation makes negatives wrap upwards: -30 over 360 gives -30 +
    // 360 = 330.
    float wrapped = t - std::floor(t / length) * length;
    // Rounding can land on length itself (tiny negative t) or just below zero.
    if (wrapped >= length || wrapped == 0.0f) {
        // The zero comparison also matches -0, so the result is a positive zero.
        return 0.0f;
    }
    if (wrapped < 0.0f) {
        wrapped += length;
        if (wrapped >= length) {
            return 0.0f;
        }
    }
    return wrapped;
}

float normalizeAngle360(float degrees) {
    return repeat(degrees, 360.0f);
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20, a short turn forward. From 10 to 350 it
    // wraps to 340, which becomes -20 below. Exactly 180 stays positive.
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float lerpAngle(float a, float b, float t) {
    // The result may leave [0, 360): halfway from 350 to 10 is 360.
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
    if (maxDelta <= 0.0f) {
        return current;
    }
    const float gap = target - current;
    if (std::fabs(gap) <= maxDelta) {
        return target;
    }
    return current + sign(gap) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    if (maxDelta <= 0.0f) {
        return current;
    }
    const float delta = deltaAngle(current, target);
    if (std::fabs(delta) <= maxDelta) {
        // The target comes back as given, not as current + delta: from 350 towards 10 with a reach
        // of 30 the result is 10, not 370.
        return target;
    }
    return current + sign(delta) * maxDelta;
}

bool approximately(float a, float b, float epsilon) {
    if (a == b) {
        return true; // equal infinities
    }
    // Below magnitude 1 the tolerance is absolute, above it relative: near 1000, an epsilon of
    // 1e-5 allows a gap of about 0.01.
    const float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= epsilon * scale;
}

float sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

float heading(const Vector3& direction) {
    return static_cast<float>(std::atan2(static_cast<double>(direction.x), static_cast<double>(direction.z)) *
                              (180.0 / 3.14159265358979323846));
}

int roundToInt(float value) {
    const double exact = value;
    double whole = std::floor(exact);
    const double fraction = exact - whole;
    // A tie moves up only from an odd floor: 2.5 stays at 2, 3.5 goes to 4, and -2.5 (floor -3)
    // goes to -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return saturateToInt(whole);
}

int floorToInt(float value) {
    return saturateToInt(std::floor(static_cast<double>(value)));
}

int ceilToInt(float value) {
    return saturateToInt(std::ceil(static_cast<double>(value)));
}

std::string toString(float value, int decimals) {
    // Fixed notation of FLT_MAX is 39 digits; decimals are capped to keep this buffer enough.
    char buffer[96];
    std::to_chars_result result{};
    if (decimals < 0) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::min(decimals, 40));
    }
    std::string text(buffer, result.ptr);
    // Drops the sign when nothing but zeros and the point follow it: -0.001 at two decimals prints
    // as "0.00".
    if (text.size() > 1 && text.front() == '-' &&
        text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

} // namespace engine::mathf
