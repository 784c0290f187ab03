#include "ui/Font.h"

#include "reflect/Describer.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Font::~Font() = default;

void Font::describe(Describer<Font>& d) { d.field("name", &Font::name); }
QMR_REGISTER(Font);

} // namespace engine
