/*
 * Looks up the engine's application service and records each requested address before logging it.
 */
#include "services/Application.h"

#include "log/Log.h"

namespace engine {

Application& Application::current() { return Engine::current().service<Application>(); }

void Application::openURL(const std::string& url) {
    opened_.push_back(url);
    log::info("Open address: {}", url);
}

} // namespace engine
