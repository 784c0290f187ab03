#pragma once
// Timeline: a data asset (content/assets/Timelines/<name>.json) that a TimelinePlayer plays: a
// duration and named tracks, each bound to a scene object by the player that plays it.
//
//   { "type": "Timeline", "fields": { "duration": 4, "tracks": [
//       { "name": "Door", "type": "Animation", "states": [ { "time": 0, "state": "Closed" }, { "time": 1, "state": "Open" } ] },
//       { "name": "Banner", "type": "Activation", "ranges": [ { "start": 1.5, "end": 4 } ] },
//       { "name": "Cue", "type": "Signal", "signals": [ { "time": 2, "method": "ping", "argument": "Int", "intArgument": 3 } ] } ] } }
//
// Tracks. Activation: the bound object is active while the time lies in one of its ranges (start
// inclusive, end exclusive, except that a range ending at the duration still holds at the end).
// Animation: the bound object's animator plays the state of the last key at or before the time.
// Signal: each signal calls its method by name on the bound object, with its optional argument,
// once when the time passes it.
//
// Bad data is refused at load with the file and the field named: a duration at or below 0, a track
// without a name or with a name used twice, entries of another kind than the track's, ranges and
// keys outside [0, duration], ranges that end before they start, keys out of time order, and
// states or methods without a name.
#include "core/Asset.h"
#include "reflect/Describer.h"
#include "reflect/TypeInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TimelineTrackType : int32_t { Activation = 0, Animation = 1, Signal = 2 };
constexpr auto enumEntries(TimelineTrackType) {
    using T = TimelineTrackType;
    return std::to_array<EnumEntry<T>>({{T::Activation, "Activation"}, {T::Animation, "Animation"}, {T::Signal, "Signal"}});
}

/// Which argument a signal passes.
enum class TimelineArgument : int32_t { None = 0, Int = 1, Float = 2, String = 3, Bool = 4 };
constexpr auto enumEntries(TimelineArgument) {
    using A = TimelineArgument;
    return std::to_array<EnumEntry<A>>(
        {{A::None, "None"}, {A::Int, "Int"}, {A::Float, "Float"}, {A::String, "String"}, {A::Bool, "Bool"}});
}

struct TimelineRange {
    double start = 0;
    double end = 0;
    static void describe(Describer<TimelineRange>& d);
};

struct TimelineStateKey {
    double time = 0;
    std::string state;
    static void describe(Describer<TimelineStateKey>& d);
};

struct TimelineSignal {
    double time = 0;
    std::string method;
    TimelineArgument argument = TimelineArgument::None;
    int32_t intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    bool boolArgument = false;
    /// The argument as a call by name takes it.
    Value value() const;
    static void describe(Describer<TimelineSignal>& d);
};

struct TimelineTrack {
    std::string name;
    TimelineTrackType type = TimelineTrackType::Activation;
    std::vector<TimelineRange> ranges;     // Activation
    std::vector<TimelineStateKey> states;  // Animation, in time order
    std::vector<TimelineSignal> signals;   // Signal
    /// Whether `time` lies in one of the ranges (see the top of the file).
    bool activeAt(double time, double duration) const;
    /// The state of the last key at or before `time`; null before the first key.
    const std::string* stateAt(double time) const;
    static void describe(Describer<TimelineTrack>& d);
};

class Timeline : public Asset {
public:
    double duration = 0;  // seconds
    ~Timeline() override;
    std::vector<TimelineTrack> tracks;

    /// The track of this name, or null.
    const TimelineTrack* findTrack(std::string_view name) const;
    /// Every fault of the data as (field path, why).
    std::vector<std::pair<std::string, std::string>> faults() const;

    void checkLoaded(ReadContext& ctx) override;
    static void describe(Describer<Timeline>& d);
};

} // namespace engine
