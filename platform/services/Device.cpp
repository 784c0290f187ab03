/*
 * Reaches the current engine's device through its PlatformService slot, which calls makeDefault()
 * when it is empty, and gives the desktop device its clock and its list of started intents.
 */
#include "services/Device.h"

#include "core/Engine.h"
#include "services/PlatformService.h"

#include <stdexcept>

namespace engine {

Device& Device::current() { return Engine::current().service<PlatformService<Device>>().get(); }

void Device::install(Engine& engine, std::unique_ptr<Device> device) {
    engine.service<PlatformService<Device>>().install(std::move(device));
}

std::unique_ptr<Device> Device::makeDefault() { return std::make_unique<DesktopDevice>(); }

std::tm DesktopDevice::localTime() const {
    if (clock) return *clock;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void DesktopDevice::startActivity(const Intent& intent) {
    // Throws before the push, so a failed intent is not recorded.
    if (failIntents) throw std::runtime_error("No activity found to handle " + intent.action);
    intents.push_back(intent);
}

} // namespace engine
