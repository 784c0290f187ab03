#include "ui/Sprite.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Sprite::~Sprite() = default;

void Sprite::describe(Describer<Sprite>& d) {
    d.field("name", &Sprite::name);
    d.field("size", &Sprite::size);
}
QMR_REGISTER(Sprite);

} // namespace engine
