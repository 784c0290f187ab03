/*
 * Works out what the players need from a clip's stored data: the name it goes by, an event's
 * argument as a Value, and how often a step of time passes an event. It also checks a clip once it
 * is loaded. passes does the counting for eventsPassed, which calls back once per count.
 */
#include "anim/AnimationClip.h"

#include "math/Mathf.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Value AnimationEvent::value() const {
    switch (argument) {
    case AnimationEventArgument::None: return {};
    case AnimationEventArgument::Int: return intParameter;
    case AnimationEventArgument::Float: return floatParameter;
    case AnimationEventArgument::String: return stringParameter;
    case AnimationEventArgument::Object: return static_cast<Object*>(objectReferenceParameter.get());
    }
    // Reached when argument holds a number outside the enumerators; the result is then empty, as
    // for None.
    return {};
}

void AnimationEvent::describe(Describer<AnimationEvent>& d) {
    d.field("time", &AnimationEvent::time);
    d.field("functionName", &AnimationEvent::functionName);
    d.field("argument", &AnimationEvent::argument);
    d.field("intParameter", &AnimationEvent::intParameter);
    d.field("floatParameter", &AnimationEvent::floatParameter);
    d.field("stringParameter", &AnimationEvent::stringParameter);
    d.field("objectReferenceParameter", &AnimationEvent::objectReferenceParameter);
}

void AnimationParameterCurve::describe(Describer<AnimationParameterCurve>& d) {
    d.field("parameter", &AnimationParameterCurve::parameter);
    d.field("curve", &AnimationParameterCurve::curve);
}

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
AnimationClip::~AnimationClip() = default;

// For an asset path "characters/walk" and no name the result is "walk"; a path without a slash is
// returned whole.
std::string AnimationClip::displayName() const {
    if (!name.empty()) return name;
    const size_t slash = assetPath.find_last_of('/');
    return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
}

int AnimationClip::passes(double at, double from, double to, bool fromStart) const {
    const double lo = std::min(from, to), hi = std::max(from, to);
    // Forward the step is (from, to], backward [to, from): the time it leaves is never counted
    // again, unless the state starts there (and the event lies there within a pass: one at 1 is
    // the end of a pass, not the start of the next).
    const auto inside = [&](double x) {
        if (fromStart && x == from && x - std::floor(x) == at) return true;
        return to >= from ? (x > lo && x <= hi) : (x >= lo && x < hi);
    };
    // A clip that does not loop has one pass, so just n = 0 is tried, however far its time has run
    // on.
    if (!isLooping) return inside(at) ? 1 : 0;
    int count = 0;
    // For an event at 0.25 and a step from 0.9 to 2.3, n runs from 0 to 2 and the times 1.25 and
    // 2.25 count, giving 2. When a state runs backward past 0, n is negative: an event at 0.9 is
    // met at -0.1.
    for (double n = std::floor(lo - at); n + at <= hi; n += 1)
        if (inside(n + at)) ++count;
    return count;
}

void AnimationClip::checkLoaded(ReadContext& ctx) {
    // The checks are written as negations so that NaN fails them too. Each problem is reported and
    // the check goes on, so one load shows them all.
    if (!(length > 0)) {
        ctx.pushField("length");
        ctx.error("a clip lasts longer than 0 seconds, got " + mathf::toString(length));
        ctx.popField();
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[i];
        const std::string at = "events[" + std::to_string(i) + "]";
        if (!(e.time >= 0 && e.time <= 1)) {
            // The index goes into the field path, as in "events[2].time", and each pushField needs
            // its popField, or later errors would carry the wrong path.
            ctx.pushField(at + ".time");
            ctx.error("an event sits at a normalised time from 0 to 1, got " + mathf::toString(e.time));
            ctx.popField();
        }
        if (e.functionName.empty()) {
            ctx.pushField(at + ".functionName");
            ctx.error("an event names the method it calls");
            ctx.popField();
        }
    }
    // Whether the parameter exists cannot be told here, since a clip does not know its controller;
    // Animator::addCurves passes over names it does not find.
    for (size_t i = 0; i < curves.size(); ++i)
        if (curves[i].parameter.empty()) {
            ctx.pushField("curves[" + std::to_string(i) + "].parameter");
            ctx.error("a curve names the parameter it drives");
            ctx.popField();
        }
}

void AnimationClip::describe(Describer<AnimationClip>& d) {
    d.field("name", &AnimationClip::name);
    d.field("length", &AnimationClip::length);
    d.field("isLooping", &AnimationClip::isLooping);
    d.field("rootVelocity", &AnimationClip::rootVelocity);
    d.field("rootTurnSpeed", &AnimationClip::rootTurnSpeed);
    d.field("events", &AnimationClip::events);
    d.field("curves", &AnimationClip::curves);
}
QMR_REGISTER(AnimationClip);

} // namespace engine
