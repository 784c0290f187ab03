#pragma once
// The game's text languages. Scene data and the save store keep them as their codes; a code the
// game does not know reads as English wherever a language is applied.
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace qmr {

enum class Language : int32_t {
    KOR = 1,
    ENG = 2,
    CHI_1 = 3,
    CHI_2 = 4,
    JPN = 5,
    Fra = 6,
    Ger = 7,
    Spa_AR = 8,
    Por_BR = 9,
    Tha = 10,
    Rus = 11,
    None = -99,
};

constexpr auto enumEntries(Language) {
    using L = Language;
    return std::to_array<engine::EnumEntry<Language>>({
        {L::KOR, "KOR"},
        {L::ENG, "ENG"},
        {L::CHI_1, "CHI_1"},
        {L::CHI_2, "CHI_2"},
        {L::JPN, "JPN"},
        {L::Fra, "Fra"},
        {L::Ger, "Ger"},
        {L::Spa_AR, "Spa_AR"},
        {L::Por_BR, "Por_BR"},
        {L::Tha, "Tha"},
        {L::Rus, "Rus"},
        {L::None, "None"},
    });
}

} // namespace qmr
