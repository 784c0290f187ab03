/*
 * Checks how Matrix4x4 moves points, composes, inverts, projects and builds views, against results
 * worked by hand or taken from Quaternion. The expected matrices fix the layout: fromRows lists
 * rows, translation sits in the last column, and in a product the right-hand matrix acts first.
 * Depth runs along +z, both in view space and in the projections. Input that has no valid answer,
 * such as a singular matrix or a projection without volume, has to give the zero matrix.
 */
#include "Expect.h"

#include "math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::testing_support::near;

::testing::AssertionResult sameMatrix(const Matrix4x4& actual, const Matrix4x4& expected, float epsilon = 1e-5f) {
    // Failing through an AssertionResult prints both matrices in full, where a plain bool would
    // only report false.
    if (approximately(actual, expected, epsilon)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << "\n is not within " << epsilon << " of\n " << expected;
}

TEST(Matrix4x4, PosesMovePointsVectorsAndDirections) {
    const Quaternion yaw90 = Quaternion::euler(0, 90, 0);
    struct Case {
        const char* name;
        Matrix4x4 m;
        Vector3 in, point, vector, direction;
    };
    // A point takes the translation and a vector doesn't, while a direction is the vector result
    // brought to length 1. In the first trs row (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0)
    // and moves to (3, 2, 3). The uneven row shows that scale works on the axes before the turn:
    // (0, 1, 1) becomes (0, 1, 3), then (3, 1, 0).
    const Case cases[] = {
        {"translate moves points only", Matrix4x4::translate({1, 2, 3}), {1, 1, 1}, {2, 3, 4}, {1, 1, 1},
         Vector3(1, 1, 1).normalized()},
        {"yaw 90 turns forward to right", Matrix4x4::rotate(yaw90), {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"yaw 90 turns right to back", Matrix4x4::rotate(yaw90), {1, 0, 0}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}},
        {"pitch 90 turns forward to down", Matrix4x4::rotate(Quaternion::euler(90, 0, 0)), {0, 0, 1}, {0, -1, 0},
         {0, -1, 0}, {0, -1, 0}},
        {"scale per axis", Matrix4x4::scale({2, 3, 4}), {1, 1, 1}, {2, 3, 4}, {2, 3, 4}, Vector3(2, 3, 4).normalized()},
        {"trs scales, then turns, then moves", Matrix4x4::trs({1, 2, 3}, yaw90, {2, 2, 2}), {0, 0, 1}, {3, 2, 3},
         {2, 0, 0}, {1, 0, 0}},
        {"trs with uneven scale", Matrix4x4::trs({0, 0, 0}, yaw90, {1, 1, 3}), {0, 1, 1}, {3, 1, 0}, {3, 1, 0},
         Vector3(3, 1, 0).normalized()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.m.transformPoint(c.in), c.point));
        // The matrices in this table keep 0 0 0 1 as their bottom row, so this route must agree
        // with the full one.
        EXPECT_TRUE(near(c.m.transformPoint3x4(c.in), c.point));
        EXPECT_TRUE(near(c.m.transformVector(c.in), c.vector));
        EXPECT_TRUE(near(c.m.transformDirection(c.in), c.direction));
    }
    // Columns show where the axes go: the third one, (1, 0, 0), is where forward lands.
    EXPECT_TRUE(sameMatrix(Matrix4x4::rotate(yaw90),
                           Matrix4x4::fromRows({0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1})));
    EXPECT_EQ(Matrix4x4::trs({1, 2, 3}, yaw90, {2, 2, 2}).position(), Vector3(1, 2, 3));
}

TEST(Matrix4x4, RotationMatchesTheQuaternionItCameFrom) {
    const Vector3 eulers[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {300, 170, 95}};
    const Vector3 vectors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, -2, 3}};
    for (const Vector3& e : eulers) {
        const Quaternion q = Quaternion::euler(e);
        const Matrix4x4 m = Matrix4x4::rotate(q);
        // The three axes test one column each, and (1, -2, 3) tests them combined with mixed
        // signs.
        for (const Vector3& v : vectors) EXPECT_TRUE(near(m.transformVector(v), q * v)) << "euler " << e << " v " << v;
    }
}

