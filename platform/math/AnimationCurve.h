#pragma once
// A value over time drawn through keys. Between two keys the curve is a cubic Hermite segment
// shaped by the left key's out-tangent and the right key's in-tangent (tangents are slopes: value
// units per time unit). Before the first key and after the last the curve holds that key's value.
// A curve without keys evaluates to 0; a curve of one key is that key's value everywhere.
#include <cstddef>
#include <vector>

namespace engine {

/// One key of a curve. Time and value in the caller's units; tangents are slopes (value per time).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    /// No keys: evaluates to 0 everywhere.
    AnimationCurve() = default;
    /// Keys in any order; they are kept sorted by time (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Two keys whose tangents are the chord's slope, so the curve is the straight line from
    /// (t0, v0) to (t1, v1), evaluated as v0 + (v1 - v0) * u. With t0 == t1 the tangents are 0 and
    /// the curve steps from v0 to v1 at t0.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    /// Two flat keys of `value` at t0 and t1.
    static AnimationCurve constant(float t0, float t1, float value);

    /// The curve at `time`. Key values come back exactly at their key times. A segment whose
    /// tangent is infinite holds the left key's value up to the right key (a step).
    float evaluate(float time) const;

    /// Keys sorted by time. The view is valid until the keys change.
    const std::vector<Keyframe>& keys() const { return keys_; }
    size_t length() const { return keys_.size(); }
    /// Adds a key after any key of the same time; returns its index.
    size_t addKey(const Keyframe& key);
    size_t addKey(float time, float value) { return addKey(Keyframe{time, value, 0, 0}); }
    /// Replaces every key (sorted as in the constructor).
    void setKeys(std::vector<Keyframe> keys);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
