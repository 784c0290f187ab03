/*
 * Keeps the engine's toast in a PlatformService slot; the desktop one logs and stores messages.
 */
#include "services/Toast.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "services/PlatformService.h"

namespace engine {

Toast& Toast::current() { return Engine::current().service<PlatformService<Toast>>().get(); }

void Toast::install(Engine& engine, std::unique_ptr<Toast> toast) {
    engine.service<PlatformService<Toast>>().install(std::move(toast));
}

std::unique_ptr<Toast> Toast::makeDefault() { return std::make_unique<DesktopToast>(); }

void DesktopToast::show(std::string_view message) {
    log::info("Toast: {}", message);
    // Copies the text, since the view may not outlive the call.
    shown_.emplace_back(message);
}

} // namespace engine
