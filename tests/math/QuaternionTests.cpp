/*
 * Checks rotations from several sides: which way positive angles turn, how Euler angles compose
 * and read back, and how rotations are built from directions, blended and measured. Expected
 * values come from quarter turns that are easy to picture, or from a second route to the same
 * rotation, such as angleAxis products against euler. A quaternion and its negation stand for one
 * rotation, so results are mostly compared as rotations, and exact equality is kept for results
 * that must return a given value unchanged. Several static functions also have a free form, which
 * must give the same answer.
 */
#include "Expect.h"

#include "math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

using testing_support::inTurn;
using testing_support::near;
using testing_support::sameRotation;

TEST(Quaternion, PositiveAnglesTurnTheDocumentedWay) {
    struct Case {
        float degrees;
        Vector3 axis, v, expected;
    };
    // Positive yaw turns forward to the right, positive pitch dips forward down, and positive roll
    // lifts the right side. The axis needn't have length 1, as {0, 5, 0} shows, and a zero axis
    // means no turn. A turn of 120 about the diagonal passes each axis on to the next, so right
    // becomes up.
    const Case cases[] = {
        {90, Vector3::up(), Vector3::forward(), Vector3::right()},
        {-90, Vector3::up(), Vector3::forward(), Vector3::left()},
        {180, Vector3::up(), Vector3::forward(), Vector3::back()},
        {90, Vector3::up(), Vector3::right(), Vector3::back()},
        {90, Vector3::right(), Vector3::forward(), Vector3::down()},
        {90, Vector3::forward(), Vector3::right(), Vector3::up()},
        {90, {0, 5, 0}, Vector3::forward(), Vector3::right()},
        {120, {1, 1, 1}, Vector3::right(), Vector3::up()},
        {37, Vector3::up(), Vector3::up() * 2, Vector3::up() * 2},
        {90, Vector3::zero(), Vector3::forward(), Vector3::forward()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angleAxis(" << c.degrees << ", " << c.axis << ") * " << c.v);
        EXPECT_TRUE(near(Quaternion::angleAxis(c.degrees, c.axis) * c.v, c.expected));
        EXPECT_TRUE(near(angleAxis(c.degrees, c.axis) * c.v, c.expected));
    }
}

TEST(Quaternion, SignedAngleAgreesWithAngleAxis) {
    // The list stops short of 180 either way, since a half turn reads the same from both
    // directions and rounding could flip its sign.
    for (const float degrees : {-170.0f, -90.0f, -12.5f, 0.0f, 33.0f, 90.0f, 179.0f}) {
        SCOPED_TRACE(::testing::Message() << degrees << " degrees");
        const Vector3 turned = Quaternion::angleAxis(degrees, Vector3::up()) * Vector3::forward();
        EXPECT_NEAR(signedAngle(Vector3::forward(), turned, Vector3::up()), degrees, 1e-4f);
        EXPECT_NEAR(mathf::heading(turned), degrees, 1e-4f);
    }
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
    // Each case tells the orders apart: any other order moves v somewhere else.
    struct Case {
        Vector3 euler, v, expected;
    };
    // With {90, 90, 0} the pitch takes forward to down, and the yaw leaves down alone. Yaw first
    // would take it to right, where the pitch no longer moves it. The next two rows separate roll
    // from yaw and roll from pitch in the same way.
    const Case cases[] = {
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler" << c.euler << " * " << c.v);
        EXPECT_TRUE(near(Quaternion::euler(c.euler) * c.v, c.expected));
    }

    for (const Vector3 e : {Vector3(30, 45, 60), Vector3(-80, 200, 15), Vector3(120, -30, 275), Vector3(0, 0, 0)}) {
        SCOPED_TRACE(::testing::Message() << "euler" << e);
        // The rightmost factor acts first, so this reads roll, pitch, yaw from right to left.
        const Quaternion composed = Quaternion::angleAxis(e.y, Vector3::up()) *
                                    Quaternion::angleAxis(e.x, Vector3::right()) *
                                    Quaternion::angleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(sameRotation(Quaternion::euler(e.x, e.y, e.z), composed));
        EXPECT_EQ(Quaternion::euler(e), Quaternion::euler(e.x, e.y, e.z));
    }
    EXPECT_EQ(Quaternion::euler(0, 90, 0), Quaternion::angleAxis(90, Vector3::up()));
}

TEST(Quaternion, EulerAnglesReadBackWithinOneTurn) {
    struct Case {
        Vector3 euler, expected;
    };
    // Pitch past the pole comes back as 180 - 120 = 60 with yaw and roll half a turn on. At the
    // poles yaw and roll turn about the same vertical line, so only one combination of them
    // survives: yaw 30 less roll 20 is 10 looking down, and 30 + 20 = 50 looking up. Roll is then
    // reported as 0.
    const Case cases[] = {
        {{0, 90, 0}, {0, 90, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, -10}, {330, 200, 350}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -720, 0}, {0, 0, 0}},
        {{89.5f, 10, 20}, {89.5f, 10, 20}},
        {{-89.5f, 350, 190}, {270.5f, 350, 190}},
        {{0, 0, -1e-3f}, {0, 0, 359.999f}},
        // A hair below a whole turn reads as 0, not 359.99999.
        {{0, -1e-5f, 0}, {0, 0, 0}},
        {{-2e-5f, 0, 3e-5f}, {0, 0, 0}},
        {{45, 180, 180}, {45, 180, 180}},
        // Pitch past 90 reads back as the equivalent rotation with pitch within 90.
        {{120, 0, 0}, {60, 180, 180}},
        // Straight up or down: the roll folds into the yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler" << c.euler);
        const Quaternion q = Quaternion::euler(c.euler);
        const Vector3 back = q.eulerAngles();
        EXPECT_TRUE(inTurn(back));
        EXPECT_TRUE(near(back, c.expected, 1e-3f));
        // Different angles can describe one rotation, so the rebuilt quaternion has to match as
        // well: (60, 180, 180) must rebuild a pitch of 120.
        EXPECT_TRUE(sameRotation(Quaternion::euler(back), q));
    }
    const Vector3 zero = Quaternion::identity().eulerAngles();
    EXPECT_EQ(zero, Vector3::zero());
    // A negative zero equals zero in the check above but would print with a minus sign, so the
    // sign bits are tested too.
    EXPECT_FALSE(std::signbit(zero.x) || std::signbit(zero.y) || std::signbit(zero.z)) << "no -0 in " << zero;
    EXPECT_NEAR(Quaternion::euler(0, 90, 0).eulerAngles().y, 90.0f, 1e-4f);
}

