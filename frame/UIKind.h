/*
 * Numbers the panels for uiActive in the hub and pairs each number with its name for the codec.
 */
#pragma once
// The panel kinds the hub switches on and off by kind. Scene data keeps them as numbers.
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace qmr {

enum class UIKind : int32_t {
    InGameMenu = 0,
    CallReview = 1,
    Dialogue = 2,
    Narration = 3,
    StageStart = 4,
    Tutorial = 5,
    Loading = 6,
    StageSelect = 7,
    MainMenu = 8,
    GetGimmick = 9,
    HintBtn = 10,
    Fade = 11,
    NextScene = 12,
    Collection = 13,
    // The value 14 is unused. Scene data holds the numbers, so a new kind takes a free value and
    // the existing ones stay put.
    GameOver = 15,
};

constexpr auto enumEntries(UIKind) {
    using K = UIKind;
    // to_array takes its length from the list, so a new kind needs just its own row.
    return std::to_array<engine::EnumEntry<UIKind>>({
        {K::InGameMenu, "InGameMenu"},
        {K::CallReview, "CallReview"},
        {K::Dialogue, "Dialogue"},
        {K::Narration, "Narration"},
        {K::StageStart, "StageStart"},
        {K::Tutorial, "Tutorial"},
        {K::Loading, "Loading"},
        {K::StageSelect, "StageSelect"},
        {K::MainMenu, "MainMenu"},
        {K::GetGimmick, "GetGimmick"},
        {K::HintBtn, "HintBtn"},
        {K::Fade, "Fade"},
        {K::NextScene, "NextScene"},
        {K::Collection, "Collection"},
        {K::GameOver, "GameOver"},
    });
}

} // namespace qmr
