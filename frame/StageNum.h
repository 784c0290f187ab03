/*
 * Fixes a signed number for each stage and special scene and pairs it with a text name, so
 * reflection code can turn one into the other.
 */
#pragma once
// Stages and special scenes. Scene data and the save store keep them as numbers.
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace qmr {

// Each value is written out, so reordering the lines changes nothing, but changing a number gives
// stored data another meaning. Zero is TEMPLE, so a zeroed field reads as a real stage and not as
// NONE.
enum class StageNum : int32_t {
    TEMPLE = 0,
    MUSEUM = 1,
    JUNGLE = 2,
    PYRAMID = 3,
    DESERT = 4,
    HOME = 5,
    NIGHTMARE = 6,
    CHRISTMAS = 7,
    NONE = -1,
    MidStage = -2,
    DevLogo = -3,
    QMRLogo = -4,
    Video = -5,
    Texi = -6,
    MusicPlayer = -7,
    EndRoom_1 = -97,
    EndRoom_2 = -98,
    EndRoom_3 = -99,
    EndRoom_4 = -100,
    Real_PYRAMID = -101,
    Real_HOME = -102,
    Real_DESERT = -103,
    Real_NIGHTMARE = -104,
    hid_Jungle = -1000,
    hid_Pyramid = -1001,
    hid_Desert = -1002,
    hid_Shadow = -1003,
    hid_Cave = -1004,
};

// The argument's value is ignored; its type alone picks this overload. The array length is deduced
// from the rows, so an enumerator left out here still compiles: add the row together with the
// enumerator.
constexpr auto enumEntries(StageNum) {
    using S = StageNum;
    return std::to_array<engine::EnumEntry<StageNum>>({
        {S::TEMPLE, "TEMPLE"},
        {S::MUSEUM, "MUSEUM"},
        {S::JUNGLE, "JUNGLE"},
        {S::PYRAMID, "PYRAMID"},
        {S::DESERT, "DESERT"},
        {S::HOME, "HOME"},
        {S::NIGHTMARE, "NIGHTMARE"},
        {S::CHRISTMAS, "CHRISTMAS"},
        {S::NONE, "NONE"},
        {S::MidStage, "MidStage"},
        {S::DevLogo, "DevLogo"},
        {S::QMRLogo, "QMRLogo"},
        {S::Video, "Video"},
        {S::Texi, "Texi"},
        {S::MusicPlayer, "MusicPlayer"},
        {S::EndRoom_1, "EndRoom_1"},
        {S::EndRoom_2, "EndRoom_2"},
        {S::EndRoom_3, "EndRoom_3"},
        {S::EndRoom_4, "EndRoom_4"},
        {S::Real_PYRAMID, "Real_PYRAMID"},
        {S::Real_HOME, "Real_HOME"},
        {S::Real_DESERT, "Real_DESERT"},
        {S::Real_NIGHTMARE, "Real_NIGHTMARE"},
        {S::hid_Jungle, "hid_Jungle"},
        {S::hid_Pyramid, "hid_Pyramid"},
        {S::hid_Desert, "hid_Desert"},
        {S::hid_Shadow, "hid_Shadow"},
        {S::hid_Cave, "hid_Cave"},
    });
}

} // namespace qmr
