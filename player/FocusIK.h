#pragma once
// A focus request to the player: which of its focus points (by PlayerIK name) goes to which
// target, and how (the sign of Range: below 0 grip or fade in, 0 release, above 0 follow by distance).
#include "core/Ref.h"
#include "core/Transform.h"
#include "reflect/Codec.h"
#include "reflect/Describer.h"

#include <array>
#include <cstdint>

namespace qmr {

/// The player's focus points; the value name is the focus point's object name.
enum class PlayerIK : int32_t {
    HeadIK = 0,
    LeftHandIK = 1,
    RightHandIK = 2,
    LeftShoulderIK = 3,
    RightShoulderIK = 4,
    LeftFootIK = 5,
    RightFootIK = 6,
    EyeIK = 7,
    Noen = 8,
    RightChainIK = 9,
    LeftChainIK = 10,
};

constexpr auto enumEntries(PlayerIK) {
    using P = PlayerIK;
    return std::to_array<engine::EnumEntry<PlayerIK>>({{P::HeadIK, "HeadIK"},
                                                        {P::LeftHandIK, "LeftHandIK"},
                                                        {P::RightHandIK, "RightHandIK"},
                                                        {P::LeftShoulderIK, "LeftShoulderIK"},
                                                        {P::RightShoulderIK, "RightShoulderIK"},
                                                        {P::LeftFootIK, "LeftFootIK"},
                                                        {P::RightFootIK, "RightFootIK"},
                                                        {P::EyeIK, "EyeIK"},
                                                        {P::Noen, "Noen"},
                                                        {P::RightChainIK, "RightChainIK"},
                                                        {P::LeftChainIK, "LeftChainIK"}});
}

struct FocusIK {
    engine::Ref<engine::Transform> focus;  // none releases the point
    PlayerIK ik = PlayerIK::HeadIK;
    float Range = 0;

    static void describe(engine::Describer<FocusIK>& d);
};

} // namespace qmr
