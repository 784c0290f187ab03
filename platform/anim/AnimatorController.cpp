/*
 * Describes the animator controller's data to the reflection system, checks it, and turns its
 * names into indices for animators to use. One routine, check, does the validation and fills the
 * lookups. checkLoaded runs it for data read from a file and prepare for data built in code, and
 * both record the outcome as the readiness that ready reports. Lookups are indexed in step with
 * the parameters, states and transitions vectors, so prepare must run again after any of those
 * change. Blend weights are worked out separately, from the children's thresholds or positions,
 * and count on the rules check enforces.
 */
#include "anim/AnimatorController.h"

#include "anim/AnimationClip.h"
#include "anim/Animator.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace engine {
namespace {

using Faults = std::vector<std::pair<std::string, std::string>>;

// Builds one step of a field path: at("states", 2) gives "states[2]". Calls nest, so the result
// plus ".blendTree.children" can be passed back in as the list.
std::string at(std::string_view list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

const char* typeName(AnimatorControllerParameterType t) { return enumName(t); }

const char* modeName(AnimatorConditionMode m) { return enumName(m); }

// Decides which condition modes may test which parameter type. Equality is for Int alone, so a
// Float can only be tested with Greater or Less.
bool modeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (mode) {
    case M::If:
    case M::IfNot: return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less: return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual: return type == T::Int;
    }
    // Reached only by a mode value outside the enum; check then reports it as a condition that
    // does not fit.
    return false;
}

} // namespace

// The strings are the keys used in the asset's JSON, so renaming one changes the file format even
// if the C++ member keeps its name.
void AnimatorControllerParameter::describe(Describer<AnimatorControllerParameter>& d) {
    d.field("name", &AnimatorControllerParameter::name);
    d.field("type", &AnimatorControllerParameter::type);
    d.field("defaultFloat", &AnimatorControllerParameter::defaultFloat);
    d.field("defaultInt", &AnimatorControllerParameter::defaultInt);
    d.field("defaultBool", &AnimatorControllerParameter::defaultBool);
}

void AnimatorCondition::describe(Describer<AnimatorCondition>& d) {
    d.field("mode", &AnimatorCondition::mode);
    d.field("parameter", &AnimatorCondition::parameter);
    d.field("threshold", &AnimatorCondition::threshold);
}

void AnimatorStateTransition::describe(Describer<AnimatorStateTransition>& d) {
    d.field("from", &AnimatorStateTransition::from);
    d.field("anyState", &AnimatorStateTransition::anyState);
    d.field("to", &AnimatorStateTransition::to);
    d.field("conditions", &AnimatorStateTransition::conditions);
    d.field("hasExitTime", &AnimatorStateTransition::hasExitTime);
    d.field("exitTime", &AnimatorStateTransition::exitTime);
    d.field("duration", &AnimatorStateTransition::duration);
    d.field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
}

void ChildMotion::describe(Describer<ChildMotion>& d) {
    d.field("motion", &ChildMotion::motion);
    d.field("threshold", &ChildMotion::threshold);
    d.field("position", &ChildMotion::position);
}

void BlendTree::describe(Describer<BlendTree>& d) {
    d.field("blendType", &BlendTree::blendType);
    d.field("blendParameter", &BlendTree::blendParameter);
    d.field("blendParameterY", &BlendTree::blendParameterY);
    d.field("children", &BlendTree::children);
}

void AnimatorState::describe(Describer<AnimatorState>& d) {
    d.field("name", &AnimatorState::name);
    d.field("tag", &AnimatorState::tag);
    d.field("speed", &AnimatorState::speed);
    d.field("speedParameter", &AnimatorState::speedParameter);
    d.field("motion", &AnimatorState::motion);
    d.field("blendTree", &AnimatorState::blendTree);
}

