/*
 * Describes UISet's text and image fields by name, with both interface headers included.
 */
#include "frame/SceneMaps.h"

#include "reflect/Describer.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace qmr {

void UISet::describe(engine::Describer<UISet>& d) {
    d.field("textUI", &UISet::textUI);
    d.field("imageUI", &UISet::imageUI);
}

} // namespace qmr
