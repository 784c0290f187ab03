#include "Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// 2^32 - 1, so the largest draw maps exactly onto 1.
constexpr double kMaxDraw = 4294967295.0;

} // namespace

Random::Random(std::uint32_t seed) : engine_(seed) {}

void Random::seed(std::uint32_t seed) {
    engine_.seed(seed);
}

int Random::range(int a, int b) {
    if (b <= a) {
        return a;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
    constexpr std::uint64_t kDraws = std::uint64_t{1} << 32;
    // Throw away the top sliver of draws that would make low results more likely.
    const std::uint64_t limit = kDraws - kDraws % span;
    std::uint64_t draw = engine_();
    while (draw >= limit) {
        draw = engine_();
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(draw % span));
}

float Random::range(float a, float b) {
    if (a == b || !std::isfinite(a) || !std::isfinite(b)) {
        return a;
    }
    const float low = std::min(a, b);
    const float high = std::max(a, b);
    const double t = static_cast<double>(engine_()) / kMaxDraw;
    const double blended = static_cast<double>(low) + (static_cast<double>(high) - static_cast<double>(low)) * t;
    // Rounding to float could step just past an end; the ends themselves are allowed.
    return std::clamp(static_cast<float>(blended), low, high);
}

float Random::value() {
    return static_cast<float>(static_cast<double>(engine_()) / kMaxDraw);
}

} // namespace engine