// Expects a tree that passed check: ascending thresholds in 1D, distinct positions in 2D. Both
// branches divide by the gap between children.
void BlendTree::weights(float x, float y, std::vector<float>& out) const {
    const size_t n = children.size();
    // Clears whatever a reused vector held, so the 1D branch needs to write only the one or two
    // weights that are not zero.
    out.assign(n, 0.0f);
    if (n == 0) return;
    // A lone child takes full weight wherever the parameters are, with no neighbour to measure
    // against.
    if (n == 1) {
        out[0] = 1;
        return;
    }
    if (blendType == BlendTreeType::Simple1D) {
        if (x <= children.front().threshold) {
            out.front() = 1;
            return;
        }
        // x is above the first threshold here, and each failed test of x < b puts it at or past
        // the next child's, so a <= x holds on every pass.
        for (size_t i = 0; i + 1 < n; ++i) {
            const float a = children[i].threshold;
            const float b = children[i + 1].threshold;
            if (x < b) {
                // With thresholds 0, 1, 3 and x = 1.5, the second pair matches: t = (1.5 - 1) / (3
                // - 1) = 0.25, giving weights 0, 0.75, 0.25. At exactly x = 1, t is 0 and the
                // middle child takes it all.
                const float t = (x - a) / (b - a);  // thresholds go up, so b > a
                out[i] = 1 - t;
                out[i + 1] = t;
                return;
            }
        }
        out.back() = 1;
        return;
    }
    // Gradient bands (see the header).
    const Vector2 p{x, y};
    float sum = 0;
    // For children at (0,0), (1,0), (0,1) and p = (0.25, 0.5), h comes out as 0.5, 0.25, 0.5. The
    // sum is 1.25, so the weights are 0.4, 0.2, 0.4.
    for (size_t i = 0; i < n; ++i) {
        const Vector2 pi = children[i].position;
        float h = 1;
        // Once h reaches 0 no other child can change it, since the clamped term is never below 0,
        // so the scan stops early.
        for (size_t j = 0; j < n && h > 0; ++j) {
            if (j == i) continue;
            const Vector2 d = children[j].position - pi;
            // The quotient is how far p lies along the line from child i to child j: 0 at i, 1 at
            // j. The smallest remainder wins, so the most restrictive neighbour sets the weight.
            h = std::min(h, mathf::clamp01(1 - dot(p - pi, d) / d.sqrMagnitude()));
        }
        out[i] = h;
        sum += h;
    }
    for (float& w : out) w /= sum;  // the nearest child gives at least a half
}

AnimatorController::~AnimatorController() = default;

// Falls back to the text after the last slash: "Clips/Jump" gives "Jump", and a path without a
// slash is returned whole.
std::string AnimatorController::displayName() const {
    if (!name.empty()) return name;
    const size_t slash = assetPath.find_last_of('/');
    return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
}

