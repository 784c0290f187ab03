#include "scene_io/EngineTypes.h"

#include "reflect/Describer.h"
#include "render/Renderer.h"
#include "ui/Image.h"

namespace engine {

void registerEngineTypes() {
    static const bool done = [] {
        registerType<Renderer>("Renderer");
        registerType<Image>("Image");
        return true;
    }();
    (void)done;
}

} // namespace engine
