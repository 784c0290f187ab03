/*
 * Binds each option entry's target, action and tag to its field name for the reflection layer.
 */
#include "gimmicks/GimmickRecords.h"

#include "actions/ActionEvent.h"
#include "reflect/Describer.h"

namespace qmr {

void STargetAction::describe(engine::Describer<STargetAction>& d) {
    d.field("target", &STargetAction::target);
    d.field("action", &STargetAction::action);
    d.field("tag", &STargetAction::tag);
}

} // namespace qmr
