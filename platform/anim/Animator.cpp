/*
 * Runs a controller's state machine on one layer: a current state, a next state while a fade runs,
 * and the parameter values. Parameter and state calls first go through bind, which fits the stored
 * indices to the assigned controller. evaluate moves the states on, collects events and curve
 * values, writes the curves, looks for a transition, applies root motion and sends the events
 * last. motionLength fills clips_ and weights_ as a side result, and advance, collectEvents and
 * addCurves read them, so those calls must follow one another for the same state.
 */
#include "anim/Animator.h"

#include "anim/AnimatorSystem.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/LifeCycle.h"
#include "core/Transform.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

using Type = AnimatorControllerParameterType;

// The table of the common reflected CRC-32: each entry is its index after eight bit steps, so
// stringToHash can take a whole byte at a time.
constexpr std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> crc = crcTable();

const char* typeName(Type t) { return enumName(t); }

bool isFlag(Type t) { return t == Type::Bool || t == Type::Trigger; }

// Parameters of all types are kept as double, which holds every int32 and float exactly; flags are
// stored as 1 or 0.
double defaultOf(const AnimatorControllerParameter& p) {
    switch (p.type) {
    case Type::Float: return p.defaultFloat;
    case Type::Int: return p.defaultInt;
    case Type::Bool:
    case Type::Trigger: return p.defaultBool ? 1 : 0;
    }
    return 0;
}

// A value a scene file gave, made to fit the parameter's type.
double fitted(double v, Type t) {
    if (!std::isfinite(v)) return 0;
    // The clamp comes before the fraction is cut off, so 3.9 gives 3, -3.9 gives -3 and 1e12 gives
    // 2147483647.
    if (t == Type::Int) return std::trunc(std::clamp(v, -2147483648.0, 2147483647.0));
    if (isFlag(t)) return v != 0 ? 1 : 0;
    // Clamped first, because converting a double beyond the float range is undefined.
    return static_cast<float>(std::clamp(v, -3.4e38, 3.4e38));
}

// Share of the step from normalised time a to b that lies inside a clip's single pass [0, 1].
float playedShare(double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    // A step of no length has no share; this also keeps the division below from dividing by 0.
    if (!(hi > lo)) return 0;
    // A step from 0.8 to 1.2 gives 0.2 / 0.4 = 0.5, and one that lies wholly past 1 gives 0.
    return static_cast<float>(std::max(0.0, std::min(hi, 1.0) - std::max(lo, 0.0)) / (hi - lo));
}

} // namespace

void AnimatorParameterValue::describe(Describer<AnimatorParameterValue>& d) {
    d.field("name", &AnimatorParameterValue::name);
    d.field("value", &AnimatorParameterValue::value);
    d.field("velocity", &AnimatorParameterValue::velocity);
}

// `velocity` carries the motion from one call to the next, so the caller has to keep it with the
// value. From 0 towards 1 with smoothTime 0.2 and a step of 0.1, x is 1, decay about 0.368, and
// the result about 0.263 with velocity 3.68. A step of 0, below 0 or not finite changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return current;
    if (!(smoothTime > 0)) {
        velocity = 0;
        return target;
    }
    // A critically damped spring of half-life about smoothTime / 2, stepped with a rational
    // approximation of exp(-x) that stays stable for any step.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if (change * (out - target) < 0) {  // crossed the target: stop on it
        out = target;
        velocity = 0;
    }
    return out;
}

