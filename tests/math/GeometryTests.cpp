/*
 * Checks rays, planes and axis-aligned boxes, first alone and then against one another. A ray
 * keeps a unit direction, so the distances that plane and box queries return can go straight into
 * getPoint. Queries that may miss return an optional, and the tests compare presence before value.
 * Degenerate input, such as a zero direction or three points on one line, must give a defined
 * result.
 */
#include "Expect.h"

#include "math/Bounds.h"
#include "math/Plane.h"
#include "math/Ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using engine::Bounds;
using engine::Plane;
using engine::Ray;
using engine::Vector3;
using engine::testing_support::near;

TEST(Ray, KeepsAUnitDirection) {
    // The given direction has length 5, so it is stored as (0, 0.6, 0.8). getPoint(5) then moves 5
    // units and reaches (1, 3, 4), not five times the given vector.
    const Ray r({1, 0, 0}, {0, 3, 4});
    EXPECT_TRUE(near(r.direction(), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(near(r.getPoint(5), {1, 3, 4}));
    EXPECT_TRUE(near(r.getPoint(-5), {1, -3, -4}));
    Ray s;
    EXPECT_EQ(s.direction(), Vector3::forward());
    s.setDirection({0, 0, -7});
    EXPECT_EQ(s.direction(), Vector3::back());
    // A zero vector cannot be normalized and stays zero, so any distance gives the origin back.
    const Ray still({2, 2, 2}, Vector3::zero());
    EXPECT_EQ(still.direction(), Vector3::zero());
    EXPECT_EQ(still.getPoint(10), Vector3(2, 2, 2));
}

TEST(Plane, BuiltFromPointsNormalsAndDistances) {
    struct Case {
        const char* name;
        Plane plane;
        Vector3 normal;
        float distance;
    };
    // The distance satisfies dot(normal, point) + distance = 0 for points on the plane. A plane
    // facing up through y = 2 therefore has distance -2, and the slanted one has -sqrt(2), since
    // its unit normal dotted with (1, 1, 0) is sqrt(2). A distance passed in directly is kept as
    // it is while the normal is scaled to length 1. Without a usable normal both become zero.
    const Case cases[] = {
        {"normal and distance, normal scaled", Plane({0, 2, 0}, 4.0f), {0, 1, 0}, 4},
        {"normal and point", Plane(Vector3{0, 1, 0}, Vector3{5, 2, -1}), {0, 1, 0}, -2},
        {"slanted normal and point", Plane(Vector3{1, 1, 0}, Vector3{1, 1, 0}), Vector3(1, 1, 0).normalized(),
         -std::sqrt(2.0f)},
        // cross(right, up) is forward in our axes: a, b, c run clockwise seen from +z.
        {"three points in the xy plane", Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, 1}, 0},
        {"three points at height 1", Plane({0, 1, 0}, {0, 1, 1}, {1, 1, 0}), {0, 1, 0}, -1},
        {"three points on one line", Plane({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), {0, 0, 0}, 0},
        {"a zero normal", Plane(Vector3::zero(), 3.0f), {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(near(c.plane.normal(), c.normal));
        EXPECT_NEAR(c.plane.distance(), c.distance, 1e-5f);
    }
}

TEST(Plane, SidesDistancesAndNearestPoints) {
    // Distances are signed: y = 4 lies 3 in front and y = -1 lies 2 behind.
    const Plane floor(Vector3{0, 1, 0}, Vector3{0, 1, 0});  // y = 1, facing up
    EXPECT_FLOAT_EQ(floor.getDistanceToPoint({3, 4, 5}), 3);
    EXPECT_FLOAT_EQ(floor.getDistanceToPoint({0, -1, 0}), -2);
    EXPECT_TRUE(floor.getSide({0, 2, 0}));
    EXPECT_FALSE(floor.getSide({0, 0, 0}));
    EXPECT_FALSE(floor.getSide({7, 1, 7})) << "on the plane is not in front";
    EXPECT_TRUE(floor.sameSide({0, 5, 0}, {9, 1.5f, -9}));
    EXPECT_FALSE(floor.sameSide({0, 5, 0}, {0, -5, 0}));
    EXPECT_TRUE(near(floor.closestPointOnPlane({3, 4, 5}), {3, 1, 5}));
    // Starts below the plane, so the negative distance has to move the point up, not further down.
    EXPECT_TRUE(near(floor.closestPointOnPlane({3, -4, 5}), {3, 1, 5}));

    // Normal and distance both change sign, so the plane stays at y = 1 and only its front
    // changes. For y = 4 that gives -4 + 1 = -3.
    const Plane under = floor.flipped();
    EXPECT_EQ(under.normal(), Vector3::down());
    EXPECT_FLOAT_EQ(under.getDistanceToPoint({3, 4, 5}), -3);
    EXPECT_FLOAT_EQ(under.getDistanceToPoint({0, 1, 0}), 0) << "the same points";

    // With a zero normal the distance is 0 for any point, so neither side counts as the front.
    const Plane none({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_FALSE(none.getSide({5, 5, 5}));
    EXPECT_FALSE(none.getSide({-5, -5, -5}));
}

TEST(Plane, RaycastGivesTheDistanceAlongTheRay) {
    const Plane ground(Vector3::up(), 0.0f);
    struct Case {
        const char* name;
        Ray ray;
        std::optional<float> hit;
    };
    // The slanting ray falls 0.6 per unit, so from height 3 it meets the ground after 3 / 0.6 = 5.
    // A hit from below counts as well. A ray that starts on the plane meets it at 0, even when it
    // runs along the plane and its direction alone would give no crossing.
    const Case cases[] = {
        {"straight down", Ray({0, 5, 0}, {0, -1, 0}), 5.0f},
        {"slanting down", Ray({0, 3, 0}, {0, -3, 4}), 5.0f},
        {"up from below", Ray({1, -2, 1}, {0, 1, 0}), 2.0f},
        {"away from the plane", Ray({0, 5, 0}, {0, 1, 0}), std::nullopt},
        {"parallel above", Ray({0, 5, 0}, {1, 0, 0}), std::nullopt},
        {"starting on the plane", Ray({4, 0, 4}, {0, 1, 0}), 0.0f},
        {"along the plane", Ray({4, 0, 4}, {1, 0, 0}), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<float> hit = ground.raycast(c.ray);
        // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
        // below.
        ASSERT_EQ(hit.has_value(), c.hit.has_value());
        if (hit) {
            EXPECT_NEAR(*hit, *c.hit, 1e-5f);
        }
    }
    // Feeds the distance back into the ray: 5 units along (0, -0.6, 0.8) from (0, 3, 0) end at (0,
    // 0, 4).
    EXPECT_TRUE(near(Ray({0, 3, 0}, {0, -3, 4}).getPoint(*ground.raycast(Ray({0, 3, 0}, {0, -3, 4}))), {0, 0, 4}));
    const Plane none({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_FALSE(none.raycast(Ray({0, 0, 0}, {0, 1, 0}))) << "a degenerate plane is never met";
}

TEST(Bounds, CentreExtentsAndCorners) {
    // The second argument is the full size, so the extents are half of it and the corners lie at
    // centre minus and plus the extents.
    const Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents(), Vector3(1, 2, 3));
    EXPECT_EQ(b.size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 4, 6));
    EXPECT_EQ(Bounds({0, 0, 0}, {-2, 4, -6}).extents(), Vector3(1, 2, 3)) << "negative sizes count by magnitude";

    Bounds s;
    // The corners are given mixed up: x and z have the larger value first, y the smaller. They are
    // sorted axis by axis, so min stays at or below max.
    s.setMinMax({4, -1, 2}, {0, 1, -2});
    EXPECT_EQ(s.min(), Vector3(0, -1, -2));
    EXPECT_EQ(s.max(), Vector3(4, 1, 2));
    EXPECT_EQ(s.center(), Vector3(2, 0, 0));

    Bounds grown({0, 0, 0}, {2, 2, 2});
    // Only the max x moves, from 1 to 3. The opposite face stays at -1, so the centre shifts to 1.
    grown.encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(grown.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(grown.max(), Vector3(3, 1, 1));
    EXPECT_EQ(grown.center(), Vector3(1, 0, 0));
    grown.encapsulate(Vector3{0, 0, 0});
    EXPECT_EQ(grown.max(), Vector3(3, 1, 1)) << "a point inside changes nothing";
    // The added box spans y from 4.5 to 5.5 and lies inside on x and z, so only the top rises.
    grown.encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(grown.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(grown.max(), Vector3(3, 5.5f, 1));
}

TEST(Bounds, ContainsAndIntersectsCountTheFaces) {
    const Bounds box({0, 0, 0}, {2, 2, 2});
    struct PointCase {
        const char* name;
        Vector3 p;
        bool inside;
    };
    // The box reaches from -1 to 1 on each axis. The faces belong to it, so 1 is inside and 1.001
    // is not.
    const PointCase points[] = {
        {"centre", {0, 0, 0}, true},       {"on a face", {1, 0, 0}, true},
        {"on a corner", {-1, -1, -1}, true}, {"just out", {0, 1.001f, 0}, false},
        {"out on z", {0, 0, -3}, false},
    };
    for (const PointCase& c : points) EXPECT_EQ(box.contains(c.p), c.inside) << c.name;

    struct BoxCase {
        const char* name;
        Bounds other;
        bool meets;
    };
    // Boxes meet only if they overlap on all three axes. The touching one spans x from 1 to 3 and
    // shares the face at 1; the one at 2.5 starts at 1.5 and leaves a gap. The z case overlaps
    // fully on x and y and must still be apart.
    const BoxCase boxes[] = {
        {"overlapping", Bounds({1.5f, 0, 0}, {2, 2, 2}), true},
        {"inside", Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        {"touching faces", Bounds({2, 0, 0}, {2, 2, 2}), true},
        {"apart on x", Bounds({2.5f, 0, 0}, {2, 2, 2}), false},
        {"apart on z only", Bounds({0, 0, -4}, {2, 2, 2}), false},
    };
    for (const BoxCase& c : boxes) {
        EXPECT_EQ(box.intersects(c.other), c.meets) << c.name;
        // The answer must not depend on which box is asked.
        EXPECT_EQ(c.other.intersects(box), c.meets) << c.name << " (the other way)";
    }
}

TEST(Bounds, IntersectRayGivesTheEntryDistance) {
    const Bounds box({0, 0, 0}, {2, 2, 2});
    struct Case {
        const char* name;
        Ray ray;
        std::optional<float> hit;
    };
    // The entry is where the ray has crossed into the last of the three slabs. Head on, that is
    // from -5 to the face at -1, so 4. The diagonal ray moves 4 on both x and y, which is 4 *
    // sqrt(2) along its unit direction. Starting inside gives 0, not the distance to the exit. A
    // ray parallel to a slab hits only if its origin lies within that slab, faces included: y = 1
    // hits, y = 2 misses.
    const Case cases[] = {
        {"head on", Ray({-5, 0, 0}, {1, 0, 0}), 4.0f},
        {"from inside", Ray({0, 0.5f, 0}, {0, 0, 1}), 0.0f},
        {"diagonal through a corner region", Ray({-5, -5, 0}, {1, 1, 0}), 4 * std::sqrt(2.0f)},
        {"grazing the top face", Ray({-5, 1, 0}, {1, 0, 0}), 4.0f},
        {"passing above", Ray({-5, 2, 0}, {1, 0, 0}), std::nullopt},
        {"box behind the origin", Ray({5, 0, 0}, {1, 0, 0}), std::nullopt},
        {"parallel outside a slab", Ray({0, 5, 0}, {1, 0, 0}), std::nullopt},
        {"down from above", Ray({0.5f, 10, -0.5f}, {0, -1, 0}), 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<float> hit = box.intersectRay(c.ray);
        ASSERT_EQ(hit.has_value(), c.hit.has_value());
        if (hit) {
            EXPECT_NEAR(*hit, *c.hit, 1e-5f);
        }
    }
}

} // namespace
