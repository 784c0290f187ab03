#include "ui/Text.h"

#include "reflect/Describer.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Text::~Text() = default;

void Text::describe(Describer<Text>& d) {
    d.base<Graphic>();
    d.field("text", &Text::text);
    d.field("font", &Text::font);
    d.field("fontSize", &Text::fontSize);
    d.field("fontStyle", &Text::fontStyle);
    d.field("alignment", &Text::alignment);
}
QMR_REGISTER(Text);

} // namespace engine
