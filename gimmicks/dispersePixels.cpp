/*
 * Registers a behaviour whose description lists no fields or methods.
 */
#include "gimmicks/dispersePixels.h"

#include "reflect/Describer.h"

namespace qmr {

void dispersePixels::describe(engine::Describer<dispersePixels>&) {}
QMR_REGISTER(dispersePixels);

} // namespace qmr
