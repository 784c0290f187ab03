#pragma once
// AnimatorController: the state machine an Animator runs (content/assets/<path>.json): typed
// parameters, states that play a clip or a blend of clips, and transitions between states.
//
//   { "type": "AnimatorController", "fields": {
//       "parameters": [ { "name": "Speed", "type": "Float" }, { "name": "Jump", "type": "Trigger" } ],
//       "states": [
//         { "name": "Move", "tag": "Ground", "blendTree": { "blendType": "Simple1D", "blendParameter": "Speed",
//             "children": [ { "motion": { "asset": "Clips/Idle" }, "threshold": 0 },
//                           { "motion": { "asset": "Clips/Walk" }, "threshold": 1 } ] } },
//         { "name": "Jump", "motion": { "asset": "Clips/Jump" } } ],
//       "defaultState": "Move",
//       "transitions": [
//         { "from": "Move", "to": "Jump", "duration": 0.1,
//           "conditions": [ { "mode": "If", "parameter": "Jump" } ] },
//         { "from": "Jump", "to": "Move", "hasExitTime": true, "exitTime": 1, "duration": 0.2 } ] } }
//
// Motions. A state plays one clip (`motion`), a blend tree of clips (`blendTree`), or nothing (it
// lasts 1 second and does not move the body). Children of a blend tree play in step: they share the
// state's normalised time, and the state's length is their lengths weighted by their weights.
//   - Simple1D: over one float parameter by the children's thresholds (ascending). Between two
//     neighbouring thresholds the two children share the weight linearly; below the first or above
//     the last threshold the end child takes it all.
//   - FreeformCartesian2D: over two float parameters (x, y) by the children's positions, with
//     gradient bands: child i gets h_i = min over j != i of clamp01(1 - (p - p_i)·(p_j - p_i) /
//     |p_j - p_i|²), and the weights are h normalised to sum 1. A child at p gets 1; weights vary
//     linearly between neighbours; the nearest child always weighs at least a half, so the weights
//     never vanish. No two children may share a position.
//
// Speed. A state plays at the animator's speed times its own `speed`, times the Float its
// `speedParameter` names when it names one (a drag can set it negative to run the clip backwards).
//
// Transitions. In each evaluation that is not cross-fading, the transitions from any state are
// tried first, then those of the current state, each list in file order; the first whose
// conditions all hold (and whose exit time is reached, with hasExitTime) fires, consuming every
// trigger its conditions name. An exit time below 1 is reached each time the normalised time passes
// n + exitTime (n = 0, 1, ...) during the evaluation; an exit time of 1 or more is reached once the
// normalised time is at or past it. A transition with a duration of 0 switches at once; otherwise
// it cross-fades over `duration` seconds of animator time, and no other transition fires until the
// fade ends. A transition from any state into the current state fires only with
// canTransitionToSelf.
//
// Curves. A clip's curve drives the controller's Float parameter of its name; a curve for a
// parameter the controller lacks is ignored.
//
// Bad data is refused at load with the file and the field named: a state or parameter that does
// not exist, a clip curve for a parameter that is not a Float, a condition that does not fit its parameter's type, a blend tree without children or
// without its parameter, a default state that does not exist, two states of one name. A
// controller made in code is checked the same way the first time an animator uses it (logged).
#include "core/Asset.h"
#include "core/Ref.h"
#include "math/Vector.h"
#include "reflect/Describer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AnimationClip;

enum class AnimatorControllerParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
constexpr auto enumEntries(AnimatorControllerParameterType) {
    using T = AnimatorControllerParameterType;
    return std::to_array<EnumEntry<T>>({{T::Float, "Float"}, {T::Int, "Int"}, {T::Bool, "Bool"}, {T::Trigger, "Trigger"}});
}

/// One parameter and the value an animator starts with.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int32_t defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
    static void describe(Describer<AnimatorControllerParameter>& d);
};

/// If / IfNot test a bool or trigger; Greater / Less a float or int against the threshold;
/// Equals / NotEqual an int.
enum class AnimatorConditionMode : int32_t { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
constexpr auto enumEntries(AnimatorConditionMode) {
    using M = AnimatorConditionMode;
    return std::to_array<EnumEntry<M>>({{M::If, "If"},
                                        {M::IfNot, "IfNot"},
                                        {M::Greater, "Greater"},
                                        {M::Less, "Less"},
                                        {M::Equals, "Equals"},
                                        {M::NotEqual, "NotEqual"}});
}

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    static void describe(Describer<AnimatorCondition>& d);
};

