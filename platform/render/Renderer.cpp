#include "render/Renderer.h"

#include "reflect/Describer.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Renderer::~Renderer() = default;

void Renderer::describe(Describer<Renderer>& d) {
    d.field("enabled", &Renderer::enabled);
    d.field("material", &Renderer::material);
}
QMR_REGISTER(Renderer);

} // namespace engine
