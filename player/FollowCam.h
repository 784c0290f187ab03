#pragma once
// The camera rig of a stage scene. GameManager keeps time stopped while a quarter turn runs.
#include "core/Ref.h"
#include "frame/GameObjectParent.h"

namespace qmr {

class FollowCam : public GameObjectParent {
public:
    static engine::Ref<FollowCam> instens;

    bool turning = false;  // a quarter turn is running

    void awake() override;
    void onDestroy() override;

    bool isTuning() const { return turning; }
    /// The camera's slow-motion look on or off: the bool "SlowEffect" of the camera's animator.
    void slowEffectOn();
    void slowEffectOff();

    static void describe(engine::Describer<FollowCam>& d);
};

} // namespace qmr