struct AnimatorStateTransition {
    /// The state it leaves; ignored (and left empty) when anyState is set.
    std::string from;
    bool anyState = false;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalised time of the state it leaves (see the top of the file).
    float exitTime = 1;
    /// Cross-fade, seconds of animator time; 0 switches at once.
    float duration = 0;
    /// From any state: may fire while its own target state plays, starting it again.
    bool canTransitionToSelf = true;
    static void describe(Describer<AnimatorStateTransition>& d);
};

enum class BlendTreeType : int32_t { Simple1D = 0, FreeformCartesian2D = 1 };
constexpr auto enumEntries(BlendTreeType) {
    return std::to_array<EnumEntry<BlendTreeType>>(
        {{BlendTreeType::Simple1D, "Simple1D"}, {BlendTreeType::FreeformCartesian2D, "FreeformCartesian2D"}});
}

struct ChildMotion {
    Ref<AnimationClip> motion;
    /// Simple1D: where on the parameter this child weighs 1.
    float threshold = 0;
    /// FreeformCartesian2D: where on (blendParameter, blendParameterY) this child weighs 1.
    Vector2 position = Vector2::zero();
    static void describe(Describer<ChildMotion>& d);
};

struct BlendTree {
    BlendTreeType blendType = BlendTreeType::Simple1D;
    std::string blendParameter;   // a float parameter: the 1D value, or x in 2D
    std::string blendParameterY;  // a float parameter: y in 2D
    std::vector<ChildMotion> children;
    /// A state uses its blend tree when it names a parameter or has children.
    bool used() const { return !blendParameter.empty() || !children.empty(); }
    /// Weights of the children at (x, y) (y only in 2D), into `out` (one per child, summing to 1).
    void weights(float x, float y, std::vector<float>& out) const;
    static void describe(Describer<BlendTree>& d);
};

struct AnimatorState {
    std::string name;
    std::string tag;
    /// Playback speed of this state (times the animator's speed).
    float speed = 1;
    /// A Float parameter that scales the state's speed too ("" for none). A negative value plays
    /// the state backwards, so its normalised time can fall below 0.
    std::string speedParameter;
    /// The clip it plays, when it does not blend.
    Ref<AnimationClip> motion;
    BlendTree blendTree;
    static void describe(Describer<AnimatorState>& d);
};

class AnimatorController : public Asset {
public:
    /// What controllerName() reports; "" means the file's name (the last part of its path).
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;
    std::vector<AnimatorStateTransition> transitions;

    ~AnimatorController() override;

    /// The name animators report: `name`, or the file's name when it has none.
    std::string displayName() const;
    /// Index of the parameter / state of this name, or -1.
    int findParameter(std::string_view parameterName) const;
    int findState(std::string_view stateName) const;

    /// Checks the data and works out the lookups animators use; every fault is appended to
    /// `errors` as "<field>: <why>". Call again after changing the data in code.
    bool prepare(std::vector<std::string>& errors);
    /// prepare() once, logging the faults with the controller's name; false when it has any.
    bool ready();

    // ---- lookups made by prepare (valid while ready) ----
    struct Lookups {
        int defaultState = -1;
        std::vector<int> transitionFrom;  // per transition: the state it leaves, -1 from any state
        std::vector<int> transitionTo;
        std::vector<std::vector<int>> conditionParameter;  // per transition, per condition
        std::vector<int> blendX;                           // per state: the blend parameters, -1 none
        std::vector<int> blendY;
        std::vector<int> speedParameter;                   // per state: its speed multiplier, -1 none
        std::vector<bool> curveDriven;                     // per parameter: a clip's curve writes it
        std::vector<std::vector<int>> fromState;  // per state: its transitions in file order
        std::vector<int> fromAny;                 // transitions from any state in file order
        struct Hashes {
            int32_t name = 0, fullPath = 0, tag = 0;
        };
        std::vector<Hashes> stateHashes;  // per state (Animator::stringToHash)
    };
    const Lookups& lookups() const { return lookups_; }

    void checkLoaded(ReadContext& ctx) override;
    static void describe(Describer<AnimatorController>& d);

private:
    /// Appends each fault as (field path, why); fills `out` as far as the data allows.
    void check(std::vector<std::pair<std::string, std::string>>& faults, Lookups& out) const;
    Lookups lookups_;
    enum class Readiness : uint8_t { unchecked, ok, bad } readiness_ = Readiness::unchecked;
};

} // namespace engine
