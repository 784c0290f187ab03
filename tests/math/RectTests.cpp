/*
 * Pins down how a rectangle stored as corner and size behaves: derived edges, point containment,
 * overlap and the two text forms. Containment and overlap follow one rule, that the high edges lie
 * outside, so rectangles laid side by side share neither points nor area. The y axis grows upward,
 * as the case names show by calling y = 0 the bottom and y = 50 the top.
 */
#include "math/Rect.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::Rect;
using engine::Vector2;

TEST(Rect, CornersCentreAndSizeComeFromTheCornerAndSize) {
    const Rect r{10, 20, 300, 40};
    EXPECT_EQ(r.xMin(), 10);
    EXPECT_EQ(r.yMin(), 20);
    EXPECT_EQ(r.xMax(), 310);
    EXPECT_EQ(r.yMax(), 60);
    EXPECT_EQ(r.center(), Vector2(160, 40));
    EXPECT_EQ(r.min(), Vector2(10, 20));
    EXPECT_EQ(r.max(), Vector2(310, 60));
    EXPECT_EQ(r.size(), Vector2(300, 40));
    // minMax takes edges rather than a size: 310 - 10 gives the width 300 and 60 - 20 the height
    // 40.
    EXPECT_EQ(Rect::minMax(10, 20, 310, 60), r);
}

TEST(Rect, ContainsHoldsTheLowEdgesButNotTheHighOnes) {
    const Rect r{0, 0, 100, 50};
    struct Case {
        const char* name;
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {"centre", {50, 25}, true},
        {"bottom left corner", {0, 0}, true},
        {"right edge", {100, 25}, false},
        {"top edge", {50, 50}, false},
        {"just inside the top right", {99.99f, 49.99f}, true},
        {"left of it", {-0.01f, 25}, false},
        {"below it", {50, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.contains(c.point), c.inside);
    }
    // With zero width, x = 0 passes the low edge but fails the high one, which is also 0. With
    // width -10 the high edge is -10, below the low edge 0, so no x can pass both.
    EXPECT_FALSE((Rect{0, 0, 0, 10}.contains({0, 5}))) << "a rect of zero width holds nothing";
    EXPECT_FALSE((Rect{0, 0, -10, 10}.contains({-5, 5}))) << "nor does one of negative width";
}

TEST(Rect, OverlapsNeedsSharedAreaNotATouchingEdge) {
    const Rect r{0, 0, 100, 100};
    struct Case {
        const char* name;
        Rect other;
        bool overlaps;
    };
    // The second row spans x from 90 to 140 and shares 90 to 100 with r. The fourth begins at
    // exactly 100, where r ends, so the shared width is zero.
    const Case cases[] = {
        {"inside", {10, 10, 10, 10}, true},
        {"crossing the right edge", {90, 10, 50, 10}, true},
        {"around it", {-10, -10, 200, 200}, true},
        {"touching the right edge", {100, 0, 10, 10}, false},
        {"touching the top edge", {0, 100, 10, 10}, false},
        {"apart", {200, 200, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.overlaps(c.other), c.overlaps);
        EXPECT_EQ(c.other.overlaps(r), c.overlaps) << "overlap is symmetric";
    }
}

TEST(Rect, PrintsEveryDigitAndFormatsTwoDecimals) {
    std::ostringstream out;
    out << Rect{0.5f, -2, 1600, 900};
    EXPECT_EQ(out.str(), "(0.5, -2, 1600, 900)");
    EXPECT_EQ(toString(Rect{0.5f, -2, 1600, 900}), "(x:0.50, y:-2.00, width:1600.00, height:900.00)");
}

} // namespace
