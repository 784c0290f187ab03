#include "services/Device.h"

#include "core/Engine.h"
#include "services/PlatformService.h"

namespace engine {

Device& Device::current() { return Engine::current().service<PlatformService<Device>>().get(); }

void Device::install(Engine& engine, std::unique_ptr<Device> device) {
    engine.service<PlatformService<Device>>().install(std::move(device));
}

std::unique_ptr<Device> Device::makeDefault() { return std::make_unique<DesktopDevice>(); }

} // namespace engine
