/*
 * Gives a model its own step emitter and restarts it whenever a foot event arrives; the three
 * event methods are bound by name in describe and end in restartStep.
 */
#include "frame/TriggerFootFSound.h"

#include "actions/ActionEvent.h"
#include "log/Log.h"
#include "frame/vantleTooth.h"
#include "reflect/Describer.h"

namespace qmr {

void TriggerFootFSound::start() {
    if (!studio) return;
    // If no copy comes back, studio stays on the template and the steps play through that.
    if (StudioEventEmitter* copy = vantleTooth::CopyComponent(studio.get(), &gameObject())) {
        copy->targetPos = &transform();
        studio = copy;
    }
}

void TriggerFootFSound::RunSound() { footCall(); }

void TriggerFootFSound::footCall() {
    if (!enabled() || !studio) return;
    restartStep();
}

void TriggerFootFSound::footCallAction(std::string foot) {
    if (!enabled() || !studio) return;
    // A foot whose action is unset, or any other text, runs no action but still reaches
    // restartStep.
    if (rightAction && foot == "Right") {
        engine::log::info("오른발");
        rightAction->action();
    } else if (leftAction && foot == "Left") {
        engine::log::info("왼발");
        leftAction->action();
    }
    restartStep();
}

void TriggerFootFSound::restartStep() {
    // Held again: the foot's action may have destroyed the emitter.
    StudioEventEmitter* step = studio.get();
    if (!step) return;
    // Stopped first, so a step that arrives during the previous sound starts it over.
    step->Stop();
    step->Play();
}

void TriggerFootFSound::describe(engine::Describer<TriggerFootFSound>& d) {
    d.field("studio", &TriggerFootFSound::studio);
    d.field("studioCONTENT", &TriggerFootFSound::studioCONTENT);
    d.field("rightAction", &TriggerFootFSound::rightAction);
    d.field("leftAction", &TriggerFootFSound::leftAction);
    d.method("RunSound", &TriggerFootFSound::RunSound);
    d.method("footCall", &TriggerFootFSound::footCall);
    d.method("footCallAction", &TriggerFootFSound::footCallAction);
}
QMR_REGISTER(TriggerFootFSound);

} // namespace qmr
