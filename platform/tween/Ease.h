#pragma once
// Eases: how a tween's time fraction (0 to 1) becomes its value fraction. The standard set by name;
// scene data names them ("OutQuad") or gives their numbers. Unset means OutQuad.
//
// Every ease gives exactly 0 at 0 and exactly 1 at 1, except the flash eases with an even flash
// count, which end back at 0. Back and Elastic leave [0, 1] between the ends.
//
// Flash eases swing between the start (0) and the end (1): time is split into `flashes` equal
// swings, the 1st, 3rd, ... going to the end and the 2nd, 4th, ... back to the start. Flash moves
// each swing at an even pace; InFlash eases each swing in (quadratic), OutFlash out, InOutFlash
// both. An odd count ends at the end, an even count back at the start.
#include "reflect/Codec.h"

#include <array>
#include <cstdint>

namespace engine {

enum class Ease : int32_t {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

constexpr auto enumEntries(Ease) {
    return std::to_array<EnumEntry<Ease>>({
        {Ease::Unset, "Unset"},         {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},
        {Ease::OutSine, "OutSine"},     {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},
        {Ease::OutQuad, "OutQuad"},     {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"},
        {Ease::OutCubic, "OutCubic"},   {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"},
        {Ease::OutQuart, "OutQuart"},   {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"},
        {Ease::OutQuint, "OutQuint"},   {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},
        {Ease::OutExpo, "OutExpo"},     {Ease::InOutExpo, "InOutExpo"},   {Ease::InCirc, "InCirc"},
        {Ease::OutCirc, "OutCirc"},     {Ease::InOutCirc, "InOutCirc"},   {Ease::InElastic, "InElastic"},
        {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"}, {Ease::InBack, "InBack"},
        {Ease::OutBack, "OutBack"},     {Ease::InOutBack, "InOutBack"},   {Ease::InBounce, "InBounce"},
        {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"}, {Ease::Flash, "Flash"},
        {Ease::InFlash, "InFlash"},     {Ease::OutFlash, "OutFlash"},     {Ease::InOutFlash, "InOutFlash"},
    });
}

/// Shape settings of the eases that take them; the defaults are the standard shapes.
struct EaseParams {
    /// Back: how far it pulls back or overshoots (1.70158 is a 10% overshoot).
    float overshoot = 1.70158f;
    /// Elastic: swing height relative to the change; values below 1 count as 1.
    float amplitude = 1;
    /// Elastic: swing period as a fraction of the duration; 0 or less takes the standard
    /// 0.3 (In, Out) or 0.45 (InOut).
    float period = 0;
    /// Flash: number of swings; below 1 counts as 1.
    int flashes = 3;
};

/// Unset becomes OutQuad, and so does a number that names no ease; the rest stay as they are.
Ease resolveEase(Ease ease);

/// The value fraction of `ease` at time fraction t, with t clamped to [0, 1] (NaN counts as 0).
float easeValue(Ease ease, float t, const EaseParams& params = {});

} // namespace engine
