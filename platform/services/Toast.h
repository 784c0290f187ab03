#pragma once
// Native toasts: a short message shown over the game for a moment. The desktop implementation
// logs each toast and keeps it for tests to read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Toast {
public:
    virtual ~Toast() = default;
    /// Shows `message` briefly. Never fails.
    virtual void show(std::string_view message) = 0;

    /// The toast of the engine alive now (the desktop one unless another was installed).
    static Toast& current();
    /// Replaces `engine`'s toast; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Toast> toast);
    /// The desktop implementation.
    static std::unique_ptr<Toast> makeDefault();
};

/// Logs "Toast: <message>" at info level and keeps every message shown, in order.
class DesktopToast final : public Toast {
public:
    void show(std::string_view message) override;
    const std::vector<std::string>& shown() const { return shown_; }

private:
    std::vector<std::string> shown_;
};

} // namespace engine
