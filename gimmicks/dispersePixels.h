#pragma once
// The pixel-dispersal effect: the body it sits on breaks into tinted particles that fade out.
// Scenes place it disabled; enabling it runs the effect once.
#include "core/GameObject.h"

namespace qmr {

class dispersePixels : public engine::Behaviour {
public:
    static void describe(engine::Describer<dispersePixels>& d);
};

} // namespace qmr
