#include "gimmicks/EventTrigger.h"

#include "reflect/Describer.h"

namespace qmr {

void EventTrigger::closeTrigger() {}

void EventTrigger::describe(engine::Describer<EventTrigger>& d) { d.base<GameObjectParent>(); }
QMR_REGISTER(EventTrigger);

} // namespace qmr
