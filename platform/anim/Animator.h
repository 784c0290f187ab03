#pragma once
// Animator: runs an AnimatorController on an object: its parameters, its current state (and the
// cross-fade into the next), and the root motion of the states it plays.
//
// The frame. Every active, enabled animator advances once a frame in the animate phase (after
// update and tweens, before lateUpdate), in scene order, by the frame's scaled seconds times
// `speed`; each state then runs at its own speed too. An evaluation whose step is 0 (time scale 0,
// or speed 0) changes nothing and leaves both deltas at zero. One evaluation:
//   1. the current state's normalised time moves on by step × state speed × its speed parameter
//      / motion length (a negative speed parameter runs it backwards, below 0) (and,
//      while cross-fading, the next state's too; the fade ends after its duration in animator
//      seconds, and the next state becomes the current one);
//   2. when not cross-fading, at most one transition fires (see AnimatorController.h);
//   3. root motion: the local displacement and turn of what played (the two states of a fade mixed
//      by the fade's weight after the step) become deltaPosition (world space, through the body's
//      rotation) and deltaRotation (a turn about the world's up). With applyRootMotion, enabled
//      behaviours on the object that override onAnimatorMove are called (they apply the motion,
//      e.g. as rigid-body velocity); when there are none, the animator moves and turns the
//      transform itself. Without applyRootMotion nothing moves and no hook runs; the deltas are
//      still there to read.
//
// Parameters. Setters and getters name a parameter of the controller. An unknown or empty name, a
// parameter of another type, or an animator without a controller is tolerated: a warning naming
// the object and the parameter (once per animator and name), nothing changes, and a getter gives
// 0 or false. Bools and triggers read and write each other's way (both are flags); non-finite
// floats are refused. The damped setFloat approaches its value with a critically damped spring
// (smoothDamp below) that keeps a velocity per parameter.
//
// Events and curves. Each evaluation collects the animation events the step passed in the clips
// that play with a weight above 0 (the current state's, and the next state's while cross-fading;
// see AnimationClip.h for when one counts), and sends them by name to the animator's object after
// the evaluation is done, in clip order, each clip's in its list order. Curves of the playing clips
// write their Float parameters after each step (a blend or a fade mixes them by weight); a driven
// parameter still takes setFloat between evaluations.
//
// IK. After lateUpdate the IK pass calls onAnimatorIK(0) on the enabled behaviours of the object
// that override it (layer 0 is the only layer), then the IK solvers solve (see IKSolvers.h).
//
// The controller. Assigning another controller (setController, or the field) starts the new one's
// default state at time 0 with every parameter at its default. Run-time state is scene data: a
// scene file may give the current state, its time and parameter values, which are kept when they
// fit the controller the animator first runs.
#include "anim/AnimationClip.h"
#include "anim/AnimatorController.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "math/Quaternion.h"
#include "math/Vector.h"
#include "reflect/Describer.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One state of layer 0 as an animator plays it.
struct AnimatorStateInfo {
    int32_t shortNameHash = 0;  // Animator::stringToHash(state name)
    int32_t fullPathHash = 0;   // stringToHash("Base Layer." + name)
    int32_t tagHash = 0;        // stringToHash(tag)
    float normalizedTime = 0;   // unbounded: 2.25 = third loop a quarter in; may be < 0 after play(-0.5)
    float length = 0;           // seconds of one loop at speed 1
    float speed = 1;            // the state's speed
    float speedMultiplier = 1;  // its speed parameter's value now (1 without one)
    bool isName(std::string_view name) const;
    bool isTag(std::string_view tag) const;
    static void describe(Describer<AnimatorStateInfo>& d);
};

/// A parameter's value as an animator holds it (and a scene dump shows it): floats as they are,
/// ints as whole numbers, bools and triggers as 0 or 1; `velocity` is the damping's (per second).
struct AnimatorParameterValue {
    std::string name;
    double value = 0;
    float velocity = 0;
    static void describe(Describer<AnimatorParameterValue>& d);
};

/// Critically damped approach of `current` toward `target` over about `smoothTime` seconds, with
/// `velocity` carried from call to call; never overshoots the target. smoothTime <= 0 gives the
/// target (velocity 0); deltaTime <= 0 (or not finite) changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

class Animator : public Behaviour {
public:
    Ref<AnimatorController> runtimeAnimatorController;
    bool applyRootMotion = false;
    /// Playback speed of the whole animator (times each state's own speed).
    float speed = 1;

    /// CRC-32 of the UTF-8 text, as a signed int: the hash every state and tag hash uses.
    static int32_t stringToHash(std::string_view name);

