/*
 * Answers permission requests with the value set in `answer`. A request picks its one callback at
 * once, but the callback runs from a MainThread task, so the caller has returned before it hears
 * anything.
 */
#include "services/Permission.h"

#include "core/Engine.h"
#include "services/MainThread.h"
#include "services/PlatformService.h"

namespace engine {

Permission& Permission::current() { return Engine::current().service<PlatformService<Permission>>().get(); }

void Permission::install(Engine& engine, std::unique_ptr<Permission> permission) {
    engine.service<PlatformService<Permission>>().install(std::move(permission));
}

std::unique_ptr<Permission> Permission::makeDefault() { return std::make_unique<DesktopPermission>(); }

void DesktopPermission::request(std::function<void()> onAllowed, std::function<void()> onDenied,
                                std::function<void()> onNeverAskAgain) {
    ++requests_;
    std::function<void()> reply;
    switch (answer) {
    case PermissionAnswer::allowed:
        // `granted` changes when the task runs, not at the request, so isGranted() keeps its old
        // value until just before onAllowed.
        reply = [this, onAllowed = std::move(onAllowed)] {
            granted = true;
            if (onAllowed) onAllowed();
        };
        break;
    case PermissionAnswer::denied: reply = std::move(onDenied); break;
    case PermissionAnswer::neverAskAgain: reply = std::move(onNeverAskAgain); break;
    }
    // Posted even when the chosen callback is empty; the check inside skips it.
    MainThread::current().post([reply = std::move(reply)] {
        if (reply) reply();
    });
}

} // namespace engine
