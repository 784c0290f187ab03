/*
 * Keeps the engine's haptics in a PlatformService slot. The desktop pulse logs the pattern's name
 * and stores it with the current engine's frame count, so it needs a live engine.
 */
#include "services/Haptics.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "services/PlatformService.h"

namespace engine {

Haptics& Haptics::current() { return Engine::current().service<PlatformService<Haptics>>().get(); }

void Haptics::install(Engine& engine, std::unique_ptr<Haptics> haptics) {
    engine.service<PlatformService<Haptics>>().install(std::move(haptics));
}

std::unique_ptr<Haptics> Haptics::makeDefault() { return std::make_unique<DesktopHaptics>(); }

void DesktopHaptics::pulse(HapticType type) {
    log::info("Haptic: {}", enumName(type));
    pulses_.push_back({type, Engine::current().time().frameCount()});
}

} // namespace engine