// Either the short name or the full path matches, and the comparison is by hash alone.
bool AnimatorStateInfo::isName(std::string_view name) const {
    const int32_t h = Animator::stringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

void AnimatorStateInfo::describe(Describer<AnimatorStateInfo>& d) {
    d.field("shortNameHash", &AnimatorStateInfo::shortNameHash);
    d.field("fullPathHash", &AnimatorStateInfo::fullPathHash);
    d.field("tagHash", &AnimatorStateInfo::tagHash);
    d.field("normalizedTime", &AnimatorStateInfo::normalizedTime);
    d.field("length", &AnimatorStateInfo::length);
    d.field("speed", &AnimatorStateInfo::speed);
    d.field("speedMultiplier", &AnimatorStateInfo::speedMultiplier);
}

bool AnimatorStateInfo::isTag(std::string_view tag) const { return Animator::stringToHash(tag) == tagHash; }

int32_t Animator::stringToHash(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    // The bytes are taken as unsigned, so those of non-ASCII names do not turn into negative
    // numbers. The text "123456789" gives 0xCBF43926, which is -873187034 as the signed result.
    for (unsigned char ch : name) c = crc[(c ^ ch) & 0xFFu] ^ (c >> 8);
    return static_cast<int32_t>(c ^ 0xFFFFFFFFu);
}

// ---- binding ----

AnimatorController* Animator::bind() {
    // Returns the controller when it can be used, and then state_ and parameters_ fit it. Callers
    // must not use either when the result is null.
    AnimatorController* c = runtimeAnimatorController.get();
    if (!c) {
        // Clears what the last binding left. When nothing was bound yet, values a scene file gave
        // are kept for the first controller.
        if (boundTo_ != ObjectId{}) {
            boundTo_ = {};
            state_ = next_ = -1;
            stateName_.clear();
            nextStateName_.clear();
            normalizedTime_ = nextNormalizedTime_ = 0;
            transitionElapsed_ = transitionDuration_ = 0;
            parameters_.clear();
        }
        return nullptr;
    }
    // While the controller is not ready the stored state stays untouched, and a later call tries
    // again.
    if (!c->ready()) return nullptr;
    // The indices are also checked against the controller's sizes, so a controller that changed
    // under the same id is bound afresh instead of being read out of range.
    if (c->id() != boundTo_ || state_ < 0 || state_ >= static_cast<int>(c->states.size()) ||
        parameters_.size() != c->parameters.size()) {
        // The first binding adopts the stored names and values; a later one starts from the
        // controller's defaults.
        reset(*c, !boundOnce_);
        boundTo_ = c->id();
        boundOnce_ = true;
    }
    return c;
}

const AnimatorController* Animator::bound() const {
    // Binding is lazy: a controller set through the field is taken up by whoever asks first.
    return const_cast<Animator*>(this)->bind();
}

// Rebuilds parameters_ in the controller's order, so that one index serves both lists. With
// `adopt`, stored values are matched by name: a parameter without a stored value gets its default,
// and a stored name the controller lacks is dropped.
void Animator::reset(const AnimatorController& c, bool adopt) {
    std::vector<AnimatorParameterValue> given;
    if (adopt) given = std::move(parameters_);
    parameters_.clear();
    parameters_.reserve(c.parameters.size());
    for (const AnimatorControllerParameter& p : c.parameters) {
        AnimatorParameterValue v{p.name, defaultOf(p), 0};
        for (const AnimatorParameterValue& g : given)
            if (g.name == p.name) {
                v.value = fitted(g.value, p.type);
                if (p.type == Type::Float && std::isfinite(g.velocity)) v.velocity = g.velocity;
                break;
            }
        parameters_.push_back(std::move(v));
    }
    // The state is found again by name, because the index may differ between controllers. Its time
    // is kept just when the name was found.
    const int s = adopt ? c.findState(stateName_) : -1;
    state_ = s >= 0 ? s : c.lookups().defaultState;
    stateName_ = c.states[state_].name;
    if (s < 0 || !std::isfinite(normalizedTime_)) normalizedTime_ = 0;
    next_ = adopt && !nextStateName_.empty() ? c.findState(nextStateName_) : -1;
    // A fade is taken up only as a whole: an unknown target, a time that is not finite, or a
    // negative or NaN duration drops it and leaves the current state alone.
    if (next_ < 0 || !std::isfinite(nextNormalizedTime_) || !(transitionElapsed_ >= 0) || !(transitionDuration_ >= 0)) {
        next_ = -1;
        nextStateName_.clear();
        nextNormalizedTime_ = 0;
        transitionElapsed_ = transitionDuration_ = 0;
    }
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
    // Fresh means that the next evaluation also counts an event lying exactly at the time the
    // state starts from.
    curFresh_ = nextFresh_ = true;
}

void Animator::setController(AnimatorController* controller) {
    runtimeAnimatorController = controller;
    // Forgetting the binding makes bind reset even when the same controller is set again. If the
    // new one is not ready yet, the reset happens at a later call.
    boundTo_ = {};
    boundOnce_ = true;  // a swap never keeps the old state
    state_ = -1;
    bind();
}

std::string Animator::controllerName() const {
    const AnimatorController* c = runtimeAnimatorController.get();
    return c ? c->displayName() : std::string();
}

// ---- parameters ----

void Animator::warnOnce(const std::string& key, const std::string& text) const {
    // The key decides what counts as a repeat. Its first character keeps the kinds apart for one
    // name: "?" for unknown, "!" for the wrong type and "~" for a number that is not finite.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log::warning("{}", text);
}

// Finds the index into parameters_ for a call, or gives -1 after a warning; callers then leave the
// parameters unchanged or read 0.
int Animator::slot(std::string_view name, bool flag, Type type, const char* doing) const {
    const AnimatorController* c = bound();
    if (!c) {
        warnOnce("no controller",
                 fmt::format("{}: the animator has no usable controller; {} \"{}\" is ignored", this->name(), doing, name));
        return -1;
    }
    const int i = c->findParameter(name);
    if (i < 0) {
        warnOnce("?" + std::string(name), fmt::format("{}: the animator has no parameter \"{}\"", this->name(), name));
        return -1;
    }
    const Type actual = c->parameters[i].type;
    // With `flag` a Bool and a Trigger are interchangeable and `type` is not looked at, so setBool
    // works on a trigger. Otherwise the type must match exactly: setFloat on an Int is refused.
    if (flag ? !isFlag(actual) : actual != type) {
        warnOnce("!" + std::string(name), fmt::format("{}: animator parameter \"{}\" is a {}; {} does not apply to it",
                                                      this->name(), name, typeName(actual), doing));
        return -1;
    }
    return i;
}

double Animator::value(std::string_view name, bool flag, Type type, const char* doing) const {
    const int i = slot(name, flag, type, doing);
    return i < 0 ? 0 : parameters_[i].value;
}

void Animator::setFloat(std::string_view name, float v) {
    const int i = slot(name, false, Type::Float, "setFloat");
    if (i < 0) return;
    if (!std::isfinite(v)) {
        warnOnce("~" + std::string(name),
                 fmt::format("{}: animator parameter \"{}\" takes finite numbers only", this->name(), name));
        return;
    }
    parameters_[i].value = v;
    parameters_[i].velocity = 0;  // set outright: at rest there
}

// Moves the value part of the way on each call and keeps the velocity in the parameter, so it is
// meant to be called repeatedly with the time since the last call. The plain setFloat ends such a
// motion by setting the velocity to 0.
void Animator::setFloat(std::string_view name, float v, float dampTime, float deltaTime) {
    const int i = slot(name, false, Type::Float, "setFloat");
    if (i < 0) return;
    if (!std::isfinite(v) || !std::isfinite(dampTime)) {
        warnOnce("~" + std::string(name),
                 fmt::format("{}: animator parameter \"{}\" takes finite numbers only", this->name(), name));
        return;
    }
    AnimatorParameterValue& p = parameters_[i];
    p.value = smoothDamp(static_cast<float>(p.value), v, p.velocity, dampTime, deltaTime);
}

float Animator::getFloat(std::string_view name) const {
    return static_cast<float>(value(name, false, Type::Float, "getFloat"));
}

void Animator::setBool(std::string_view name, bool v) {
    if (const int i = slot(name, true, Type::Bool, "setBool"); i >= 0) parameters_[i].value = v ? 1 : 0;
}

bool Animator::getBool(std::string_view name) const { return value(name, true, Type::Bool, "getBool") != 0; }

void Animator::setInteger(std::string_view name, int32_t v) {
    if (const int i = slot(name, false, Type::Int, "setInteger"); i >= 0) parameters_[i].value = v;
}

int32_t Animator::getInteger(std::string_view name) const {
    return static_cast<int32_t>(value(name, false, Type::Int, "getInteger"));
}

// The trigger stays set until a transition that has it among its conditions fires, or until
// resetTrigger.
void Animator::setTrigger(std::string_view name) {
    if (const int i = slot(name, true, Type::Trigger, "setTrigger"); i >= 0) parameters_[i].value = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (const int i = slot(name, true, Type::Trigger, "resetTrigger"); i >= 0) parameters_[i].value = 0;
}

// Asks without a warning, so it suits testing for a parameter that may not exist.
bool Animator::hasParameter(std::string_view name) const {
    const AnimatorController* c = bound();
    return c && c->findParameter(name) >= 0;
}

bool Animator::isParameterControlledByCurve(std::string_view name) const {
    const AnimatorController* c = bound();
    if (!c) {
        warnOnce("no controller", fmt::format("{}: the animator has no usable controller; asking about \"{}\" is ignored",
                                              this->name(), name));
        return false;
    }
    const int i = c->findParameter(name);
    if (i < 0) {
        warnOnce("?" + std::string(name), fmt::format("{}: the animator has no parameter \"{}\"", this->name(), name));
        return false;
    }
    return c->lookups().curveDriven[i];
}

// ---- states ----

float Animator::motionLength(const AnimatorController& c, int state) const {
    // Gives the length in seconds of one pass of the state, and leaves its clips and their weights
    // in clips_ and weights_ at matching positions. In a blend the lengths are weighted: 0.25 of a
    // 2 second clip and 0.75 of a 1 second clip make 1.25.
    const AnimatorState& st = c.states[state];
    clips_.clear();
    weights_.clear();
    if (st.blendTree.used()) {
        const auto& l = c.lookups();
        const float x = l.blendX[state] >= 0 ? static_cast<float>(parameters_[l.blendX[state]].value) : 0;
        const float y = l.blendY[state] >= 0 ? static_cast<float>(parameters_[l.blendY[state]].value) : 0;
        st.blendTree.weights(x, y, weights_);
        // A child without a clip is still added, as null, to keep the positions in line with
        // weights_.
        for (const ChildMotion& child : st.blendTree.children) clips_.push_back(child.motion.get());
    } else if (const AnimationClip* clip = st.motion.get()) {
        clips_.push_back(clip);
        weights_.push_back(1);
    }
    float length = 0;
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i] && clips_[i]->length > 0) length += weights_[i] * clips_[i]->length;
    // The result is above 0 in either case, which advance and playInFixedTime need to divide by
    // it.
    return length > 0 ? length : 1;  // nothing to play lasts a second
}