TEST(Quaternion, EulerAnglesRoundTripEveryRotation) {
    // Random rotations, plus a band hugging the poles where the read-back is most fragile.
    Random random(7);
    std::vector<Vector3> angles;
    for (int i = 0; i < 3000; ++i) {
        angles.emplace_back(random.range(-360.0f, 360.0f), random.range(-360.0f, 360.0f), random.range(-360.0f, 360.0f));
    }
    // The sine of the pitch is almost flat here: one float step of 6e-8 below 1 already stands for
    // about 0.02 degrees. Each offset is tried on both sides of both poles with a fresh yaw and
    // roll.
    for (const float offset : {0.0f, 1e-5f, 1e-4f, 1e-3f, 0.01f, 0.1f}) {
        for (const float pole : {90.0f, -90.0f}) {
            angles.emplace_back(pole - offset, random.range(0.0f, 360.0f), random.range(0.0f, 360.0f));
            angles.emplace_back(pole + offset, random.range(0.0f, 360.0f), random.range(0.0f, 360.0f));
        }
    }
    for (const Vector3& e : angles) {
        const Quaternion q = Quaternion::euler(e);
        const Vector3 back = q.eulerAngles();
        ASSERT_TRUE(inTurn(back)) << "from " << e;
        // Only the rotation is compared, as the input angles run over several turns and needn't
        // come back as they were. Stopping at the first failure avoids thousands of repeats.
        ASSERT_TRUE(sameRotation(Quaternion::euler(back), q, 2e-6f)) << "from " << e << " read back " << back;
    }
}

