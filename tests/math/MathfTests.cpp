/*
 * Pins down the scalar helpers in mathf and the text form of the math types, mostly with tables of
 * inputs and results that can be worked out by hand. The table loops put their inputs into a
 * scoped trace first, so a failing row names itself. Results that must be exact, such as
 * interpolation ends and saturated integers, are compared for equality, while angle results get a
 * small tolerance. The tests are independent of each other apart from the global locale, which one
 * of them swaps and must put back.
 */
#include "math/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace engine {
namespace {

// Feeds the cases where NaN must still give a defined result: lerp takes it as t = 0, and clamp01
// and the integer roundings return 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Mathf, DeltaAngleTakesTheShorterWayRound) {
    struct Case {
        float current, target, expected;
    };
    // The result lies in (-180, 180], so an exact half turn is +180 from either side. From 0 to
    // 181 it is shorter to go back, 181 - 360 = -179. Inputs may be several turns out: -720 to 30
    // is 750, less two turns is 30.
    const Case cases[] = {
        {350, 10, 20},    {10, 350, -20},  {0, 180, 180},     {180, 0, 180},   {0, 540, 180},
        {90, 90, 0},      {0, 181, -179},  {0, -181, 179},    {-720, 30, 30},  {720.5f, 0, -0.5f},
        {359, 1, 2},      {1, 359, -2},    {45, -45, -90},    {0, 360, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "deltaAngle(" << c.current << ", " << c.target << ")");
        const float delta = mathf::deltaAngle(c.current, c.target);
        EXPECT_NEAR(delta, c.expected, 1e-4f);
        // The range is checked without tolerance, because 180.00002 would pass the comparison
        // above and still break the rule.
        EXPECT_GT(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
}

TEST(Mathf, NormalizeAngleLandsInOneTurn) {
    struct Case {
        float degrees, expected;
    };
    // The row with -1e-8 is the delicate one. Adding 360 to it rounds to exactly 360 in float,
    // which is outside [0, 360), so it has to come out as 0.
    const Case cases[] = {
        {-90, 270}, {360, 0}, {720, 0}, {-360, 0}, {359.5f, 359.5f}, {1080.25f, 0.25f}, {-1e-8f, 0}, {45, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "normalizeAngle360(" << c.degrees << ")");
        const float wrapped = mathf::normalizeAngle360(c.degrees);
        EXPECT_NEAR(wrapped, c.expected, 1e-4f);
        EXPECT_GE(wrapped, 0.0f);
        EXPECT_LT(wrapped, 360.0f);
    }
    // Comparing with 0 can't tell the two zeros apart, so the sign bit is read directly.
    EXPECT_FALSE(std::signbit(mathf::normalizeAngle360(-0.0f))) << "-0 must come out as +0";
    // Infinity has no position within a turn; NaN says so instead of passing off some angle as
    // valid.
    EXPECT_TRUE(std::isnan(mathf::normalizeAngle360(std::numeric_limits<float>::infinity())));
}

TEST(Mathf, NormalizeAngleKeepsTheDirectionForEveryInput) {
    // Sweep in steps that don't divide 360 so plenty of awkward remainders come up.
    for (float degrees = -2000.0f; degrees < 2000.0f; degrees += 0.37f) {
        const float wrapped = mathf::normalizeAngle360(degrees);
        ASSERT_GE(wrapped, 0.0f) << degrees;
        ASSERT_LT(wrapped, 360.0f) << degrees;
        // deltaAngle compares directions, so whole turns between input and result drop out. The
        // tolerance is wider than elsewhere because floats near 2000 are already about 1.2e-4
        // apart.
        ASSERT_NEAR(mathf::deltaAngle(degrees, wrapped), 0.0f, 1e-3f) << degrees;
    }
}

TEST(Mathf, RepeatWrapsAndRejectsEmptyLengths) {
    EXPECT_FLOAT_EQ(mathf::repeat(7.5f, 3.0f), 1.5f);
    // The remainder is floored, so negative input counts back from the length: 3 - 0.5 = 2.5,
    // where fmod would give -0.5.
    EXPECT_FLOAT_EQ(mathf::repeat(-0.5f, 3.0f), 2.5f);
    EXPECT_EQ(mathf::repeat(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(mathf::repeat(5.0f, -2.0f), 0.0f);
}

TEST(Mathf, LerpClampsAndHitsBothEndsExactly) {
    EXPECT_EQ(mathf::lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(mathf::lerp(2, 4, -1.0f), 2.0f);
    EXPECT_EQ(mathf::lerp(2, 4, 0.25f), 2.5f);
    EXPECT_EQ(mathf::lerp(2, 4, kNaN), 2.0f);
    // a + (b - a) * t misses b here by a rounding step; the ends must be exact.
    EXPECT_EQ(mathf::lerp(0.3f, 0.1f, 1.0f), 0.1f);
    EXPECT_EQ(mathf::lerp(1.3f, 7.9f, 1.0f), 7.9f);
    EXPECT_EQ(mathf::lerp(-3.3f, 1e7f, 1.0f), 1e7f);
    // Working back from b would miss this end: 1e7 + 3.3 rounds to 10000003, and taking that from
    // 1e7 leaves -3.
    EXPECT_EQ(mathf::lerp(-3.3f, 1e7f, 0.0f), -3.3f);
    EXPECT_EQ(mathf::lerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(mathf::lerpUnclamped(2, 4, -1.0f), 0.0f);
}

TEST(Mathf, InverseLerpIsAClampedFraction) {
    struct Case {
        float a, b, value, expected;
    };
    // The ends may be given in falling order: (3 - 4) / (2 - 4) is 0.5 as well. With a equal to b
    // there is no width to divide by, and the result is 0.
    const Case cases[] = {
        {2, 4, 3, 0.5f}, {4, 2, 3, 0.5f}, {2, 4, 10, 1}, {2, 4, -10, 0}, {2, 2, 5, 0}, {-1, 1, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "inverseLerp(" << c.a << ", " << c.b << ", " << c.value << ")");
        EXPECT_FLOAT_EQ(mathf::inverseLerp(c.a, c.b, c.value), c.expected);
    }
}

TEST(Mathf, SmoothStepEasesBetweenTheEnds) {
    EXPECT_EQ(mathf::smoothStep(0, 10, 0), 0.0f);
    EXPECT_EQ(mathf::smoothStep(0, 10, 1), 10.0f);
    EXPECT_EQ(mathf::smoothStep(0, 10, 2), 10.0f);
    EXPECT_FLOAT_EQ(mathf::smoothStep(0, 10, 0.5f), 5.0f);
    // Slower than linear near the ends: 0.25 eases to 0.15625.
    EXPECT_FLOAT_EQ(mathf::smoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(mathf::smoothStep(10, 0, 0.25f), 8.4375f);
}

TEST(Mathf, AnglesBlendAndStepAcrossZero) {
    // lerpAngle doesn't wrap its result: halfway along the 20 degrees from 350 is 360, hence the
    // normalizing here. The last case below likewise ends at -10, not 350.
    EXPECT_NEAR(mathf::normalizeAngle360(mathf::lerpAngle(350, 10, 0.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(mathf::lerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(mathf::lerpAngle(10, 350, 7.0f), -10.0f, 1e-4f);

    struct Case {
        float current, target, step, expected;
    };
    // A step that covers the remaining turn returns the target as given, so 350 with step 30 ends
    // at 10 and not 370. A negative step stays put. From 0 to 200 the short way is -160, so the
    // first step goes to -10.
    const Case cases[] = {
        {350, 10, 5, 355}, {10, 350, 5, 5}, {350, 10, 30, 10}, {0, 90, 90, 90}, {0, 90, -5, 0}, {0, 200, 10, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "moveTowardsAngle(" << c.current << ", " << c.target << ", " << c.step
                                          << ")");
        EXPECT_NEAR(mathf::moveTowardsAngle(c.current, c.target, c.step), c.expected, 1e-4f);
    }
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, step, expected;
    };
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {0, 10, -3, 0}, {5, 5, 1, 5}, {0.1f, 0.3f, 0.2f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "moveTowards(" << c.current << ", " << c.target << ", " << c.step << ")");
        EXPECT_FLOAT_EQ(mathf::moveTowards(c.current, c.target, c.step), c.expected);
    }
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The tolerance grows with the values, so 1e6 and 1e6 + 1 match while 1 and 1.001 don't. Near
    // zero an absolute floor has to take over, or 0 would match nothing but itself.
    const Case cases[] = {
        {1, 1 + 1e-6f, true}, {1, 1.001f, false}, {1e6f, 1e6f + 1, true}, {0, 1e-4f, false}, {0, 1e-6f, true},
        {-2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "approximately(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(mathf::approximately(c.a, c.b), c.expected);
        EXPECT_EQ(mathf::approximately(c.b, c.a), c.expected);
    }
}

TEST(Mathf, SignAndClampFollowTheEngineRules) {
    EXPECT_EQ(mathf::sign(0.0f), 1.0f);
    EXPECT_EQ(mathf::sign(-0.0f), 1.0f);
    EXPECT_EQ(mathf::sign(-2.0f), -1.0f);
    EXPECT_EQ(mathf::sign(3.0f), 1.0f);
    // The two bounds may come in either order, for floats and for ints.
    EXPECT_EQ(mathf::clamp(5.0f, 10.0f, 0.0f), 5.0f);
    EXPECT_EQ(mathf::clamp(15.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(mathf::clamp(-1.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(mathf::clamp(7, 10, 0), 7);
    EXPECT_EQ(mathf::clamp(-7, 0, 10), 0);
    EXPECT_EQ(mathf::clamp01(kNaN), 0.0f);
    EXPECT_EQ(mathf::clamp01(1.5f), 1.0f);
}

TEST(Mathf, HeadingIsMeasuredFromForwardTowardRight) {
    struct Case {
        Vector3 direction;
        float expected;
    };
    // Only x and z count, so {3, 100, 0} still reads 90. Straight back is +180, not -180, and a
    // vector without a horizontal part reads 0.
    const Case cases[] = {
        {Vector3::forward(), 0},   {Vector3::right(), 90},    {Vector3::left(), -90}, {Vector3::back(), 180},
        {{1, 0, 1}, 45},           {{-1, 0, -1}, -135},       {{0, 5, 1}, 0},         {Vector3::zero(), 0},
        {{3, 100, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "heading" << c.direction);
        EXPECT_NEAR(mathf::heading(c.direction), c.expected, 1e-4f);
    }
}

TEST(Mathf, RoundingToIntsSendsHalvesToEvenAndSaturates) {
    struct Case {
        float value;
        int round, floor, ceil;
    };
    // 0.49999997 catches rounding done as floor(value + 0.5), since that sum rounds up to 1 in
    // float. The last rows matter because converting NaN or an out-of-range float to int is
    // undefined in C++.
    const Case cases[] = {
        {2.5f, 2, 2, 3},       {3.5f, 4, 3, 4},         {-2.5f, -2, -3, -2},  {-0.5f, 0, -1, 0},
        {1.5f, 2, 1, 2},       {0.49999997f, 0, 0, 1},  {2.0f, 2, 2, 2},      {-1.2f, -1, -2, -1},
        {kNaN, 0, 0, 0},       {1e20f, INT_MAX, INT_MAX, INT_MAX},          {-1e20f, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        EXPECT_EQ(mathf::roundToInt(c.value), c.round);
        EXPECT_EQ(mathf::floorToInt(c.value), c.floor);
        EXPECT_EQ(mathf::ceilToInt(c.value), c.ceil);
    }
}

// A locale that writes decimals with a comma, so formatting that leans on the stream shows up.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Mathf, TextUsesADotWhateverTheLocale) {
    // The locale owns the facet and deletes it with its last copy, so there is no delete here.
    const std::locale comma(std::locale::classic(), new CommaDecimals);
    const std::locale previous = std::locale::global(comma);

    EXPECT_EQ(toString(Vector3(1, 2.5f, -3)), "(1.00, 2.50, -3.00)");
    // -0.001 rounds to zero at two decimals and must lose its minus sign too.
    EXPECT_EQ(toString(Vector3(-0.001f, 0.126f, 1e6f)), "(0.00, 0.13, 1000000.00)");
    EXPECT_EQ(toString(Vector2(0.5f, -0.0f)), "(0.50, 0.00)");

    std::ostringstream out;
    out.imbue(comma);
    // Streaming writes the shortest form of each number, unlike the fixed two decimals of
    // toString.
    out << Vector3(1, 2.5f, -3) << ' ' << Quaternion::identity() << ' ' << Color::gray();
    EXPECT_EQ(out.str(), "(1, 2.5, -3) (0, 0, 0, 1) RGBA(0.5, 0.5, 0.5, 1)");

    // Later tests in the same process would otherwise run with comma decimals. The checks above
    // are EXPECT, which carry on after a failure, so this line is still reached.
    std::locale::global(previous);
}

TEST(Mathf, ShortestTextReadsBackToTheSameFloat) {
    for (const float value : {0.1f, 1.0f / 3.0f, 123456.789f, -7.25e-9f, 3.4e38f}) {
        const std::string text = mathf::toString(value);
        // Equality is the point: six significant digits would turn 123456.789 into 123457.
        EXPECT_EQ(std::stof(text), value) << text;
    }
}

} // namespace
} // namespace engine