Animator::Step Animator::advance(const AnimatorController& c, int state, double& time, float step) const {
    Step s;
    s.from = time;
    const float stateStep = step * c.states[state].speed * speedMultiplier(c, state);
    // motionLength must run before the loop below, which reads the clips and weights it leaves.
    time += stateStep / motionLength(c, state);
    s.to = time;
    for (size_t i = 0; i < clips_.size(); ++i) {
        const AnimationClip* clip = clips_[i];
        if (!clip || weights_[i] == 0) continue;
        // A clip that does not loop moves the body just for the part of the step inside its first
        // pass.
        const float seconds = weights_[i] * stateStep * (clip->isLooping ? 1 : playedShare(s.from, s.to));
        s.move += clip->rootVelocity * seconds;
        s.turn += clip->rootTurnSpeed * seconds;
    }
    return s;
}

float Animator::speedMultiplier(const AnimatorController& c, int state) const {
    const int p = c.lookups().speedParameter[state];
    return p >= 0 && p < static_cast<int>(parameters_.size()) ? static_cast<float>(parameters_[p].value) : 1.0f;
}

AnimatorStateInfo Animator::infoOf(const AnimatorController& c, int state, double time) const {
    const auto& h = c.lookups().stateHashes[state];
    AnimatorStateInfo info;
    info.shortNameHash = h.name;
    info.fullPathHash = h.fullPath;
    info.tagHash = h.tag;
    info.normalizedTime = static_cast<float>(time);
    // This call overwrites clips_ and weights_, so infoOf must not come between advance and the
    // calls that read them.
    info.length = motionLength(c, state);
    info.speed = c.states[state].speed;
    info.speedMultiplier = speedMultiplier(c, state);
    return info;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0) {
        warnOnce("layer", fmt::format("{}: the animator has only layer 0, not layer {}", name(), layer));
        return {};
    }
    const AnimatorController* c = bound();
    return c ? infoOf(*c, state_, normalizedTime_) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
    if (layer != 0) {
        warnOnce("layer", fmt::format("{}: the animator has only layer 0, not layer {}", name(), layer));
        return {};
    }
    const AnimatorController* c = bound();
    // Without a running fade the result is a default info, not the current state's.
    return c && next_ >= 0 ? infoOf(*c, next_, nextNormalizedTime_) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const { return layer == 0 && bound() && next_ >= 0; }

