#pragma once
// The application as the game sees it: its version (from the content's project.json) and the
// addresses it asks the system to open. The desktop stand-in opens nothing: it keeps each
// address for tests and logs it.
#include "core/Engine.h"

#include <string>
#include <vector>

namespace engine {

class Application final : public EngineService {
public:
    /// The application of the engine alive now.
    static Application& current();

    /// The version string, e.g. "1.2.3"; empty until content with a version is installed.
    const std::string& version() const { return version_; }
    void setVersion(std::string version) { version_ = std::move(version); }

    /// Asks the system to open `url` in its browser or store application.
    void openURL(const std::string& url);
    /// Every address asked for, in order.
    const std::vector<std::string>& openedURLs() const { return opened_; }

private:
    std::string version_;
    std::vector<std::string> opened_;
};

} // namespace engine
