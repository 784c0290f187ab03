#include "math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    if (t1 < t0) {
        std::swap(t0, t1);
        std::swap(v0, v1);
    }
    const float dt = t1 - t0;
    // evaluate() recognises these exact slopes and takes the straight-line form.
    const float slope = dt > 0 ? (v1 - v0) / dt : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

size_t AnimationCurve::addKey(const Keyframe& key) {
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<size_t>(index);
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    // In this order a step (keys of one time) takes the later key at its time, and NaN falls on
    // the first key.
    if (time >= keys_.back().time) return keys_.back().value;
    if (!(time > keys_.front().time)) return keys_.front().value;

    const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    const float dt = k1.time - k0.time;  // > 0: k0.time <= time < k1.time
    const float u = (time - k0.time) / dt;
    const float m0 = k0.outTangent;
    const float m1 = k1.inTangent;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;

    const float d = k1.value - k0.value;
    const float slope = d / dt;
    if (m0 == slope && m1 == slope) return k0.value + d * u;

    // Hermite in power form: p(u) = v0 + a u + (3d - 2a - b) u^2 + (a + b - 2d) u^3.
    const double a = static_cast<double>(m0) * dt;
    const double b = static_cast<double>(m1) * dt;
    const double dd = d;
    const double c2 = (dd - a) + (dd - a) + (dd - b);
    const double c3 = (a - dd) + (b - dd);
    const double uu = u;
    return static_cast<float>(k0.value + uu * (a + uu * (c2 + uu * c3)));
}

} // namespace engine
