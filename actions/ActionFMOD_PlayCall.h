#pragma once
// The action that owns an event emitter; other components (the lever and the dial) play their
// sound through its emitter.
#include "actions/ActionEvent.h"

namespace qmr {

class StudioEventEmitter;

class ActionFMOD_PlayCall : public ActionEvent {
public:
    engine::Ref<StudioEventEmitter> studio;

    static void describe(engine::Describer<ActionFMOD_PlayCall>& d);
};

} // namespace qmr
