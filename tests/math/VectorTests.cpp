/*
 * Checks vector arithmetic, interpolation and angles, partly at compile time through static_assert
 * and partly at run time. Exact equality is used where the result must be exact, such as arriving
 * at a target or clamping to an end; near, approximately or a numeric tolerance is used where
 * rounding is expected. The cross product and signed angle tests hold the same convention: turning
 * from forward to right about up is positive.
 */
#include "Expect.h"

#include "math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

using testing_support::near;

// Arithmetic must stay usable in constant expressions (tables of offsets, defaults).
static_assert(Vector3(1, 2, 3) + Vector3(1, 1, 1) == Vector3(2, 3, 4));
// Doubling gives (2, 4, 6), and taking one from each component leaves (1, 3, 5).
static_assert(2.0f * Vector3(1, 2, 3) - Vector3::one() == Vector3(1, 3, 5));
static_assert(Vector2(4, 6) / 2.0f == Vector2(2, 3));
// 1*4 + 2*5 + 3*6 = 4 + 10 + 18 = 32, which a float holds exactly.
static_assert(dot(Vector3(1, 2, 3), Vector3(4, 5, 6)) == 32.0f);
static_assert(Vector3(1, 2, 3)[2] == 3.0f);

TEST(Vector, CrossFollowsTheLeftHandedAxes) {
    struct Case {
        Vector3 a, b, expected;
    };
    // The first three rows go round the cycle right, up, forward: the product of two neighbours is
    // the third. The fourth swaps its inputs and so flips the sign. Perpendicular vectors multiply
    // their lengths, 2 * 3 = 6, and parallel ones give zero.
    const Case cases[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::up(), Vector3::right(), Vector3::back()},
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
        {{1, 2, 3}, {1, 2, 3}, Vector3::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cross" << c.a << c.b);
        EXPECT_EQ(cross(c.a, c.b), c.expected);
        // Negating the zero row yields negative zeros, which still compare equal to 0.
        EXPECT_EQ(cross(c.b, c.a), -c.expected);
    }
    const Vector3 a(1.5f, -2, 0.25f);
    const Vector3 b(-3, 0.5f, 4);
    // The product is at right angles to both inputs. These components are small binary fractions,
    // so the terms cancel exactly: -12.1875 + 13.5 - 1.3125 = 0.
    EXPECT_FLOAT_EQ(dot(cross(a, b), a), 0.0f);
    EXPECT_FLOAT_EQ(dot(cross(a, b), b), 0.0f);
}

TEST(Vector, CompoundOperatorsMatchTheBinaryOnes) {
    // The values are sums of powers of two, so no step below rounds and undoing an operation gives
    // back exactly a. With values such as 0.1 the equalities might fail.
    const Vector3 a(1, -2, 3.5f);
    const Vector3 b(0.5f, 4, -1);
    Vector3 v = a;
    v += b;
    EXPECT_EQ(v, a + b);
    EXPECT_EQ(v, Vector3(1.5f, 2, 2.5f));
    v -= b;
    EXPECT_EQ(v, a);
    v *= 4;
    EXPECT_EQ(v, Vector3(4, -8, 14));
    EXPECT_EQ(v, 4.0f * a);
    v /= 4;
    EXPECT_EQ(v, a);
    EXPECT_NE(a, b);
    // Equality compares numbers rather than bits, so both zeros match.
    EXPECT_EQ(Vector3(0.0f, 0, 0), Vector3(-0.0f, 0, 0));
    EXPECT_EQ(scale(a, b), Vector3(0.5f, -8, -3.5f));
    EXPECT_EQ(scale(Vector2(2, 3), Vector2(-1, 0.5f)), Vector2(-2, 1.5f));
}

TEST(Vector, IndexingReadsWritesAndRejectsBadIndices) {
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v, Vector3(1, 7, 3));
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[2], 3.0f);
    // Indices are signed and checked at both ends: 0 to 2 for Vector3, 0 to 1 for Vector2.
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    Vector2 w(4, 5);
    w[0] = 6;
    EXPECT_EQ(w, Vector2(6, 5));
    EXPECT_THROW(w[2], std::out_of_range);
}