TEST(Matrix4x4, ProductTransposeAndOrder) {
    const Matrix4x4 a = Matrix4x4::fromRows({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
    // The first entry is 1 + 4 + 9 + 16 = 30. Swapped factors would give 1 + 25 + 81 + 169 = 276,
    // so a product with rows and columns confused fails here. Small whole numbers are exact in
    // float, which allows equality.
    EXPECT_EQ(a * a.transpose(), Matrix4x4::fromRows({30, 70, 110, 150}, {70, 174, 278, 382},
                                                     {110, 278, 446, 614}, {150, 382, 614, 846}));
    EXPECT_EQ(a.transpose().transpose(), a);
    EXPECT_EQ(a * Matrix4x4::identity(), a);
    EXPECT_EQ(Matrix4x4::identity() * a, a);

    // The right-hand matrix acts first: scaling after a move scales the move too.
    const Matrix4x4 move = Matrix4x4::translate({1, 0, 0}), grow = Matrix4x4::scale({2, 2, 2});
    // The point (1, 0, 0) goes to 2 and then 3 with this product, but to 2 and then 4 with the
    // next one.
    EXPECT_EQ(move * grow, Matrix4x4::fromRows({2, 0, 0, 1}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}));
    EXPECT_EQ(grow * move, Matrix4x4::fromRows({2, 0, 0, 2}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}));
}

