#pragma once
// Runtime permissions: whether the game may write to the device's shared storage (the gallery),
// and asking the player for it. Answers come back on the main thread, in a later frame. The
// desktop implementation answers what tests and the runner set (granted on a desktop platform).
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;

/// How the player answers a request.
enum class PermissionAnswer { allowed, denied, neverAskAgain };

class Permission {
public:
    virtual ~Permission() = default;
    /// The platform's name ("Android" on the one platform with runtime permissions).
    virtual std::string platformName() const = 0;
    /// True when writing to shared storage is allowed now.
    virtual bool isGranted() const = 0;
    /// Asks the player; exactly one of the three runs later on the main thread.
    virtual void request(std::function<void()> onAllowed, std::function<void()> onDenied,
                         std::function<void()> onNeverAskAgain) = 0;

    static Permission& current();
    /// Replaces `engine`'s permission service; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Permission> permission);
    static std::unique_ptr<Permission> makeDefault();
};

class DesktopPermission final : public Permission {
public:
    std::string platformName() const override { return platform; }
    bool isGranted() const override { return granted; }
    /// Posts the set answer to the main thread; an allowed answer grants first.
    void request(std::function<void()> onAllowed, std::function<void()> onDenied,
                 std::function<void()> onNeverAskAgain) override;
    int requests() const { return requests_; }

    std::string platform = "Linux";
    bool granted = true;
    PermissionAnswer answer = PermissionAnswer::allowed;

private:
    int requests_ = 0;
};

} // namespace engine
