#include "ui/Image.h"

#include "reflect/Describer.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Image::~Image() = default;

void Image::describe(Describer<Image>& d) {
    d.base<Graphic>();
    d.field("sprite", &Image::sprite);
}
QMR_REGISTER(Image);

} // namespace engine
