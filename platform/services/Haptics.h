#pragma once
// Vibration pulses of the device. The desktop implementation logs each pulse and keeps it, with the
// frame it came in, for tests to read.
#include "reflect/Codec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Engine;

/// The seven pulse patterns a device offers (scene data stores the number).
enum class HapticType : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

constexpr auto enumEntries(HapticType) {
    using H = HapticType;
    return std::to_array<EnumEntry<HapticType>>({{H::Selection, "Selection"},
                                                 {H::Success, "Success"},
                                                 {H::Warning, "Warning"},
                                                 {H::Failure, "Failure"},
                                                 {H::LightImpact, "LightImpact"},
                                                 {H::MediumImpact, "MediumImpact"},
                                                 {H::HeavyImpact, "HeavyImpact"}});
}

class Haptics {
public:
    virtual ~Haptics() = default;
    /// Sends one pulse of `type`. Never fails; a pattern the device lacks maps to its nearest.
    virtual void pulse(HapticType type) = 0;

    /// The haptics of the engine alive now (the desktop one unless another was installed).
    static Haptics& current();
    /// Replaces `engine`'s haptics; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Haptics> haptics);
    static std::unique_ptr<Haptics> makeDefault();
};

/// Logs "Haptic: <pattern>" and keeps every pulse with its frame, in order.
class DesktopHaptics final : public Haptics {
public:
    struct Pulse {
        HapticType type;
        int64_t frame;
    };
    void pulse(HapticType type) override;
    const std::vector<Pulse>& pulses() const { return pulses_; }

private:
    std::vector<Pulse> pulses_;
};

} // namespace engine
