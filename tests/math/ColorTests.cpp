/*
 * Checks the colour type: its named values, blending, tinting and printed form. Exact comparison
 * is used where a result must be the very same value, and approximately where float rounding may
 * enter.
 */
#include "math/Math.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine {
namespace {

TEST(Color, NamedColoursHaveTheirChannels) {
    struct Case {
        const char* name;
        Color color, expected;
    };
    // Yellow is not the pure {1, 1, 0}, and a default colour is opaque black, not clear.
    const Case cases[] = {
        {"white", Color::white(), {1, 1, 1, 1}},
        {"black", Color::black(), {0, 0, 0, 1}},
        {"red", Color::red(), {1, 0, 0, 1}},
        {"green", Color::green(), {0, 1, 0, 1}},
        {"blue", Color::blue(), {0, 0, 1, 1}},
        {"yellow", Color::yellow(), {1, 0.92156863f, 0.015686275f, 1}},
        {"gray", Color::gray(), {0.5f, 0.5f, 0.5f, 1}},
        {"clear", Color::clear(), {0, 0, 0, 0}},
        {"default", Color(), {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.color, c.expected);
    }
    EXPECT_NE(Color::black(), Color::clear()) << "alpha takes part in equality";
}

// The ends are compared exactly, so a blend at 1 must return the target without rounding error.
// Factors outside 0 to 1 are clamped, so 7 acts as 1 and -7 as 0. Alpha blends like the other
// channels.
TEST(Color, LerpClampsAndHitsBothEndsExactly) {
    const Color from(0.1f, 0.2f, 0.3f, 0.4f);
    const Color to = Color::yellow();
    EXPECT_EQ(lerp(from, to, 0), from);
    EXPECT_EQ(lerp(from, to, 1), to);
    EXPECT_EQ(lerp(from, to, 7), to);
    EXPECT_EQ(lerp(from, to, -7), from);
    EXPECT_TRUE(approximately(lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1)));
    EXPECT_TRUE(approximately(lerp(Color::clear(), Color::red(), 0.5f), Color(0.5f, 0, 0, 0.5f)));
}

TEST(Color, MultiplyTintsChannelByChannel) {
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_TRUE(approximately(c * Color(0.5f, 1, 0, 0.5f), Color(0.1f, 0.4f, 0, 0.4f)));
    EXPECT_EQ(c * Color::white(), c);
    EXPECT_TRUE(approximately(c * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.4f)));
    EXPECT_EQ(0.5f * c, c * 0.5f);
    // Sums are not clamped to 1: alpha goes 0.8, 1.6, 0.8, whereas clamping would end at 0.2.
    EXPECT_TRUE(approximately(c + c - c, c));
    EXPECT_FALSE(approximately(c, Color(0.2f, 0.4f, 0.6f, 0.81f)));
}

TEST(Color, PrintsEveryChannel) {
    std::ostringstream out;
    out << Color(1, 0.25f, 0, 0.5f);
    EXPECT_EQ(out.str(), "RGBA(1, 0.25, 0, 0.5)");
}

} // namespace
} // namespace engine
