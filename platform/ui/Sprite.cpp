#include "ui/Sprite.h"

#include <memory>

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Sprite::~Sprite() = default;

Sprite& Sprite::create(Texture& texture, Vector2 pivot, float pixelsPerUnit) {
    auto sprite = std::make_unique<Sprite>();
    Sprite& made = *sprite;
    made.size = Vector2{static_cast<float>(texture.width()), static_cast<float>(texture.height())};
    made.texture = texture;
    made.pivot = pivot;
    made.pixelsPerUnit = pixelsPerUnit;
    Textures::current().attach(texture, std::move(sprite));
    return made;
}

void Sprite::describe(Describer<Sprite>& d) {
    d.field("name", &Sprite::name);
    d.field("size", &Sprite::size);
}
QMR_REGISTER(Sprite);

} // namespace engine
