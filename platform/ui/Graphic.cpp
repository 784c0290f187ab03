/*
 * Registers the tint and pointer-hit flag for reflection; Image and Text include them through
 * d.base<Graphic>().
 */
#include "ui/Graphic.h"

#include "reflect/Describer.h"

namespace engine {

Graphic::~Graphic() = default;

void Graphic::describe(Describer<Graphic>& d) {
    d.field("color", &Graphic::color);
    d.field("raycastTarget", &Graphic::raycastTarget);
}

} // namespace engine
