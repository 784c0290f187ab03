#pragma once
// AnimationClip: one animation as the animator plays it (content/assets/<path>.json). No poses are
// stored; a clip carries what the frame needs of it: how long one pass lasts, whether it loops, the
// body's root motion while it plays (a constant velocity and turn), its animation events and the
// curves that drive animator parameters.
//
//   { "type": "AnimationClip", "fields": { "length": 1.0, "isLooping": true,
//     "rootVelocity": [0, 0, 1.6], "rootTurnSpeed": 0,
//     "events": [ { "time": 0.5, "functionName": "animationStart", "argument": "String",
//                   "stringParameter": "Open" } ],
//     "curves": [ { "parameter": "Blink", "curve": { "keys": [[0, 0, 0, 0], [1, 1, 0, 0]] } } ] } }
//
// Events. An event sits at a normalised time of one pass (0 to 1) and calls its method by name on
// the animator's object (every component that registered the name), with its argument when it has
// one. It fires once each time the state's normalised time passes n + time (n = 0, 1, ... for a
// looping clip, n = 0 only for one that does not loop), in the evaluation that passes it, whichever
// way the state runs. An event at 0 fires as the state starts from 0.
//
// Curves. A curve runs over the clip's seconds of one pass and writes the Float parameter it names
// while the clip plays (weighted by its weight in a blend); see Animator.h.
#include "core/Asset.h"
#include "core/Ref.h"
#include "math/AnimationCurve.h"
#include "math/Vector.h"
#include "reflect/Codec.h"
#include "reflect/Describer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Which argument an animation event passes.
enum class AnimationEventArgument : int32_t { None = 0, Int = 1, Float = 2, String = 3, Object = 4 };
constexpr auto enumEntries(AnimationEventArgument) {
    using A = AnimationEventArgument;
    return std::to_array<EnumEntry<A>>(
        {{A::None, "None"}, {A::Int, "Int"}, {A::Float, "Float"}, {A::String, "String"}, {A::Object, "Object"}});
}

struct AnimationEvent {
    float time = 0;  // normalised time of one pass, 0 to 1
    std::string functionName;
    AnimationEventArgument argument = AnimationEventArgument::None;
    int32_t intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
    Ref<Asset> objectReferenceParameter;  // an asset: a clip cannot hold scene objects

    /// The argument as a call by name takes it.
    Value value() const;
    static void describe(Describer<AnimationEvent>& d);
};

/// A curve that drives a Float parameter of the animator while the clip plays.
struct AnimationParameterCurve {
    std::string parameter;
    AnimationCurve curve;  // over the clip's seconds of one pass
    static void describe(Describer<AnimationParameterCurve>& d);
};

class AnimationClip : public Asset {
public:
    /// What the legacy Animation component calls the clip; "" means the file's name.
    std::string name;
    /// Seconds of one pass at speed 1; above 0 (a file with 0 or less is refused).
    float length = 1;
    /// A looping clip plays on for ever; one that does not loop moves the body only during its
    /// first pass (its normalised time still counts on past 1).
    bool isLooping = true;
    /// Root motion: velocity in the body's own space (metres per second, z forward).
    Vector3 rootVelocity = Vector3::zero();
    /// Root motion: turn about the vertical (degrees per second, positive turns right).
    float rootTurnSpeed = 0;
    std::vector<AnimationEvent> events;
    std::vector<AnimationParameterCurve> curves;

    ~AnimationClip() override;
    /// `name`, or the file's name when it has none.
    std::string displayName() const;
    /// Calls `fn(event)` each time the step from normalised time `from` to `to` passes an event's
    /// time (see the top of the file), events in list order; `fromStart` counts one lying at `from`.
    template <class Fn> void eventsPassed(double from, double to, bool fromStart, Fn&& fn) const;
    void checkLoaded(ReadContext& ctx) override;
    static void describe(Describer<AnimationClip>& d);

private:
    /// How many times the step passes the event's time `at`.
    int passes(double at, double from, double to, bool fromStart) const;
};

template <class Fn> void AnimationClip::eventsPassed(double from, double to, bool fromStart, Fn&& fn) const {
    if (from == to && !fromStart) return;
    for (const AnimationEvent& e : events)
        for (int n = passes(e.time, from, to, fromStart); n > 0; --n) fn(e);
}

} // namespace engine