TEST(Vector, NormalizedHasUnitLengthAcrossMagnitudes) {
    struct Case {
        Vector3 v, expected;
    };
    // The zero vector has no direction; it stays zero instead of becoming NaN through a division
    // by its length.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -7}, Vector3::back()},
        // The square of each would underflow or overflow a float.
        {{1e-30f, 0, 0}, Vector3::right()},
        {{3e30f, 4e30f, 0}, {0.6f, 0.8f, 0}},
        {Vector3::zero(), Vector3::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "normalized" << c.v);
        EXPECT_TRUE(near(c.v.normalized(), c.expected, 1e-6f));
    }
    // Squaring 3e30 in float gives infinity, so 5e30 comes out only if the squares are held in a
    // wider type or the vector is scaled down first.
    EXPECT_FLOAT_EQ(Vector3(3e30f, 4e30f, 0).magnitude(), 5e30f);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 2).magnitude(), 3.0f);
    EXPECT_EQ(Vector3(1, 2, 2).sqrMagnitude(), 9.0f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).normalized().magnitude(), 1.0f);
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
    EXPECT_FLOAT_EQ(distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5.0f);
    EXPECT_FLOAT_EQ(distance(Vector2(1, 1), Vector2(4, 5)), 5.0f);
}

TEST(Vector, LerpClampsAndHitsBothEndsExactly) {
    // Chosen to expose rounding: in float, 7 + (0.1f - 7) can't give 0.1f back, because the
    // difference has already lost its low digits. Hitting b exactly at t = 1 therefore needs more
    // than that formula.
    const Vector3 a(5.5f, -3.3f, 7);
    const Vector3 b(0.3f, 1e7f, 0.1f);
    EXPECT_EQ(lerp(a, b, 0), a);
    EXPECT_EQ(lerp(a, b, 1), b);
    EXPECT_EQ(lerp(a, b, 5), b);
    EXPECT_EQ(lerp(a, b, -5), a);
    EXPECT_TRUE(near(lerp(Vector3(0, 0, 0), Vector3(2, 4, -8), 0.25f), Vector3(0.5f, 1, -2)));
    EXPECT_TRUE(near(lerpUnclamped(Vector3(0, 0, 0), Vector3(2, 4, -8), 1.5f), Vector3(3, 6, -12)));
    EXPECT_EQ(lerp(Vector2(1, 2), Vector2(3, 4), 2), Vector2(3, 4));
    // A negative t runs backwards past the start: 1 + 2 * -1 = -1 and 2 + 2 * -1 = 0.
    EXPECT_EQ(lerpUnclamped(Vector2(1, 2), Vector2(3, 4), -1), Vector2(-1, 0));
}

TEST(Vector, MoveTowardsStepsInAStraightLineWithoutOvershoot) {
    struct Case {
        Vector3 current, target;
        float step;
        Vector3 expected;
    };
    // The target in the first three rows is 5 away, so a step of 1 covers a fifth of (3, 4, 0),
    // and steps of 5 and 50 both land on it. A negative step stays put instead of backing away,
    // and with no distance left there must be no division by zero.
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},
        {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
        {{0, 0, 0}, {3, 4, 0}, 50, {3, 4, 0}},
        {{1, 1, 1}, {1, 1, -9}, 2.5f, {1, 1, -1.5f}},
        {{1, 2, 3}, {4, 5, 6}, -1, {1, 2, 3}},
        {{1, 2, 3}, {1, 2, 3}, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "moveTowards" << c.current << c.target << " by " << c.step);
        EXPECT_TRUE(near(moveTowards(c.current, c.target, c.step), c.expected));
    }
    EXPECT_EQ(moveTowards(Vector3(0, 0, 0), Vector3(3, 4, 0), 5), Vector3(3, 4, 0)) << "arrival is exact";
    EXPECT_TRUE(approximately(moveTowards(Vector2(0, 0), Vector2(3, 4), 2), Vector2(1.2f, 1.6f)));
}

