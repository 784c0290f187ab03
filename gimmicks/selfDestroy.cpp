/*
 * Schedules its object's destruction in awake, the one place delayInSecond is read, so later
 * changes have no effect.
 */
#include "gimmicks/selfDestroy.h"

#include "core/GameObject.h"
#include "reflect/Describer.h"

namespace qmr {

void selfDestroy::awake() { engine::destroy(gameObject(), delayInSecond); }

void selfDestroy::describe(engine::Describer<selfDestroy>& d) { d.field("delayInSecond", &selfDestroy::delayInSecond); }
QMR_REGISTER(selfDestroy);

} // namespace qmr
