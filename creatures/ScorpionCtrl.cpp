/*
 * Registers the scorpion for reflection, with its hidden flag listed as state, not as a field.
 */
#include "creatures/ScorpionCtrl.h"

#include "reflect/Describer.h"

namespace qmr {

void ScorpionCtrl::describe(engine::Describer<ScorpionCtrl>& d) {
    d.base<GameObjectParent>();
    d.state("isHide", &ScorpionCtrl::isHide);
}
QMR_REGISTER(ScorpionCtrl);

} // namespace qmr
