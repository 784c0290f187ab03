#pragma once
// Removes its own object a fixed time after the object is created (sparks, debris, markers).
#include "core/GameObject.h"

namespace qmr {

class selfDestroy : public engine::Behaviour {
public:
    float delayInSecond = 1;  // scaled seconds

    /// Creation: asks for the object's destruction after delayInSecond.
    void awake() override;

    static void describe(engine::Describer<selfDestroy>& d);
};

} // namespace qmr
