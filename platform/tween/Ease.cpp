/*
 * Maps a clamped time fraction to a value fraction. easeValue turns an unknown ease into OutQuad,
 * clamps the time, sends the flash family to flash and the rest to evaluate, and pins both ends
 * for that rest. The formulas work in double and share small helpers for mirroring, bouncing and
 * the elastic shape. Nothing here keeps state, so a result depends on the arguments alone.
 */
#include "tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double pi = 3.14159265358979323846;

// Four parabolas of the same steepness, joined where they touch 1. Since n is d squared, the first
// reaches 1 at t = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375. Changing one offset
// alone breaks the joints.
double outBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

struct ElasticShape {
    double amplitude;
    double period;
    double shift;  // where the sine crosses zero, so the swing meets the ends
};

// Picks the shift so that amplitude * sin(shift * 2 * pi / period) is 1, which makes the formulas
// meet 0 or 1 at the resting end. For amplitude 1 that is a quarter period, 0.075 for 0.3. The
// negated test also sends NaN to amplitude 1.
ElasticShape elastic(const EaseParams& p, double standardPeriod) {
    const double period = p.period > 0 ? p.period : standardPeriod;
    if (!(p.amplitude > 1)) return {1, period, period / 4};
    return {p.amplitude, period, period / (2 * pi) * std::asin(1 / static_cast<double>(p.amplitude))};
}

// Squeezes `in` into the first half and plays it mirrored in the second. With a square and t =
// 0.75 it gives 1 - 0.5 * 0.5 / 2 = 0.875.
double inOut(double t, double (*in)(double)) { return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; }

double inQuad(double t) { return t * t; }

double flash(Ease ease, double t, int flashes) {
    const int n = std::max(1, flashes);
    const double x = t * n;
    // At t = 1 the floor would open a swing past the last; the cap keeps u at 1 in the last one.
    // Three linear swings at t = 0.4 give x = 1.2, swing 1, u = 0.2, and so 0.8 on the way back.
    const int swing = std::min(n - 1, static_cast<int>(std::floor(x)));
    const double u = x - swing;
    double shaped = u;
    if (ease == Ease::InFlash) shaped = u * u;
    else if (ease == Ease::OutFlash) shaped = 1 - (1 - u) * (1 - u);
    else if (ease == Ease::InOutFlash) shaped = inOut(u, inQuad);
    return swing % 2 == 0 ? shaped : 1 - shaped;
}

double evaluate(Ease ease, double t, const EaseParams& p) {
    const double s = p.overshoot;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return inOut(t, [](double x) { return x * x; });
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic: return inOut(t, [](double x) { return x * x * x; });
    case Ease::InQuart: return std::pow(t, 4);
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart: return inOut(t, [](double x) { return std::pow(x, 4); });
    case Ease::InQuint: return std::pow(t, 5);
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint: return inOut(t, [](double x) { return std::pow(x, 5); });
    case Ease::InExpo: return std::pow(2.0, 10 * (t - 1));
    case Ease::OutExpo: return 1 - std::pow(2.0, -10 * t);
    case Ease::InOutExpo: return inOut(t, [](double x) { return std::pow(2.0, 10 * (x - 1)); });
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc: return inOut(t, [](double x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InElastic: {
        const ElasticShape e = elastic(p, 0.3);
        const double x = t - 1;
        return -(e.amplitude * std::pow(2.0, 10 * x) * std::sin((x - e.shift) * 2 * pi / e.period));
    }
    case Ease::OutElastic: {
        const ElasticShape e = elastic(p, 0.3);
        return e.amplitude * std::pow(2.0, -10 * t) * std::sin((t - e.shift) * 2 * pi / e.period) + 1;
    }
    case Ease::InOutElastic: {
        const ElasticShape e = elastic(p, 0.45);
        const double x = 2 * t - 1;
        const double wave = e.amplitude * std::sin((x - e.shift) * 2 * pi / e.period);
        return x < 0 ? -0.5 * std::pow(2.0, 10 * x) * wave : 0.5 * std::pow(2.0, -10 * x) * wave + 1;
    }
    case Ease::InBack: return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
        const double x = t - 1;
        return x * x * ((s + 1) * x + s) + 1;
    }
    case Ease::InOutBack: {
        // The larger factor makes up for halving the curve: with the default 1.70158 the pull back
        // stays near 10% of the whole change.
        const double s2 = s * 1.525;
        const double x = 2 * t;
        if (x < 1) return x * x * ((s2 + 1) * x - s2) / 2;
        const double y = x - 2;
        return (y * y * ((s2 + 1) * y + s2) + 2) / 2;
    }
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    default: return t * (2 - t);  // Unset and unknown numbers: OutQuad
    }
}

bool isFlash(Ease e) { return e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash; }

} // namespace

Ease resolveEase(Ease ease) {
    // The range test relies on the named eases being numbered without gaps from Linear to
    // InOutFlash; one added after InOutFlash needs the bound moved.
    const int32_t v = static_cast<int32_t>(ease);
    const bool named = v >= static_cast<int32_t>(Ease::Linear) && v <= static_cast<int32_t>(Ease::InOutFlash);
    return named ? ease : Ease::OutQuad;
}

float easeValue(Ease ease, float t, const EaseParams& params) {
    ease = resolveEase(ease);
    const double x = t > 0 ? std::min(1.0, static_cast<double>(t)) : 0.0;  // NaN fails t > 0
    // Flash goes before the end checks because an even count must end at 0, not 1.
    if (isFlash(ease)) return static_cast<float>(flash(ease, x, params.flashes));
    // The ends are exact whatever rounding the formulas do on the way.
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return static_cast<float>(evaluate(ease, x, params));
}

} // namespace engine