// A linear scan that returns the first match. check relies on that to spot duplicates.
int AnimatorController::findParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Carries on after a fault so that one run reports them all. Lookups are filled even for bad data
// and may then hold -1 where a name was not found.
void AnimatorController::check(Faults& faults, Lookups& out) const {
    out = Lookups{};
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& n = parameters[i].name;
        // A name whose first match is at another index is a repeat: with A, B, A the entry at
        // index 2 finds 0, so the later one is blamed. Empty names are caught first and not also
        // reported as duplicates.
        if (n.empty()) faults.emplace_back(at("parameters", i) + ".name", "a parameter needs a name");
        else if (findParameter(n) != static_cast<int>(i))
            faults.emplace_back(at("parameters", i) + ".name", "a second parameter named \"" + n + "\"");
    }

    // A float parameter for a blend, or -1 with a fault.
    const auto blendParameter = [&](const std::string& field, const std::string& parameter) {
        if (parameter.empty()) {
            faults.emplace_back(field, "a blend tree names the float parameter it blends by");
            return -1;
        }
        const int p = findParameter(parameter);
        if (p < 0) faults.emplace_back(field, "unknown parameter \"" + parameter + "\"");
        else if (parameters[p].type != AnimatorControllerParameterType::Float)
            faults.emplace_back(field, "parameter \"" + parameter + "\" is a " + typeName(parameters[p].type) +
                                           "; a blend tree reads a Float");
        // A parameter of the wrong type still yields its index; the recorded fault is what marks
        // the controller bad.
        return p;
    };

    // Sized up front so that states which skip the blend tree part below keep -1.
    out.blendX.assign(states.size(), -1);
    out.blendY.assign(states.size(), -1);
    out.speedParameter.assign(states.size(), -1);
    out.fromState.resize(states.size());
    for (size_t s = 0; s < states.size(); ++s) {
        const AnimatorState& st = states[s];
        const std::string here = at("states", s);
        if (st.name.empty()) faults.emplace_back(here + ".name", "a state needs a name");
        else if (findState(st.name) != static_cast<int>(s))
            faults.emplace_back(here + ".name", "a second state named \"" + st.name + "\"");
        // Pushed before the early continue below, so every state has an entry and stateHashes[s]
        // matches states[s].
        out.stateHashes.push_back({Animator::stringToHash(st.name), Animator::stringToHash("Base Layer." + st.name),
                                   Animator::stringToHash(st.tag)});
        if (!st.speedParameter.empty()) {
            const int p = findParameter(st.speedParameter);
            if (p < 0) faults.emplace_back(here + ".speedParameter", "unknown parameter \"" + st.speedParameter + "\"");
            else if (parameters[p].type != AnimatorControllerParameterType::Float)
                faults.emplace_back(here + ".speedParameter", "parameter \"" + st.speedParameter + "\" is a " +
                                                                  typeName(parameters[p].type) + "; a speed multiplier is a Float");
            else out.speedParameter[s] = p;
        }
        const BlendTree& bt = st.blendTree;
        // States without a tree leave the loop here, so checks that concern every state belong
        // above this line.
        if (!bt.used()) continue;
        const std::string tree = here + ".blendTree";
        if (st.motion.wasSet()) faults.emplace_back(tree, "a state plays a clip or a blend tree, not both");
        out.blendX[s] = blendParameter(tree + ".blendParameter", bt.blendParameter);
        // blendParameterY is looked up for 2D trees only; in a 1D tree it is ignored and blendY
        // stays -1.
        if (bt.blendType == BlendTreeType::FreeformCartesian2D)
            out.blendY[s] = blendParameter(tree + ".blendParameterY", bt.blendParameterY);
        if (bt.children.empty()) faults.emplace_back(tree + ".children", "a blend tree needs at least one child");
        for (size_t c = 0; c < bt.children.size(); ++c) {
            const ChildMotion& child = bt.children[c];
            const std::string field = at(tree + ".children", c);
            if (!child.motion) faults.emplace_back(field + ".motion", "a child of a blend tree needs a clip");
            // The first child has nothing before it to compare with, and c - 1 would wrap around.
            if (c == 0) continue;
            if (bt.blendType == BlendTreeType::Simple1D) {
                // Written as a negated > so that equal thresholds and NaN are refused too. Equal
                // ones would make b - a zero in weights.
                if (!(child.threshold > bt.children[c - 1].threshold))
                    faults.emplace_back(field + ".threshold", "thresholds go up from child to child");
            } else {
                // Compares with earlier children only, so each clashing pair is reported once,
                // against the later child. Coinciding positions would give weights a zero distance
                // to divide by.
                for (size_t k = 0; k < c; ++k)
                    if (child.position == bt.children[k].position)
                        faults.emplace_back(field + ".position",
                                            "the same position as children[" + std::to_string(k) + "]");
            }
        }
    }

    // Needs the parameters alone, and marks each Float that at least one clip in any state writes,
    // whichever state is playing.
    out.curveDriven.assign(parameters.size(), false);
    for (size_t s = 0; s < states.size(); ++s) {
        const AnimatorState& st = states[s];
        const auto curvesOf = [&](const AnimationClip* clip, const std::string& field) {
            if (!clip) return;
            for (const AnimationParameterCurve& curve : clip->curves) {
                const int p = findParameter(curve.parameter);
                if (p < 0) continue;
                if (parameters[p].type != AnimatorControllerParameterType::Float)
                    faults.emplace_back(field, "clip \"" + clip->displayName() + "\" has a curve for the " +
                                                   typeName(parameters[p].type) + " parameter \"" + curve.parameter +
                                                   "\"; curves drive Floats");
                else out.curveDriven[p] = true;
            }
        };
        // Both sources are scanned without asking which one the state uses; an empty motion or
        // child list simply adds nothing.
        curvesOf(st.motion.get(), at("states", s) + ".motion");
        for (size_t c = 0; c < st.blendTree.children.size(); ++c)
            curvesOf(st.blendTree.children[c].motion.get(), at(at("states", s) + ".blendTree.children", c) + ".motion");
    }

    out.defaultState = findState(defaultState);
    // Tested before the index so that a missing default gets its own message instead of an unknown
    // state with an empty name.
    if (defaultState.empty()) faults.emplace_back("defaultState", "names no state");
    else if (out.defaultState < 0) faults.emplace_back("defaultState", "unknown state \"" + defaultState + "\"");

    out.transitionFrom.assign(transitions.size(), -1);
    out.transitionTo.assign(transitions.size(), -1);
    out.conditionParameter.resize(transitions.size());
    for (size_t t = 0; t < transitions.size(); ++t) {
        const AnimatorStateTransition& tr = transitions[t];
        const std::string here = at("transitions", t);
        if (tr.anyState) {
            if (!tr.from.empty()) faults.emplace_back(here + ".from", "a transition from any state names no state to leave");
            // Indices are added in ascending order, which keeps the file order that decides which
            // transition is tried first. transitionFrom stays -1 for these.
            out.fromAny.push_back(static_cast<int>(t));
        } else {
            out.transitionFrom[t] = findState(tr.from);
            // The index must be valid before it is used on fromState, so a transition with an
            // unknown source joins no list.
            if (out.transitionFrom[t] < 0)
                faults.emplace_back(here + ".from", tr.from.empty() ? std::string("names no state (or set anyState)")
                                                                    : "unknown state \"" + tr.from + "\"");
            else out.fromState[out.transitionFrom[t]].push_back(static_cast<int>(t));
        }
        out.transitionTo[t] = findState(tr.to);
        if (out.transitionTo[t] < 0)
            faults.emplace_back(here + ".to", tr.to.empty() ? std::string("names no state") : "unknown state \"" + tr.to + "\"");
        // With neither, the empty condition list would hold trivially and the transition could
        // fire at every chance.
        if (tr.conditions.empty() && !tr.hasExitTime)
            faults.emplace_back(here + ".conditions", "a transition needs a condition or an exit time");
        // exitTime is judged only when hasExitTime is set; otherwise its value is not checked.
        if (tr.hasExitTime && tr.exitTime < 0) faults.emplace_back(here + ".exitTime", "an exit time is 0 or more");
        if (tr.duration < 0) faults.emplace_back(here + ".duration", "a cross-fade lasts 0 seconds or more");
        for (size_t c = 0; c < tr.conditions.size(); ++c) {
            const AnimatorCondition& cond = tr.conditions[c];
            const std::string field = at(here + ".conditions", c) + ".parameter";
            const int p = findParameter(cond.parameter);
            // Pushed even when it is -1, so that conditionParameter[t][c] always lines up with
            // conditions[c].
            out.conditionParameter[t].push_back(p);
            if (p < 0)
                faults.emplace_back(field, cond.parameter.empty() ? std::string("names no parameter")
                                                                  : "unknown parameter \"" + cond.parameter + "\"");
            else if (!modeFits(cond.mode, parameters[p].type))
                faults.emplace_back(field, std::string("a condition ") + modeName(cond.mode) + " does not test the " +
                                               typeName(parameters[p].type) + " parameter \"" + cond.parameter + "\"");
        }
    }
}