TEST(Quaternion, LookRotationFacesTheDirectionAndMatchesHeading) {
    // The directions have assorted lengths and slopes, but none is vertical, because a vertical
    // one has no heading to compare with.
    const Vector3 directions[] = {
        Vector3::forward(), Vector3::right(), Vector3::back(), Vector3::left(), {1, 0, 1},
        {-3, 0, -1},        {0.2f, 0.5f, -1}, {5, -2, 0.1f},   {0, -1, 1},
    };
    for (const Vector3& d : directions) {
        SCOPED_TRACE(::testing::Message() << "lookRotation" << d);
        const Quaternion q = Quaternion::lookRotation(d);
        EXPECT_TRUE(near(q * Vector3::forward(), d.normalized()));
        // The two use different ranges, so left is 270 as a yaw and -90 as a heading. deltaAngle
        // removes the whole turn between them.
        EXPECT_NEAR(mathf::deltaAngle(q.eulerAngles().y, mathf::heading(d)), 0.0f, 1e-3f);
        // Our right stays level and our up stays on the sky side.
        EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-6f);
        EXPECT_GT((q * Vector3::up()).y, 0.0f);
        EXPECT_TRUE(sameRotation(lookRotation(d), q));
    }
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::forward()), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(Quaternion::euler(0, 90, 0), Quaternion::lookRotation(Vector3::right())));
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, LookRotationHonoursUpAndCopesWhenItIsUseless) {
    // Up is a hint for the roll: with right given as up, the head tips over to the right while the
    // view direction stays the same.
    const Quaternion rolled = Quaternion::lookRotation(Vector3::forward(), Vector3::right());
    EXPECT_TRUE(near(rolled * Vector3::up(), Vector3::right()));
    EXPECT_TRUE(near(rolled * Vector3::forward(), Vector3::forward()));

    // Up along the view direction or zero: still faces the right way.
    for (const Vector3 d : {Vector3::up(), Vector3::down() * 3}) {
        SCOPED_TRACE(::testing::Message() << "lookRotation" << d);
        // Up and the view direction span no plane here, so the roll is open and only the facing is
        // checked.
        EXPECT_TRUE(near(Quaternion::lookRotation(d) * Vector3::forward(), d.normalized()));
        EXPECT_TRUE(near(Quaternion::lookRotation(d, Vector3::zero()) * Vector3::forward(), d.normalized()));
    }
}

