#pragma once
// Attribution analytics: named events sent to the attribution service. The desktop implementation
// appends each event, one a line, to "attribution.log" in the save store's folder and keeps them
// in memory for tests to read.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Attribution {
public:
    virtual ~Attribution() = default;
    /// Sends one event whose token is `eventToken`. Never fails; a send that goes wrong is logged.
    virtual void trackEvent(std::string_view eventToken) = 0;

    /// The attribution service of the engine alive now (the desktop one unless another was installed).
    static Attribution& current();
    /// Replaces `engine`'s service; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Attribution> attribution);
    /// The desktop implementation.
    static std::unique_ptr<Attribution> makeDefault();
};

class DesktopAttribution final : public Attribution {
public:
    /// The file events go to, in the save folder.
    static constexpr const char* fileName = "attribution.log";

    /// Keeps the event and appends it as one line to the file in the current save store's folder
    /// (line breaks in the token become spaces). Without a save folder, or when the file cannot be
    /// written, the error is logged and the event is only kept in memory.
    void trackEvent(std::string_view eventToken) override;
    /// Every event sent, in order.
    const std::vector<std::string>& events() const { return events_; }

private:
    std::vector<std::string> events_;
};

} // namespace engine