void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    // -1 is taken as layer 0, the one layer there is.
    if (layer != -1 && layer != 0) {
        log::warning("{}: the animator has only layer 0; play(\"{}\") on layer {} is ignored", name(), stateName, layer);
        return;
    }
    AnimatorController* c = bind();
    if (!c) {
        log::warning("{}: the animator has no usable controller; play(\"{}\") is ignored", name(), stateName);
        return;
    }
    const int s = c->findState(stateName);
    if (s < 0) {
        log::warning("{}: the animator has no state \"{}\"", name(), stateName);
        return;
    }
    if (std::isnan(normalizedTime) || normalizedTime == std::numeric_limits<float>::infinity()) {
        log::warning("{}: play(\"{}\") needs a finite time", name(), stateName);
        return;
    }
    // Minus infinity asks to keep the time: the current state then runs on undisturbed, while
    // another state starts at 0.
    const bool keep = std::isinf(normalizedTime);  // -infinity
    if (!keep || s != state_) {
        normalizedTime_ = keep ? 0 : normalizedTime;
        curFresh_ = true;
    }
    state_ = s;
    stateName_ = c->states[s].name;
    // Playing a state ends a running fade at once, even when the state was already the current
    // one.
    next_ = -1;
    nextStateName_.clear();
    nextNormalizedTime_ = 0;
    transitionElapsed_ = transitionDuration_ = 0;
}

