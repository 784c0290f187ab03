#pragma once
// The boss creature's states. Distance-check entries tied to a boss state store one.
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace qmr {

enum class BossState : int32_t { Idle = 0, Move = 1, Attack = 2, Fire = 3, Ready = 4, None = 5 };

constexpr auto enumEntries(BossState) {
    using B = BossState;
    return std::to_array<engine::EnumEntry<BossState>>(
        {{B::Idle, "Idle"}, {B::Move, "Move"}, {B::Attack, "Attack"}, {B::Fire, "Fire"}, {B::Ready, "Ready"}, {B::None, "None"}});
}

} // namespace qmr
