#pragma once
// Footstep sounds on a character model, started by the walk animation's events. The model plays
// its own copy of the template emitter, placed at the model.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "frame/StudioEventEmitter.h"

#include <string>

namespace qmr {

class ActionEvent;

class TriggerFootFSound : public engine::Behaviour {
public:
    engine::Ref<StudioEventEmitter> studio;  // a template; replaced at the first frame by the model's copy
    std::string studioCONTENT;                // editor label
    engine::Ref<ActionEvent> rightAction;     // run on a right step; may be empty
    engine::Ref<ActionEvent> leftAction;      // run on a left step; may be empty

    void start() override;

    void RunSound();
    /// Restarts the step sound; nothing while disabled or without an emitter.
    void footCall();
    /// The step of `foot` ("Right" or "Left"): runs that foot's action when set, then restarts the step sound.
    void footCallAction(std::string foot);

    static void describe(engine::Describer<TriggerFootFSound>& d);

private:
    void restartStep();
};

} // namespace qmr