void Animator::playCurrent(float normalizedTime, int layer) {
    if (layer != 0) {
        log::warning("{}: the animator has only layer 0; playing at a time on layer {} is ignored", name(), layer);
        return;
    }
    AnimatorController* c = bind();
    if (!c) {
        log::warning("{}: the animator has no usable controller; playing at a time is ignored", name());
        return;
    }
    // Stricter than play: here minus infinity is refused as well.
    if (!std::isfinite(normalizedTime)) {
        log::warning("{}: playing the current state needs a finite time", name());
        return;
    }
    if (state_ >= 0) play(c->states[state_].name, 0, normalizedTime);
}

void Animator::playInFixedTime(std::string_view stateName, int layer, float fixedTime) {
    AnimatorController* c = bind();
    const int s = c ? c->findState(stateName) : -1;
    // play() gives the warnings for what does not fit.
    if (s < 0 || !std::isfinite(fixedTime)) return play(stateName, layer, fixedTime);
    // Seconds become normalised time through the state's length at the present blend values: 0.5
    // seconds into a 2 second state is 0.25. The state's speed is not counted.
    play(stateName, layer, fixedTime / motionLength(*c, s));
}

// Finds a state by the hash of its short name or its full path; the first match in the
// controller's order wins. The pointer leads into the controller's own state list, so it is for
// use at once.
const std::string* Animator::stateNamed(int32_t stateNameHash) {
    AnimatorController* c = bind();
    if (!c) {
        log::warning("{}: the animator has no usable controller; playing state {} is ignored", name(), stateNameHash);
        return nullptr;
    }
    const auto& hashes = c->lookups().stateHashes;
    for (size_t s = 0; s < hashes.size(); ++s)
        if (hashes[s].name == stateNameHash || hashes[s].fullPath == stateNameHash) return &c->states[s].name;
    log::warning("{}: the animator has no state of hash {}", name(), stateNameHash);
    return nullptr;
}

void Animator::playInFixedTime(int32_t stateNameHash, int layer, float fixedTime) {
    if (const std::string* s = stateNamed(stateNameHash)) playInFixedTime(*s, layer, fixedTime);
}

void Animator::play(int32_t stateNameHash, int layer, float normalizedTime) {
    if (const std::string* s = stateNamed(stateNameHash)) play(*s, layer, normalizedTime);
}

// ---- evaluation ----