// Appends to errors without clearing it, while the result depends only on the faults found in this
// call.
bool AnimatorController::prepare(std::vector<std::string>& errors) {
    Faults faults;
    check(faults, lookups_);
    for (const auto& [field, why] : faults) errors.push_back("field \"" + field + "\": " + why);
    readiness_ = faults.empty() ? Readiness::ok : Readiness::bad;
    return faults.empty();
}

bool AnimatorController::ready() {
    // A bad outcome is remembered as well, so the faults are logged once and later calls just
    // return false until prepare runs again.
    if (readiness_ == Readiness::unchecked) {
        std::vector<std::string> errors;
        if (!prepare(errors))
            for (const std::string& e : errors) log::error("Animator controller \"{}\", {}", displayName(), e);
    }
    return readiness_ == Readiness::ok;
}

// Reports the same faults through the read context and sets the readiness, so ready does not
// repeat the check for a loaded asset.
void AnimatorController::checkLoaded(ReadContext& ctx) {
    Faults faults;
    check(faults, lookups_);
    for (const auto& [field, why] : faults) {
        // Push and pop are paired around each error so that one fault's path does not become the
        // prefix of the next.
        ctx.pushField(field);
        ctx.error(why);
        ctx.popField();
    }
    readiness_ = faults.empty() ? Readiness::ok : Readiness::bad;
}

// Only the authored data is described. The lookups and readiness are left out because check
// derives them again.
void AnimatorController::describe(Describer<AnimatorController>& d) {
    d.field("name", &AnimatorController::name);
    d.field("parameters", &AnimatorController::parameters);
    d.field("states", &AnimatorController::states);
    d.field("defaultState", &AnimatorController::defaultState);
    d.field("transitions", &AnimatorController::transitions);
}
QMR_REGISTER(AnimatorController);

} // namespace engine