TEST(Quaternion, FromToRotationTakesTheShortestTurn) {
    struct Case {
        Vector3 from, to;
    };
    // Lengths don't matter, only directions. Opposite pairs are the hard ones: their cross product
    // is zero, so it yields no axis, and some perpendicular one has to be found. {1, 2, 3} tries
    // that away from the coordinate axes, and its double needs no turn at all.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right()}, {Vector3::up(), {1, 1, 0}},         {{2, 0, 0}, {0, 0, -5}},
        {Vector3::forward(), Vector3::back()},  {Vector3::right(), Vector3::left()}, {Vector3::up(), Vector3::down()},
        {{1, 2, 3}, {-1, -2, -3}},              {{1, 2, 3}, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fromToRotation" << c.from << c.to);
        const Quaternion q = Quaternion::fromToRotation(c.from, c.to);
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized()));
        // Reaching the target isn't enough, since a half turn about the line midway between the
        // two vectors gets there as well. The angle must equal the one between the vectors, 45 for
        // up to {1, 1, 0}.
        EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), angle(c.from, c.to), 1e-3f);
        EXPECT_TRUE(sameRotation(fromToRotation(c.from, c.to), q));
    }
    // Without a direction on either side there is nothing to turn, and the result is the identity
    // instead of NaN.
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::up(), Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, InverseUndoesAndCompositionOrderHolds) {
    const Quaternion a = Quaternion::euler(30, 45, 60);
    const Quaternion b = Quaternion::angleAxis(-75, Vector3(1, -2, 0.5f));
    const Vector3 v(1.5f, -2, 4);

    EXPECT_TRUE(sameRotation(a * a.inverse(), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(a.inverse() * a, Quaternion::identity()));
    EXPECT_TRUE(near(a.inverse() * (a * v), v, 1e-5f));
    EXPECT_TRUE(near((a * b) * v, a * (b * v), 1e-5f)) << "a * b must rotate by b first";
    // Shows that these two rotations don't commute; if they did, the check above would pass for
    // either order.
    EXPECT_FALSE(approximately((a * b) * v, b * (a * v), 1e-3f));
    // Undoing a * b means undoing a first, as it acted last, which reverses the factors.
    EXPECT_TRUE(sameRotation((a * b).inverse(), b.inverse() * a.inverse()));

    // A scaled quaternion still inverts to a true inverse.
    const Quaternion doubled(2 * a.x, 2 * a.y, 2 * a.z, 2 * a.w);
    // Doubling makes the squared length 4, so the conjugate alone would leave a product of length
    // 4. The inverse has to divide by the squared length.
    EXPECT_TRUE(sameRotation(doubled * doubled.inverse(), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(doubled.normalized(), a));
    EXPECT_EQ(Quaternion(0, 0, 0, 0).inverse(), Quaternion::identity());
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

TEST(Quaternion, SlerpHitsTheEndsAndTakesTheShortArc) {
    const Quaternion a = Quaternion::euler(10, 20, 30);
    const Quaternion b = Quaternion::euler(-40, 170, 5);
    // Equality here is by component, so t = 1 must return b with its own signs and not its
    // negation. Values of t outside 0 to 1 are clamped to the nearer end.
    EXPECT_EQ(Quaternion::slerp(a, b, 0), a);
    EXPECT_EQ(Quaternion::slerp(a, b, 1), b);
    EXPECT_EQ(Quaternion::slerp(a, b, -2), a);
    EXPECT_EQ(Quaternion::slerp(a, b, 3), b);

    const Quaternion quarter = Quaternion::angleAxis(90, Vector3::up());
    EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::identity(), quarter, 0.5f),
                             Quaternion::angleAxis(45, Vector3::up())));
    EXPECT_TRUE(sameRotation(slerp(Quaternion::identity(), quarter, 0.25f), Quaternion::angleAxis(22.5f, Vector3::up())));

    // -quarter is the same rotation; the blend must not swing the long way round.
    const Quaternion flipped(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    // Blending towards the negated form as it stands would cover 270 degrees and pass through -135
    // halfway. Turning its sign round first gives the 45 expected here.
    EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::identity(), flipped, 0.5f),
                             Quaternion::angleAxis(45, Vector3::up())));

    // Evenly spaced t gives evenly spaced angles.
    const float whole = Quaternion::angle(a, b);
    for (const float t : {0.1f, 0.3f, 0.5f, 0.9f}) {
        SCOPED_TRACE(::testing::Message() << "t " << t);
        const Quaternion mid = Quaternion::slerp(a, b, t);
        // Measuring from both ends proves that mid lies on the arc: a point off it could be at the
        // right distance from a, but not from b as well. Blending the components in a straight
        // line and normalizing would not keep these even steps.
        EXPECT_NEAR(Quaternion::angle(a, mid), whole * t, 1e-3f);
        EXPECT_NEAR(Quaternion::angle(mid, b), whole * (1 - t), 1e-3f);
    }
}

