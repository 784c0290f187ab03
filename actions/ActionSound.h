#pragma once
// Action nodes that drive the audio middleware's emitters.
#include "actions/ActionEvent.h"

namespace qmr {

class StudioEventEmitter;

/// Plays and stops one emitter; other components reach the emitter through it as their own sound.
class ActionFMOD_PlayCall : public ActionEvent {
public:
    engine::Ref<StudioEventEmitter> studio;

    static void describe(engine::Describer<ActionFMOD_PlayCall>& d);
};

} // namespace qmr
