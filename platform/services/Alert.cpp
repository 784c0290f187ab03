/*
 * Finds the running engine's alert service and supplies the desktop one, whose show logs the alert
 * and then stores its own copies of both texts, as the views may not outlive the call.
 */
#include "services/Alert.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "services/PlatformService.h"

namespace engine {

Alert& Alert::current() { return Engine::current().service<PlatformService<Alert>>().get(); }

void Alert::install(Engine& engine, std::unique_ptr<Alert> alert) {
    engine.service<PlatformService<Alert>>().install(std::move(alert));
}

std::unique_ptr<Alert> Alert::makeDefault() { return std::make_unique<DesktopAlert>(); }

void DesktopAlert::show(std::string_view title, std::string_view message) {
    log::info("Alert: {}: {}", title, message);
    shown_.push_back({std::string(title), std::string(message)});
}

} // namespace engine
