#pragma once
// Text: a graphic that shows a string in a font at a size, style and alignment. Headless runs lay
// nothing out; the widget keeps what it was told, so tests and the dump can read it back.
#include "reflect/Codec.h"
#include "ui/Font.h"
#include "ui/Graphic.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// Weight and slant of a text's glyphs.
enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

constexpr auto enumEntries(FontStyle) {
    return std::to_array<EnumEntry<FontStyle>>({
        {FontStyle::Normal, "Normal"},
        {FontStyle::Bold, "Bold"},
        {FontStyle::Italic, "Italic"},
        {FontStyle::BoldAndItalic, "BoldAndItalic"},
    });
}

/// Where a text sits in its rectangle: row (upper, middle, lower) then column (left, centre, right).
enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

constexpr auto enumEntries(TextAnchor) {
    using A = TextAnchor;
    return std::to_array<EnumEntry<TextAnchor>>({
        {A::UpperLeft, "UpperLeft"},
        {A::UpperCenter, "UpperCenter"},
        {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"},
        {A::MiddleCenter, "MiddleCenter"},
        {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},
        {A::LowerCenter, "LowerCenter"},
        {A::LowerRight, "LowerRight"},
    });
}

class Text : public Graphic {
public:
    /// The string shown, UTF-8.
    std::string text;
    /// The typeface; empty shows the platform's default face.
    Ref<Font> font;
    /// Size in points.
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;

    ~Text() override;
    static void describe(Describer<Text>& d);
};

} // namespace engine
