/*
 * Tells the reflection system of the node's one field of its own, the emitter reference `studio`.
 */
#include "actions/ActionFMOD_PlayCall.h"

#include "frame/StudioEventEmitter.h"
#include "reflect/Describer.h"

namespace qmr {

void ActionFMOD_PlayCall::describe(engine::Describer<ActionFMOD_PlayCall>& d) {
    d.base<ActionEvent>();
    d.field("studio", &ActionFMOD_PlayCall::studio);
}
QMR_REGISTER(ActionFMOD_PlayCall);

} // namespace qmr
