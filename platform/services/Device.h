#pragma once
// The device the game runs on, as far as the game asks about it: its system language, the
// application's package name, starting the system's activities (intents) and opening addresses.
// The desktop implementation answers values that tests and tools set (English unless set) and
// records the intents and addresses it was asked to open; it can be set to fail them.
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

/// The languages a device may report as its system language.
enum class SystemLanguage : int32_t {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

/// A request to the system to start an activity.
struct Intent {
    std::string action;
    std::string data;  // the address ("package:<name>")
    std::vector<std::string> categories;
    int32_t flags = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual SystemLanguage systemLanguage() const = 0;
    /// The application's package name.
    virtual std::string packageName() const = 0;
    /// Starts an activity; throws std::runtime_error when the system cannot.
    virtual void startActivity(const Intent& intent) = 0;
    /// Opens an address in the system browser or store application.
    virtual void openURL(const std::string& url) = 0;
    /// The local date and time.
    virtual std::tm localTime() const = 0;

    /// The device of the engine alive now (the desktop one unless another was installed).
    static Device& current();
    /// Replaces `engine`'s device; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Device> device);
    /// The desktop implementation.
    static std::unique_ptr<Device> makeDefault();
};

class DesktopDevice final : public Device {
public:
    SystemLanguage systemLanguage() const override { return language_; }
    void setSystemLanguage(SystemLanguage language) { language_ = language; }
    std::string packageName() const override { return package; }
    /// Records the intent, or throws when failIntents is set.
    void startActivity(const Intent& intent) override;
    void openURL(const std::string& url) override { urls.push_back(url); }
    /// `clock` when set, else the system's local time.
    std::tm localTime() const override;

    std::string package = "com.quillmoor.game";
    bool failIntents = false;
    std::vector<Intent> intents;
    std::vector<std::string> urls;
    std::optional<std::tm> clock;

private:
    SystemLanguage language_ = SystemLanguage::English;
};

} // namespace engine