TEST(Vector, ProjectKeepsOnlyThePartAlongTheNormal) {
    // The length of the normal must cancel out: the dot product 6 over the squared length 4, times
    // 2, gives 3. A zero normal has no direction, so the last check expects zero rather than NaN.
    EXPECT_TRUE(near(project(Vector3(3, 4, 5), Vector3(2, 0, 0)), Vector3(3, 0, 0)));
    EXPECT_TRUE(near(project(Vector3(1, 0, 0), Vector3(1, 1, 0)), Vector3(0.5f, 0.5f, 0)));
    EXPECT_EQ(project(Vector3(3, 4, 5), Vector3::zero()), Vector3::zero());
}

TEST(Vector, AngleIsInDegreesAndAccurateAtBothExtremes) {
    struct Case {
        Vector3 a, b;
        float expected, tolerance;
    };
    // A zero vector gives exactly 0, whatever the other is. In the last row the angle is about
    // 1e-4 radians, whose cosine is 1 - 5e-9; a float rounds that to 1, so the small angle would
    // be lost.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), 90, 1e-5f},
        {Vector3::forward(), Vector3::back(), 180, 1e-5f},
        {Vector3::forward() * 5, {1, 0, 1}, 45, 1e-4f},
        {{1, 2, 3}, {2, 4, 6}, 0, 1e-5f},
        {Vector3::zero(), Vector3::right(), 0, 0},
        {Vector3::up(), Vector3::zero(), 0, 0},
        // acos of a float dot product reads this as exactly 0.
        {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057295779f, 1e-8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle" << c.a << c.b);
        EXPECT_NEAR(angle(c.a, c.b), c.expected, c.tolerance);
        // The unsigned angle doesn't depend on the order of its arguments.
        EXPECT_NEAR(angle(c.b, c.a), c.expected, c.tolerance);
    }
}

TEST(Vector, SignedAngleIsPositiveForTheEngineTurnDirection) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    // Flipping either the target or the axis flips the sign, as rows two and three show. The axis
    // supplies only the sign: in the tilted row the cross product of from and to points along up,
    // its dot with the axis is positive, and the size stays the full 45 degrees between the two.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Vector3::up(), 90},
        {Vector3::forward(), Vector3::left(), Vector3::up(), -90},
        {Vector3::forward(), Vector3::right(), Vector3::down(), -90},
        {Vector3::forward(), Vector3::down(), Vector3::right(), 90},
        {Vector3::right(), Vector3::up(), Vector3::forward(), 90},
        // Axis off the turn's plane still picks the side.
        {Vector3::forward(), {1, 0, 1}, {0.3f, 1, -0.2f}, 45},
        {Vector3::zero(), Vector3::right(), Vector3::up(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "signedAngle" << c.from << c.to << " about " << c.axis);
        EXPECT_NEAR(signedAngle(c.from, c.to, c.axis), c.expected, 1e-4f);
    }
}

TEST(Vector, ApproximatelyComparesEachComponent) {
    // The default tolerance lets 5e-6 through and refuses 0.001; the optional third argument
    // widens it to 0.01, and the same pair then passes.
    EXPECT_TRUE(approximately(Vector3(1, 2, 3), Vector3(1, 2, 3 + 5e-6f)));
    EXPECT_FALSE(approximately(Vector3(1, 2, 3), Vector3(1, 2.001f, 3)));
    EXPECT_TRUE(approximately(Vector3(1, 2, 3), Vector3(1, 2.001f, 3), 0.01f));
    EXPECT_TRUE(approximately(Vector2(1, 2), Vector2(1 + 5e-6f, 2)));
    EXPECT_FALSE(approximately(Vector2(1, 2), Vector2(1, 2.1f)));
}

} // namespace
} // namespace engine
