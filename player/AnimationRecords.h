#pragma once
// Animator requests that actions and gimmicks hold in their fields and hand to animated objects
// and to the player.
#include "actions/ChangerFloat.h"
#include "core/Ref.h"
#include "reflect/Codec.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmr {

class AnimationManager;

/// What an AniParameter changes.
enum class ParameterType : int32_t {
    Trigger = 0,
    Bool = 1,
    Float = 2,
    Int = 3,
    Speed = 4,              // playback speed
    Time = 5,               // jump to a time of the current state
    ModelMesh = 6,          // show or hide the renderer
    FloatReversalTime = 7,  // the float set to 1 / valueFloat
};

constexpr auto enumEntries(ParameterType) {
    using P = ParameterType;
    return std::to_array<engine::EnumEntry<ParameterType>>({{P::Trigger, "Trigger"},
                                                            {P::Bool, "Bool"},
                                                            {P::Float, "Float"},
                                                            {P::Int, "Int"},
                                                            {P::Speed, "Speed"},
                                                            {P::Time, "Time"},
                                                            {P::ModelMesh, "ModelMesh"},
                                                            {P::FloatReversalTime, "FloatReversalTime"}});
}

/// One animator change; `changer.time` above 0 makes Float and Speed changes timed.
struct AniParameter {
    ParameterType type = ParameterType::Trigger;
    std::string name;  // the animator parameter
    bool valueBool = false;
    float valueFloat = 0;
    int32_t valueInt = 0;
    ChangerFloat changer;

    static void describe(engine::Describer<AniParameter>& d);
};

/// Parameters for one animation front, sent in order.
struct AnimatorCtrl {
    engine::Ref<AnimationManager> target;
    std::vector<AniParameter> aniParameter;

    static void describe(engine::Describer<AnimatorCtrl>& d);
};

} // namespace qmr
