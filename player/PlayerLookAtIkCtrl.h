#pragma once
// While enabled, imposes its own head look-at settings and target on the player's head solver;
// on disable it puts back what it took and lets the head focus go.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Transform.h"
#include "math/AnimationCurve.h"
#include "reflect/Describer.h"

#include <cstdint>

namespace engine {
class HeadLookAtIK;
}

namespace qmr {

class PlayerCtrl;

class PlayerLookAtIkCtrl : public engine::Behaviour {
public:
    bool isPause = false;  // stops writing the settings each frame; the target stays
    float weight = 1;
    float body_weight = 0.5f;
    float head_weight = 1;
    float eyes_weight = 1;
    float clamp_weight = 0.5f;
    float clamp_weight_Head = 0.5f;
    float clamp_weight_eyes = 0.5f;
    int32_t clamp_Smoothing = 2;
    engine::AnimationCurve spineWeightCurve = engine::AnimationCurve::linear(0, 0.3f, 1, 1);
    engine::Ref<engine::HeadLookAtIK> playerheadLookAt;
    engine::Ref<PlayerCtrl> player;
    engine::Ref<engine::Transform> lookTarget;
    // What the solver had when this took it over.
    engine::Ref<engine::Transform> lookTargetRmb;
    float weightRmb = 0;
    float body_weightRmb = 0;
    float head_weightRmb = 0;
    float eyes_weightRmb = 0;
    float clamp_weightRmb = 0;
    float clamp_weight_HeadRmb = 0;
    float clamp_weight_eyesRmb = 0;
    int32_t clamp_SmoothingRmb = 0;
    engine::AnimationCurve spineWeightCurveRmb;
    bool captured = false;  // run time: the remembered values are the solver's

    void onEnable() override;
    void lateUpdate() override;
    void onDisable() override;

    static void describe(engine::Describer<PlayerLookAtIkCtrl>& d);
};

} // namespace qmr