TEST(Matrix4x4, InverseUndoesTheMatrix) {
    // The scales are powers of two, so their reciprocals are exact and equality holds.
    EXPECT_EQ(Matrix4x4::fromRows({2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 1}).inverse(),
              Matrix4x4::fromRows({0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {0, 0, 0, 1}));
    const Matrix4x4 twoByTwo = Matrix4x4::fromRows({1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    // 1 * 4 - 2 * 3 = -2, and dividing the swapped and negated 2x2 block by it gives the inverse
    // expected below.
    EXPECT_FLOAT_EQ(twoByTwo.determinant(), -2);
    EXPECT_TRUE(sameMatrix(twoByTwo.inverse(),
                           Matrix4x4::fromRows({-2, 1, 0, 0}, {1.5f, -0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1})));

    struct Case {
        const char* name;
        Matrix4x4 m;
    };
    // The perspective and the full matrix don't end in 0 0 0 1, so an inverse that only handles
    // poses would fail on them.
    const Case cases[] = {
        {"a pose", Matrix4x4::trs({1, -2, 3}, Quaternion::euler(10, 20, 30), {2, 0.5f, 3})},
        {"a perspective", Matrix4x4::perspective(60, 16.0f / 9.0f, 0.3f, 1000)},
        {"an orthographic box", Matrix4x4::orthographic(-8, 8, -5, 5, 0.3f, 1000)},
        {"a full matrix", Matrix4x4::fromRows({4, 7, 2, 3}, {0, 5, 0, 1}, {1, 0, 6, 2}, {3, 2, 1, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameMatrix(c.m * c.m.inverse(), Matrix4x4::identity(), 1e-4f));
        EXPECT_TRUE(sameMatrix(c.m.inverse() * c.m, Matrix4x4::identity(), 1e-4f));
    }

    // The second row is twice the first, which makes the determinant exactly 0.
    const Matrix4x4 singular = Matrix4x4::fromRows({1, 2, 3, 4}, {2, 4, 6, 8}, {0, 0, 1, 0}, {0, 0, 0, 1});
    EXPECT_EQ(singular.determinant(), 0);
    EXPECT_EQ(singular.inverse(), Matrix4x4::zero()) << "no inverse reads as zero";
    EXPECT_EQ(Matrix4x4::zero().inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, ProjectionsMapTheirVolumeToTheUnitCube) {
    // 90 degrees up and down, twice as wide, depth 1..3: worked out by hand.
    const Matrix4x4 p = Matrix4x4::perspective(90, 2, 1, 3);
    // 1 / tan(45) is 1 for y, halved for x by the aspect of 2. Depth uses (3 + 1) / (3 - 1) = 2
    // and -2 * 3 * 1 / (3 - 1) = -3. The last row copies z into w, so z = 1 gives (2 - 3) / 1 = -1
    // and z = 3 gives (6 - 3) / 3 = 1.
    EXPECT_TRUE(sameMatrix(p, Matrix4x4::fromRows({0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 2, -3}, {0, 0, 1, 0})));
    const Matrix4x4 o = Matrix4x4::orthographic(-4, 4, -2, 2, 0, 10);
    EXPECT_TRUE(sameMatrix(o, Matrix4x4::fromRows({0.25f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.2f, -1}, {0, 0, 0, 1})));

    struct Case {
        const char* name;
        const Matrix4x4& m;
        Vector3 view, cube;
    };
    // Perspective depth isn't linear: halfway, at z = 2, it is (4 - 3) / 2 = 0.5 and not 0. The
    // same divide by 2 brings x from -2 to -1.
    const Case cases[] = {
        {"perspective near centre", p, {0, 0, 1}, {0, 0, -1}},
        {"perspective far centre", p, {0, 0, 3}, {0, 0, 1}},
        {"perspective near top right", p, {2, 1, 1}, {1, 1, -1}},
        {"perspective halfway corner", p, {-4, -2, 2}, {-1, -1, 0.5f}},
        {"orthographic far bottom right", o, {4, -2, 10}, {1, -1, 1}},
        {"orthographic near top left", o, {-4, 2, 0}, {-1, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.m.transformPoint(c.view), c.cube));
    }

    // A point in the eye's plane has no place on screen; it lands far out, never divides by zero.
    const Vector3 side = p.transformPoint({1, 0, 0});
    EXPECT_GT(side.x, 1e6f);
    // This catches a real division by zero: x would be infinite and still pass the check above,
    // but 0 / 0 would make y NaN.
    EXPECT_EQ(side.y, 0);
}

TEST(Matrix4x4, ProjectionsWithoutAVolumeAreZero) {
    struct Case {
        const char* name;
        Matrix4x4 m;
    };
    // The last box is 2e-39 wide, which is not zero, yet 2 / 2e-39 is beyond the float range.
    // Testing only for equal sides would let an infinite scale through.
    const Case cases[] = {
        {"no angle", Matrix4x4::perspective(0, 1, 0.3f, 10)},
        {"a straight angle", Matrix4x4::perspective(180, 1, 0.3f, 10)},
        {"no width", Matrix4x4::perspective(60, 0, 0.3f, 10)},
        {"near at the eye", Matrix4x4::perspective(60, 1, 0, 10)},
        {"far before near", Matrix4x4::perspective(60, 1, 10, 5)},
        {"a flat box", Matrix4x4::orthographic(-1, 1, 2, 2, 0, 10)},
        {"a box without depth", Matrix4x4::orthographic(-1, 1, -1, 1, 3, 3)},
        {"a box too thin for floats", Matrix4x4::orthographic(-1e-39f, 1e-39f, -1, 1, 0, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.m, Matrix4x4::zero()) << c.name;
}

TEST(Matrix4x4, ViewsPutTheEyeAtTheOriginLookingAlongZ) {
    struct Case {
        const char* name;
        Matrix4x4 view;
        Vector3 world, seen;
    };
    // Seen z is the distance ahead of the eye, so the origin viewed from 10 away has z = 10.
    // Looking straight down needs its own up, because the view runs along the world's vertical;
    // with +z as up, (0, 0, 2) appears 2 above centre and 5 away. The pose in the last row faces
    // +x, which puts (4, 2, 3) 3 ahead.
    const Case cases[] = {
        {"behind the origin, looking forward", Matrix4x4::lookAt({0, 0, -10}, {0, 0, 0}), {1, 0, 0}, {1, 0, 10}},
        // Looking along -x, the eye's right is world +z.
        {"on +x, looking back at the origin", Matrix4x4::lookAt({10, 0, 0}, {0, 0, 0}), {0, 0, 1}, {1, 0, 10}},
        {"on +x, up stays up", Matrix4x4::lookAt({10, 0, 0}, {0, 0, 0}), {0, 1, 0}, {0, 1, 10}},
        {"looking straight down", Matrix4x4::lookAt({0, 5, 0}, {0, 0, 0}, {0, 0, 1}), {0, 0, 2}, {0, 2, 5}},
        {"from a pose", Matrix4x4::view({1, 2, 3}, Quaternion::euler(0, 90, 0)), {4, 2, 3}, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.view.transformPoint(c.world), c.seen, 1e-4f));
    }
    const Vector3 at{1, -2, 3};
    const Quaternion turn = Quaternion::euler(15, 250, 40);
    // A view is the inverse of the eye's pose. The pose uses scale one because a view has no scale
    // to undo.
    EXPECT_TRUE(sameMatrix(Matrix4x4::view(at, turn) * Matrix4x4::trs(at, turn, Vector3::one()),
                           Matrix4x4::identity(), 1e-5f));
}

} // namespace
