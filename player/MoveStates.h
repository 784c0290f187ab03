/*
 * Gives two int32_t enums explicit values and pairs each enumerator with a text name in a
 * constexpr table. The enumEntries overloads are told apart by the enum type of their unnamed
 * argument, whose value is not read.
 */
#pragma once
// What the input hub's taps control (PointState) and what its stick drives (JoyState).
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace qmr {

enum class PointState : int32_t {
    Player = 0,
    MoveGimmick = 1,
    ButtonGimmick = 2,
    RotateGimmick = 3,
    ItemGimmick = 4,
    Ride = 5,
    SItem = 6,
    Mirror = 7,
};

constexpr auto enumEntries(PointState) {
    using P = PointState;
    // The array takes its size from this list, so an enumerator added above but not here still
    // compiles and simply has no name entry.
    return std::to_array<engine::EnumEntry<PointState>>({
        {P::Player, "Player"},
        {P::MoveGimmick, "MoveGimmick"},
        {P::ButtonGimmick, "ButtonGimmick"},
        {P::RotateGimmick, "RotateGimmick"},
        {P::ItemGimmick, "ItemGimmick"},
        {P::Ride, "Ride"},
        {P::SItem, "SItem"},
        {P::Mirror, "Mirror"},
    });
}

enum class JoyState : int32_t {
    Idle = 0,
    MoveBox = 1,
    RotateBox = 2,
    Item = 3,
    ItemThrow = 4,
};

constexpr auto enumEntries(JoyState) {
    using J = JoyState;
    return std::to_array<engine::EnumEntry<JoyState>>({
        {J::Idle, "Idle"},
        {J::MoveBox, "MoveBox"},
        {J::RotateBox, "RotateBox"},
        {J::Item, "Item"},
        {J::ItemThrow, "ItemThrow"},
    });
}

} // namespace qmr
