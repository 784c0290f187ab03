#pragma once
// The device the game runs on, as far as the game asks about it: its system language. The
// desktop implementation answers a value that tests and tools set (English unless set).
#include <cstdint>
#include <memory>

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

class Device {
public:
    virtual ~Device() = default;
    virtual SystemLanguage systemLanguage() const = 0;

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

private:
    SystemLanguage language_ = SystemLanguage::English;
};

} // namespace engine
