/*
 * Answers what a timeline asks for at a given time, and checks its data. The queries take the time
 * as an argument and keep no state, so a player can jump to any point. stateAt relies on keys in
 * time order, which faults checks and checkLoaded reports to the read context. faults gathers its
 * findings in one pass instead of stopping at the first, each as a field path and a reason. The
 * describe functions give the field names used in the asset's JSON.
 */
#include "anim/Timeline.h"

#include "math/Mathf.h"
#include "reflect/Codec.h"
#include "reflect/Context.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace engine {

namespace {

std::string seconds(double s) { return mathf::toString(static_cast<float>(s)); }

// For list "tracks[0].ranges", i 1 and field "end" the path is tracks[0].ranges[1].end.
std::string at(const std::string& list, size_t i, const char* field) {
    return list + "[" + std::to_string(i) + "]." + field;
}

} // namespace

Value TimelineSignal::value() const {
    switch (argument) {
    case TimelineArgument::Int: return intArgument;
    case TimelineArgument::Float: return floatArgument;
    case TimelineArgument::String: return stringArgument;
    case TimelineArgument::Bool: return boolArgument;
    // None, or a number outside the enum, passes an empty Value.
    default: return {};
    }
}

// With a duration of 4, a range from 1.5 to 4 holds at 1.5 and still at 4, while one from 1 to 2
// is off at exactly 2, so a range starting at 2 takes over with no overlap. A track without ranges
// is never active.
bool TimelineTrack::activeAt(double time, double duration) const {
    return std::any_of(ranges.begin(), ranges.end(), [&](const TimelineRange& r) {
        return time >= r.start && (time < r.end || (r.end >= duration && time >= duration));
    });
}

// The scan keeps the last match in list order and does not stop early, so of two keys at the same
// time the later one wins. The pointer goes into states and lasts only as long as that list is
// unchanged.
const std::string* TimelineTrack::stateAt(double time) const {
    const std::string* found = nullptr;
    for (const TimelineStateKey& k : states)
        if (k.time <= time) found = &k.state;
    return found;
}

const TimelineTrack* Timeline::findTrack(std::string_view trackName) const {
    for (const TimelineTrack& t : tracks)
        if (t.name == trackName) return &t;
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> Timeline::faults() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Negated so that NaN is caught as well; within is false for NaN too.
    if (!(duration > 0)) out.emplace_back("duration", "a timeline lasts longer than 0 seconds, got " + seconds(duration));
    const auto within = [&](double t) { return t >= 0 && t <= duration; };
    for (size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& t = tracks[i];
        const std::string track = "tracks[" + std::to_string(i) + "]";
        if (t.name.empty()) out.emplace_back(track + ".name", "a track needs a name");
        // Compares with earlier tracks only, so the first holder of a name is not blamed; a third
        // track of that name gets two entries. Unnamed tracks are left to the check above.
        for (size_t j = 0; j < i; ++j)
            if (!t.name.empty() && tracks[j].name == t.name)
                out.emplace_back(track + ".name", "a second track named \"" + t.name + "\"");
        const auto onlyFor = [&](bool holds, TimelineTrackType kind, const char* list) {
            if (holds && t.type != kind) out.emplace_back(track + "." + list, std::string("only a track of type ") +
                                                                                  std::string(enumName(kind)) + " holds " + list);
        };
        onlyFor(!t.ranges.empty(), TimelineTrackType::Activation, "ranges");
        onlyFor(!t.states.empty(), TimelineTrackType::Animation, "states");
        onlyFor(!t.signals.empty(), TimelineTrackType::Signal, "signals");
        // The three lists are checked whatever the track's type, so a misplaced list reports its
        // bad entries too.
        for (size_t j = 0; j < t.ranges.size(); ++j) {
            const TimelineRange& r = t.ranges[j];
            if (!within(r.start)) out.emplace_back(at(track + ".ranges", j, "start"), "outside the timeline: " + seconds(r.start));
            if (!within(r.end)) out.emplace_back(at(track + ".ranges", j, "end"), "outside the timeline: " + seconds(r.end));
            if (r.end <= r.start)
                out.emplace_back(at(track + ".ranges", j, "end"), "a range ends after it starts, got " + seconds(r.start) +
                                                                      " to " + seconds(r.end));
        }
        for (size_t j = 0; j < t.states.size(); ++j) {
            const TimelineStateKey& k = t.states[j];
            if (!within(k.time)) out.emplace_back(at(track + ".states", j, "time"), "outside the timeline: " + seconds(k.time));
            // Equal times pass; only a step back is a fault.
            if (j > 0 && k.time < t.states[j - 1].time)
                out.emplace_back(at(track + ".states", j, "time"), "keys go in time order, got " + seconds(k.time) +
                                                                      " after " + seconds(t.states[j - 1].time));
            if (k.state.empty()) out.emplace_back(at(track + ".states", j, "state"), "a key names a state");
        }
        for (size_t j = 0; j < t.signals.size(); ++j) {
            const TimelineSignal& s = t.signals[j];
            if (!within(s.time)) out.emplace_back(at(track + ".signals", j, "time"), "outside the timeline: " + seconds(s.time));
            if (s.method.empty()) out.emplace_back(at(track + ".signals", j, "method"), "a signal names a method");
        }
    }
    return out;
}

void Timeline::checkLoaded(ReadContext& ctx) {
    for (const auto& [field, why] : faults()) {
        // The whole path goes in as one field, and each push has its pop, so the next fault's path
        // does not grow out of this one.
        ctx.pushField(field);
        ctx.error(why);
        ctx.popField();
    }
}

void TimelineRange::describe(Describer<TimelineRange>& d) {
    d.field("start", &TimelineRange::start);
    d.field("end", &TimelineRange::end);
}

void TimelineStateKey::describe(Describer<TimelineStateKey>& d) {
    d.field("time", &TimelineStateKey::time);
    d.field("state", &TimelineStateKey::state);
}

void TimelineSignal::describe(Describer<TimelineSignal>& d) {
    d.field("time", &TimelineSignal::time);
    d.field("method", &TimelineSignal::method);
    d.field("argument", &TimelineSignal::argument);
    d.field("intArgument", &TimelineSignal::intArgument);
    d.field("floatArgument", &TimelineSignal::floatArgument);
    d.field("stringArgument", &TimelineSignal::stringArgument);
    d.field("boolArgument", &TimelineSignal::boolArgument);
}

void TimelineTrack::describe(Describer<TimelineTrack>& d) {
    d.field("name", &TimelineTrack::name);
    d.field("type", &TimelineTrack::type);
    d.field("ranges", &TimelineTrack::ranges);
    d.field("states", &TimelineTrack::states);
    d.field("signals", &TimelineTrack::signals);
}

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Timeline::~Timeline() = default;

void Timeline::describe(Describer<Timeline>& d) {
    d.field("duration", &Timeline::duration);
    d.field("tracks", &Timeline::tracks);
}
QMR_REGISTER(Timeline);

} // namespace engine