bool Animator::exitReached(float exitTime, const Step& s) const {
    // An exit time is met just by time running forward, not by a state that stands still or runs
    // backward.
    if (!(s.to > s.from)) return false;
    // From 1 upward the exit time is a threshold that stays met once passed, while one below 1
    // comes round again in every pass.
    if (exitTime >= 1) return s.to >= exitTime;
    // Some n + exitTime (n = 0, 1, ...) in (from, to].
    const double n = std::max(0.0, std::floor(s.from - exitTime) + 1);
    // For an exit time of 0.75, a step from 1.6 to 1.8 gives n = 1 and 1.75 is met; a step from
    // 1.8 to 1.9 gives n = 2 and 2.75 is not.
    return n + exitTime <= s.to;
}

// All conditions must hold, and a transition without conditions passes. The list of parameter
// indices runs parallel to the conditions. For an Int parameter a threshold of 2.7 counts as 2.
bool Animator::conditionsHold(const AnimatorController& c, int t) const {
    const AnimatorStateTransition& tr = c.transitions[t];
    const std::vector<int>& params = c.lookups().conditionParameter[t];
    for (size_t k = 0; k < tr.conditions.size(); ++k) {
        const AnimatorCondition& cond = tr.conditions[k];
        const double v = parameters_[params[k]].value;
        // An int compares with the threshold's whole part.
        const double threshold =
            c.parameters[params[k]].type == Type::Int ? std::trunc(static_cast<double>(cond.threshold)) : cond.threshold;
        bool holds = false;
        switch (cond.mode) {
        case AnimatorConditionMode::If: holds = v != 0; break;
        case AnimatorConditionMode::IfNot: holds = v == 0; break;
        case AnimatorConditionMode::Greater: holds = v > threshold; break;
        case AnimatorConditionMode::Less: holds = v < threshold; break;
        case AnimatorConditionMode::Equals: holds = v == threshold; break;
        case AnimatorConditionMode::NotEqual: holds = v != threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Starts at most one transition per call. Those from any state are tried before the current
// state's own, each in list order, and the first that fires wins. `s` is the current state's last
// step, against which exit times are tested.
void Animator::transitionFrom(AnimatorController& c, const Step& s) {
    const auto& l = c.lookups();
    const auto fires = [&](int t) {
        const AnimatorStateTransition& tr = c.transitions[t];
        return (!tr.hasExitTime || exitReached(tr.exitTime, s)) && conditionsHold(c, t);
    };
    int fired = -1;
    for (int t : l.fromAny)
        if ((l.transitionTo[t] != state_ || c.transitions[t].canTransitionToSelf) && fires(t)) {
            fired = t;
            break;
        }
    if (fired < 0)
        for (int t : l.fromState[state_])
            if (fires(t)) {
                fired = t;
                break;
            }
    if (fired < 0) return;
    const AnimatorStateTransition& tr = c.transitions[fired];
    // Just the triggers of the transition that fired are used up; others stay set for a later
    // evaluation.
    for (size_t k = 0; k < tr.conditions.size(); ++k) {
        const int p = l.conditionParameter[fired][k];
        if (c.parameters[p].type == Type::Trigger) parameters_[p].value = 0;
    }
    const int to = l.transitionTo[fired];
    // With a duration the current state stays in place and evaluate completes the change; without
    // one the states swap here. In both cases the new state begins at 0 and is fresh, so its
    // events at 0 fire in the next evaluation.
    if (tr.duration > 0) {
        nextFresh_ = true;
        next_ = to;
        nextStateName_ = c.states[to].name;
        nextNormalizedTime_ = 0;
        transitionElapsed_ = 0;
        transitionDuration_ = tr.duration;
    } else {
        state_ = to;
        stateName_ = c.states[to].name;
        normalizedTime_ = 0;
        curFresh_ = true;
    }
}

// Blends the motion of both states by the fade's weight and turns the move from the body's space
// into the world's, using the rotation from before this step's turn. The result is stored, and
// applyRoot decides what becomes of it.
void Animator::moveRoot(const Step& cur, const Step* next, float weight) {
    const Vector3 move = next ? lerp(cur.move, next->move, weight) : cur.move;
    const float turn = next ? mathf::lerp(cur.turn, next->turn, weight) : cur.turn;
    deltaPosition_ = transform().rotation() * move;
    deltaRotation_ = turn != 0 ? Quaternion::angleAxis(turn, Vector3::up()) : Quaternion::identity();
}

void Animator::applyRoot() {
    if (!applyRootMotion) return;
    // The ids are collected before any hook runs, because a hook may change the component list
    // being walked.
    hooks_.clear();
    for (const auto& comp : gameObject().components())
        if (comp->type().hooks & hookAnimatorMove) hooks_.push_back(comp->id());
    bool hooked = false;
    for (ObjectId id : hooks_) {
        // A hook may switch off or destroy another one.
        auto* b = dynamic_cast<Behaviour*>(detail::lookup(id));
        if (!b || !LifeCycle::isLive(*b)) continue;
        hooked = true;
        b->onAnimatorMove();
    }
    // One live hook is enough to take over the motion: the transform is then left to the hooks.
    if (hooked) return;
    Transform& t = transform();
    if (deltaPosition_ != Vector3::zero()) t.setPosition(t.position() + deltaPosition_);
    // The turn is multiplied on the left, so it is about the world's vertical and not the body's
    // own.
    if (deltaRotation_ != Quaternion::identity()) t.setRotation(deltaRotation_ * t.rotation());
}

// Reads the clips and weights of the state last advanced. In a blend each clip with a weight above
// 0 adds its events, however small its share; they are stored here and sent at the end of the
// evaluation.
void Animator::collectEvents(const Step& s, bool fromStart) {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i] && weights_[i] > 0)
            clips_[i]->eventsPassed(s.from, s.to, fromStart,
                                    [&](const AnimationEvent& e) { events_.emplace_back(e.functionName, e.value()); });
}

void Animator::addCurves(const AnimatorController& c, double time, float weight) {
    for (size_t i = 0; i < clips_.size(); ++i) {
        const AnimationClip* clip = clips_[i];
        const float w = weights_[i] * weight;
        if (!clip || !(w > 0) || clip->curves.empty()) continue;
        // A looping clip uses the fraction of its time, so 2.25 in a 2 second clip reads the curve
        // at 0.5 seconds. One that does not loop holds its last value past the end.
        const double pass = clip->isLooping ? time - std::floor(time) : std::clamp(time, 0.0, 1.0);
        const float seconds = static_cast<float>(pass) * clip->length;
        for (const AnimationParameterCurve& curve : clip->curves) {
            const int p = c.findParameter(curve.parameter);
            if (p < 0 || !c.lookups().curveDriven[p]) continue;
            // Each parameter has one running sum, shared by the clips of a blend and by both
            // states of a fade.
            auto at = std::find_if(curves_.begin(), curves_.end(), [p](const CurveSum& x) { return x.parameter == p; });
            if (at == curves_.end()) at = curves_.insert(curves_.end(), CurveSum{p, 0, 0});
            at->sum += w * curve.curve.evaluate(seconds);
            at->weight += w;
        }
    }
}

void Animator::writeCurves() {
    for (const CurveSum& x : curves_) {
        if (!(x.weight > 0)) continue;
        // Dividing by the summed weight makes this a mean over the clips that have the curve.
        // Values 1 and 3 at weights 0.25 and 0.75 give 2.5, while a lone curve at weight 0.25
        // still gives its full value.
        parameters_[x.parameter].value = x.sum / x.weight;
        parameters_[x.parameter].velocity = 0;
    }
    curves_.clear();
}

void Animator::sendEvents() {
    if (events_.empty()) return;
    // A method may swap the controller, play a state or destroy the object: send from a copy,
    // and only while the object lives.
    const auto events = std::move(events_);
    // A moved-from vector has no promised content, so it is emptied before methods run that may
    // add to it.
    events_.clear();
    const ObjectId object = gameObject().id();
    for (const auto& [method, arg] : events) {
        // The object is looked up by id before each event, and once it is gone the remaining
        // events are dropped.
        auto* o = dynamic_cast<GameObject*>(detail::lookup(object));
        if (!o) return;
        o->sendMessage(method, arg);
    }
}

void Animator::evaluate(float deltaTime) {
    // Cleared before the early returns, so an evaluation that does nothing also reports no motion.
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
    AnimatorController* c = bind();
    if (!c) return;
    const float step = deltaTime * speed;
    // At speed 0 all stands still: no events, no curves, no transitions, even when their
    // conditions hold.
    if (step == 0 || !std::isfinite(step)) return;
    events_.clear();
    curves_.clear();
    const bool fading = next_ >= 0;
    float weight = 0;
    if (fading) {
        // The size of the step counts, so a fade also completes while the animator runs backward.
        // With 0.1 of 0.4 seconds elapsed the weight is 0.25.
        transitionElapsed_ += std::abs(step);
        weight = transitionDuration_ > 0 ? mathf::clamp01(transitionElapsed_ / transitionDuration_) : 1;
    }
    // The events and curves of this state must be taken before the next state is advanced below,
    // since that replaces clips_ and weights_.
    Step cur = advance(*c, state_, normalizedTime_, step);
    collectEvents(cur, curFresh_);
    addCurves(*c, normalizedTime_, 1 - weight);
    curFresh_ = false;
    if (fading) {
        const Step nxt = advance(*c, next_, nextNormalizedTime_, step);
        collectEvents(nxt, nextFresh_);
        addCurves(*c, nextNormalizedTime_, weight);
        nextFresh_ = false;
        moveRoot(cur, &nxt, weight);
        if (weight < 1) {  // no other transition while a fade runs
            writeCurves();
            applyRoot();
            return sendEvents();
        }
        // The fade is over: the next state becomes the current one and keeps the time it has
        // reached.
        state_ = next_;
        stateName_ = std::move(nextStateName_);
        normalizedTime_ = nextNormalizedTime_;
        next_ = -1;
        nextStateName_.clear();
        nextNormalizedTime_ = 0;
        transitionElapsed_ = transitionDuration_ = 0;
        // transitionFrom now looks at the new state, so it needs that state's step to judge exit
        // times.
        cur = nxt;
    } else {
        moveRoot(cur, nullptr, 0);
    }
    // The curves are written before the transitions are tested, so conditions see this step's
    // values.
    writeCurves();
    transitionFrom(*c, cur);
    applyRoot();
    // Events go last because a method called by one may play a state, swap the controller or
    // destroy the object.
    sendEvents();
}

void Animator::animatorIK() {
    // As in applyRoot, the ids are collected first and each is looked up again before its call.
    // The 0 passed on is the single layer.
    ikHooks_.clear();
    for (const auto& comp : gameObject().components())
        if (comp->type().hooks & hookAnimatorIK) ikHooks_.push_back(comp->id());
    for (ObjectId id : ikHooks_) {
        // A hook may switch off or destroy another one.
        auto* b = dynamic_cast<Behaviour*>(detail::lookup(id));
        if (b && LifeCycle::isLive(*b)) b->onAnimatorIK(0);
    }
}

// ---- life cycle ----

void Animator::onEnable() {
    AnimatorSystem::current().add(*this);
    bind();
}

void Animator::onDisable() {
    if (AnimatorSystem* s = AnimatorSystem::tryCurrent()) s->remove(*this);
    // Just the motion of the last step is cleared. State, time and parameters stay, so the
    // animator goes on from there when it is enabled again.
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
}

void Animator::describe(Describer<Animator>& d) {
    d.field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
    d.field("applyRootMotion", &Animator::applyRootMotion);
    d.field("speed", &Animator::speed);
    // States are listed by name and not by index; the first bind turns the names back into indices
    // through reset.
    d.state("stateName", &Animator::stateName_);
    d.state("normalizedTime", &Animator::normalizedTime_);
    d.state("nextStateName", &Animator::nextStateName_);
    d.state("nextNormalizedTime", &Animator::nextNormalizedTime_);
    d.state("transitionElapsed", &Animator::transitionElapsed_);
    d.state("transitionDuration", &Animator::transitionDuration_);
    d.state("parameters", &Animator::parameters_);
    d.state("deltaPosition", &Animator::deltaPosition_);
    d.state("deltaRotation", &Animator::deltaRotation_);
}
QMR_REGISTER(Animator);

} // namespace engine