    // ---- parameters (see the top of the file for unknown names) ----
    void setFloat(std::string_view name, float value);
    /// Moves the float toward `value` by smoothDamp over `dampTime` seconds, for a frame of
    /// `deltaTime` seconds. dampTime 0 sets it at once; deltaTime 0 changes nothing.
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int32_t value);
    int32_t getInteger(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that tests it fires (or resetTrigger).
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;
    /// Whether a curve of one of the controller's clips drives the parameter (false, with the
    /// warning above, for an unknown name).
    bool isParameterControlledByCurve(std::string_view name) const;

    // ---- states ----
    /// Layer 0's current state (the state a cross-fade leaves, while it runs). Other layers log a
    /// warning and give {}; so does an animator without a usable controller.
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    /// The state a cross-fade goes to; {} when not cross-fading.
    AnimatorStateInfo getNextAnimatorStateInfo(int layer) const;
    bool isInTransition(int layer) const;
    /// Jumps to the state now (layer -1 or 0), ending any cross-fade. normalizedTime -infinity
    /// keeps the time when that state is the current one, else starts it at 0. An unknown state,
    /// another layer or a NaN time: a warning, and nothing changes.
    void play(std::string_view stateName, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    /// play() for the state whose short name or full path hashes to `stateNameHash` (another
    /// animator's current state, say); an unknown hash: a warning, and nothing changes.
    void play(int32_t stateNameHash, int layer, float normalizedTime);
    /// Jumps the current state of layer 0 to `normalizedTime` (any finite value, below 0 or above 1
    /// too), ending any cross-fade. Another layer, no usable controller or a time that is not finite:
    /// a warning, and nothing changes.
    void playCurrent(float normalizedTime, int layer = 0);
    /// play() at a time in seconds of the state (its normalised time is fixedTime / its length).
    void playInFixedTime(std::string_view stateName, int layer = -1,
                         float fixedTime = -std::numeric_limits<float>::infinity());
    /// The same for the state whose short name or full path hashes to `stateNameHash`.
    void playInFixedTime(int32_t stateNameHash, int layer = -1,
                         float fixedTime = -std::numeric_limits<float>::infinity());
    /// The controller's name ("" without one).
    std::string controllerName() const;
    /// Swaps the controller at run time (null to clear): its default state, its default values.
    void setController(AnimatorController* controller);

    /// Root motion of the last evaluation: world space, metres; a turn about the world's up.
    Vector3 deltaPosition() const { return deltaPosition_; }
    Quaternion deltaRotation() const { return deltaRotation_; }

    void onEnable() override;
    void onDisable() override;
    /// One evaluation of `deltaTime` scaled seconds (the animate phase calls it; see the top).
    void evaluate(float deltaTime);
    /// The IK pass of this animator: its onAnimatorIK hooks (the IK phase calls it).
    void animatorIK();
    static void describe(Describer<Animator>& d);

private:
    /// The name of the state whose short name or full path hashes to `stateNameHash`; null with a
    /// warning when there is no usable controller or no such state.
    const std::string* stateNamed(int32_t stateNameHash);
    struct Step {
        double from = 0, to = 0;      // normalised time before and after
        Vector3 move = Vector3::zero();  // local displacement, metres
        float turn = 0;               // degrees about up
    };
    /// The controller when it is usable, bound to it (a new one resets the state first).
    AnimatorController* bind();
    /// Starts `c` afresh, or (adopt) keeps the state a scene file gave where it fits.
    void reset(const AnimatorController& c, bool adopt);
    /// The usable controller this animator is bound to, else null (const paths never bind).
    const AnimatorController* bound() const;
    /// The parameter's slot, or -1 with a warning; `doing` names the call for the warning.
    int slot(std::string_view name, bool flag, AnimatorControllerParameterType type, const char* doing) const;
    double value(std::string_view name, bool flag, AnimatorControllerParameterType type, const char* doing) const;
    void warnOnce(const std::string& key, const std::string& text) const;
    /// Weights of the state's motions at the current parameters into weights_, and their length.
    float motionLength(const AnimatorController& c, int state) const;
    Step advance(const AnimatorController& c, int state, double& time, float step) const;
    /// The value of the state's speed parameter, 1 without one.
    float speedMultiplier(const AnimatorController& c, int state) const;
    AnimatorStateInfo infoOf(const AnimatorController& c, int state, double time) const;
    bool exitReached(float exitTime, const Step& s) const;
    bool conditionsHold(const AnimatorController& c, int transition) const;
    /// Tries the transitions (any state first); fires the first that holds.
    void transitionFrom(AnimatorController& c, const Step& s);
    void moveRoot(const Step& cur, const Step* next, float weight);
    /// The events the step passed in the clips motionLength left in clips_ (with weight above 0).
    void collectEvents(const Step& s, bool fromStart);
    /// Adds the curve values of the clips in clips_ at normalised time `time`, by `weight`.
    void addCurves(const AnimatorController& c, double time, float weight);
    void writeCurves();
    /// The state `name` names, -1 with a warning naming `doing`.
    int stateFor(std::string_view name, const char* doing);
    void sendEvents();
    /// Hands the deltas to the onAnimatorMove hooks, or moves the transform (applyRootMotion).
    void applyRoot();

    // ---- run-time state (dumped, loadable) ----
    std::string stateName_;
    double normalizedTime_ = 0;
    std::string nextStateName_;  // "" when not cross-fading
    double nextNormalizedTime_ = 0;
    float transitionElapsed_ = 0;  // animator seconds into the fade
    float transitionDuration_ = 0;
    std::vector<AnimatorParameterValue> parameters_;
    Vector3 deltaPosition_ = Vector3::zero();
    Quaternion deltaRotation_ = Quaternion::identity();

    // ---- lookups ----
    ObjectId boundTo_;       // the controller the state above belongs to
    bool boundOnce_ = false;  // a scene file's state is kept only on the first bind
    int state_ = -1;
    int next_ = -1;
    mutable std::vector<float> weights_;
    mutable std::vector<const AnimationClip*> clips_;
    mutable std::vector<std::string> warned_;
    std::vector<ObjectId> hooks_;
    std::vector<ObjectId> ikHooks_;
    bool curFresh_ = true;   // the current state started and has not stepped yet
    bool nextFresh_ = true;  // the same for the state a fade goes to
    std::vector<std::pair<std::string, Value>> events_;  // passed in this evaluation: method, argument
    struct CurveSum {
        int parameter;
        float sum, weight;
    };
    std::vector<CurveSum> curves_;
};

} // namespace engine
