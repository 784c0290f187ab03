/*
 * Lists the members of a focus request for the engine's reflection.
 */
#include "player/FocusIK.h"

namespace qmr {

void FocusIK::describe(engine::Describer<FocusIK>& d) {
    d.field("focus", &FocusIK::focus);
    d.field("ik", &FocusIK::ik);
    d.field("Range", &FocusIK::Range);
}

} // namespace qmr
