#pragma once
// Native alerts: a small dialog with a title and a message that the player dismisses. The desktop
// implementation logs each alert and keeps it for tests to read; nothing waits for a dismissal.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

/// One alert as it was shown.
struct AlertMessage {
    std::string title;
    std::string message;
    bool operator==(const AlertMessage&) const = default;
};

class Alert {
public:
    virtual ~Alert() = default;
    /// Shows an alert titled `title` saying `message`. Returns at once; never fails.
    virtual void show(std::string_view title, std::string_view message) = 0;

    /// The alert service of the engine alive now (the desktop one unless another was installed).
    static Alert& current();
    /// Replaces `engine`'s service; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Alert> alert);
    /// The desktop implementation.
    static std::unique_ptr<Alert> makeDefault();
};

/// Logs "Alert: <title>: <message>" at info level and keeps every alert shown, in order.
class DesktopAlert final : public Alert {
public:
    void show(std::string_view title, std::string_view message) override;
    const std::vector<AlertMessage>& shown() const { return shown_; }

private:
    std::vector<AlertMessage> shown_;
};

} // namespace engine
