#include "render/Renderer.h"

#include "reflect/Describer.h"

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
Renderer::~Renderer() = default;

Material& Renderer::material() {
    if (!own_.value) own_.value = sharedMaterial ? sharedMaterial->material : Material();
    return *own_.value;
}

const Material& Renderer::shownMaterial() const {
    static const Material plain;
    if (own_.value) return *own_.value;
    return sharedMaterial ? sharedMaterial->material : plain;
}

void Renderer::describe(Describer<Renderer>& d) {
    d.field("enabled", &Renderer::enabled);
    d.field("sharedMaterial", &Renderer::sharedMaterial);
    d.field("material", &Renderer::own_);
}
QMR_REGISTER(Renderer);

void Codec<detail::OwnMaterial>::read(const nlohmann::json& j, detail::OwnMaterial& m, ReadContext& c) {
    if (j.is_null()) {
        m.value.reset();
        return;
    }
    Material read;
    if (detail::readMaterial(j, read, c)) m.value = std::move(read);
}

} // namespace engine