TEST(Quaternion, AngleMeasuresTheTurnBetweenRotations) {
    struct Case {
        float degrees, expected, tolerance;
    };
    // The angle has no sign and never exceeds 180, so -30 reads 30 and 270 reads 90. The row with
    // 0.01 needs a method that holds up near zero: the cosine of half that angle is 1 - 4e-9,
    // which rounds to 1 in float, so an arc cosine of it would give 0.
    const Case cases[] = {
        {30, 30, 1e-4f}, {-30, 30, 1e-4f}, {270, 90, 1e-4f}, {180, 180, 1e-4f}, {0, 0, 0}, {0.01f, 0.01f, 1e-4f},
    };
    const Quaternion base = Quaternion::euler(15, 60, -20);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees");
        // The turn is applied within the frame of base, and neither base nor the axis may affect
        // the measured angle.
        const Quaternion turned = base * Quaternion::angleAxis(c.degrees, Vector3(1, 2, 3));
        EXPECT_NEAR(Quaternion::angle(base, turned), c.expected, c.tolerance);
        EXPECT_NEAR(angle(turned, base), c.expected, c.tolerance);
    }
    const Quaternion negated(-base.x, -base.y, -base.z, -base.w);
    EXPECT_EQ(Quaternion::angle(base, negated), 0.0f);
    EXPECT_EQ(Quaternion::angle(base, base), 0.0f);
    EXPECT_NEAR(std::fabs(Quaternion::dot(base, negated)), 1.0f, 1e-6f);
    // The dot product is the cosine of half the turn, so 120 degrees gives cos(60) = 0.5.
    EXPECT_NEAR(dot(Quaternion::identity(), Quaternion::angleAxis(120, Vector3::up())), 0.5f, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheLimit) {
    const Quaternion target = Quaternion::angleAxis(90, Vector3::up());
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(Quaternion::identity(), target, 30),
                             Quaternion::angleAxis(30, Vector3::up())));
    // When the limit covers the whole remaining angle the target itself comes back, so repeated
    // steps end exactly on it. A larger limit doesn't overshoot, and a negative one leaves the
    // rotation where it is.
    EXPECT_EQ(Quaternion::rotateTowards(Quaternion::identity(), target, 90), target);
    EXPECT_EQ(Quaternion::rotateTowards(Quaternion::identity(), target, 500), target);
    EXPECT_EQ(rotateTowards(Quaternion::identity(), target, -10), Quaternion::identity());

    const Quaternion from = Quaternion::euler(10, 20, 30);
    const Quaternion to = Quaternion::euler(80, -100, 0);
    const Quaternion step = Quaternion::rotateTowards(from, to, 12.5f);
    EXPECT_NEAR(Quaternion::angle(from, step), 12.5f, 1e-3f);
    // The gap must shrink by the full 12.5, which holds only if the step follows the direct arc
    // instead of drifting sideways.
    EXPECT_NEAR(Quaternion::angle(step, to), Quaternion::angle(from, to) - 12.5f, 1e-3f);
}

TEST(Quaternion, ApproximatelyTreatsNegatedQuaternionsAsEqual) {
    const Quaternion q = Quaternion::euler(10, 20, 30);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_TRUE(approximately(q, negated));
    // Plain equality compares components and does tell the two signs apart; only approximately
    // treats them as one rotation.
    EXPECT_NE(q, negated);
    EXPECT_TRUE(approximately(q, Quaternion(q.x + 5e-6f, q.y, q.z, q.w)));
    // One degree of roll shifts the components by up to about 0.009, half the angle in radians,
    // far more than the 5e-6 accepted above.
    EXPECT_FALSE(approximately(q, Quaternion::euler(10, 20, 31)));
    // Negating a single component gives a different rotation; just the negation of all four is the
    // same one.
    EXPECT_FALSE(approximately(q, Quaternion(-q.x, q.y, q.z, q.w)));
}

} // namespace
} // namespace engine
