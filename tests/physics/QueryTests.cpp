// Ray casts and overlaps against known geometry: distances, normals, order and filters.
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Collider;
using engine::QueryFilter;
using engine::Ray;
using engine::Vector3;
using physicstest::PhysicsWorldFixture;

// Along +z from the origin: a box face at 4.5, a trigger ball face at 9, a capsule side at 13.7,
// a mesh quad at 20; a box on layer 8 off the line at x = 5.
constexpr const char* lineScene = R"({ "objects": [
    { "id": "box", "transform": { "position": [0, 0, 5] }, "components": [ { "type": "BoxCollider" } ] },
    { "id": "ball", "transform": { "position": [0, 0, 10] },
      "components": [ { "type": "SphereCollider", "fields": { "isTrigger": true, "radius": 1 } } ] },
    { "id": "pillar", "transform": { "position": [0, 0, 14] },
      "components": [ { "type": "CapsuleCollider", "fields": { "radius": 0.3, "height": 3 } } ] },
    { "id": "wall", "transform": { "position": [0, 0, 20] }, "components": [ { "type": "MeshCollider", "fields": {
        "vertices": [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]], "triangles": [0, 1, 2, 0, 2, 3] } } ] },
    { "id": "side", "layer": 8, "transform": { "position": [5, 0, 5], "scale": [2, 2, 2] },
      "components": [ { "type": "BoxCollider" } ] } ] })";

// Keeps the order of the hits, so a comparison checks the sorting too.
std::vector<std::string> names(const std::vector<engine::RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.collider->gameObject().name());
    return out;
}

TEST(Raycast, HitsComeNearestFirstWithDistancePointAndNormal) {
    PhysicsWorldFixture w;
    w.load(lineScene);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    // The ray meets the wall exactly on the edge its two triangles share, the diagonal through (0,
    // 0), and must still list it once. The default filter takes the trigger ball in.
    const auto hits = w.physics().raycastAll(ray);
    ASSERT_EQ(names(hits), (std::vector<std::string>{"box", "ball", "pillar", "wall"}));
    const float expected[] = {4.5f, 9, 13.7f, 20};
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(names(hits)[i]);
        EXPECT_NEAR(hits[i].distance, expected[i], 2e-3f);
        EXPECT_NEAR(hits[i].point.z, expected[i], 2e-3f);
        // Each normal points back at the ray's origin, the wall's too, though its corners 0, 1, 2
        // wind to (2, 0, 0) x (2, 2, 0) = (0, 0, 4).
        EXPECT_NEAR(hits[i].normal.z, -1, 1e-3f);
    }
    const auto nearest = w.physics().raycast(ray);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->collider->gameObject().name(), "box");
    EXPECT_EQ(nearest->rigidbody(), nullptr);
}

TEST(Raycast, FiltersByDistanceTriggersAndLayers) {
    PhysicsWorldFixture w;
    w.load(lineScene);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    struct Case {
        const char* name;
        float maxDistance;
        // First the mask of layers to hit, one bit for each layer, then whether triggers count.
        QueryFilter filter;
        std::vector<std::string> hit;
    };
    // The line's faces are at 4.5, 9, 13.7 and 20. A reach of 10 takes the first two, 15 takes
    // three and loses the ball with the triggers left out, and ~1u clears bit 0, the layer of
    // everything on the line.
    const Case cases[] = {
        {"a short ray stops before the box", 4.4f, {}, {}},
        {"the limit is inclusive of what it reaches", 10, {}, {"box", "ball"}},
        {"triggers left out", 15, {0xFFFFFFFFu, false}, {"box", "pillar"}},
        {"layer 0 masked out", 100, {~1u, true}, {}},
        {"a negative distance finds nothing", -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(w.physics().raycastAll(ray, c.maxDistance, c.filter)), c.hit);
    }
    EXPECT_FALSE(w.physics().raycast(Ray({0, 0, 0}, {0, 0, 0}))) << "a zero direction hits nothing";
    // Scale 2 makes this unit box reach 1 from its centre at z = 5, so its face is at 4. The mask
    // has only bit 8 set.
    const auto side = w.physics().raycast(Ray({5, 0, 0}, {0, 0, 1}), 100, {1u << 8, true});
    ASSERT_TRUE(side) << "the scaled box on layer 8";
    EXPECT_NEAR(side->distance, 4, 2e-3f);
}

TEST(Raycast, SeesMovesDisablingAndDeactivationWithoutAStep) {
    PhysicsWorldFixture w;
    w.load(lineScene);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    w.get<engine::BoxCollider>("box").setEnabled(false);
    w.object("ball").setActive(false);
    // At z = 2 the pillar's side is at 2 - 0.3 = 1.7, in front of the box at 4.5, so the order has
    // to follow the new position with no step between.
    w.object("pillar").transform().setPosition({0, 0, 2});
    EXPECT_EQ(names(w.physics().raycastAll(ray)), (std::vector<std::string>{"pillar", "wall"}));
    w.get<engine::BoxCollider>("box").setEnabled(true);
    EXPECT_EQ(names(w.physics().raycastAll(ray)), (std::vector<std::string>{"pillar", "box", "wall"}));
    // The immediate form, because no frame passes here that could carry out a deferred removal.
    engine::destroyImmediate(w.object("wall"));
    EXPECT_EQ(names(w.physics().raycastAll(ray)), (std::vector<std::string>{"pillar", "box"}));
}

TEST(Raycast, AColliderSwitchedOffInSceneDataIsNotHit) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "off", "transform": { "position": [0, 0, 2] }, "components": [ { "type": "BoxCollider", "enabled": false } ] },
        { "id": "on", "transform": { "position": [0, 0, 4] }, "components": [ { "type": "BoxCollider" } ] } ] })");
    EXPECT_EQ(names(w.physics().raycastAll(Ray({0, 0, 0}, {0, 0, 1}))), (std::vector<std::string>{"on"}));
}

TEST(Raycast, HitsTheRightColliderOfABodyWithSeveral) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [ { "id": "cart", "transform": { "position": [0, 0, 10] }, "components": [
        { "type": "Rigidbody", "fields": { "isKinematic": true } },
        { "type": "BoxCollider", "fields": { "center": [0, 0, -2] } },
        { "type": "SphereCollider", "fields": { "center": [3, 0, 0] } } ],
      "children": [ { "id": "flag", "transform": { "position": [-3, 0, 0] },
                      "components": [ { "type": "SphereCollider" } ] } ] } ] })");
    // One body carries three colliders. The box's centre is at 10 - 2 = 8, so its face is at 7.5;
    // a hit has to name the collider struck and not just the body.
    const auto box = w.physics().raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(box);
    // The cart's name would fit its sphere as well, so the type tells the two apart.
    EXPECT_TRUE(dynamic_cast<engine::BoxCollider*>(box->collider));
    EXPECT_NEAR(box->distance, 7.5f, 2e-3f);
    const auto ball = w.physics().raycast(Ray({3, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(ball);
    EXPECT_TRUE(dynamic_cast<engine::SphereCollider*>(ball->collider));
    EXPECT_EQ(ball->collider->gameObject().name(), "cart");
    const auto flag = w.physics().raycast(Ray({-3, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->collider->gameObject().name(), "flag");
    EXPECT_EQ(flag->rigidbody(), &w.get<engine::Rigidbody>("cart")) << "a child collider moves with the body above";
}

TEST(OverlapSphere, ReturnsCollidersInCreationOrderWhateverTheDistance) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "far", "transform": { "position": [1.8, 0, 0] }, "components": [ { "type": "SphereCollider" } ] },
        { "id": "near", "components": [ { "type": "BoxCollider" } ] },
        { "id": "zone", "layer": 3, "transform": { "position": [0, 1, 0] },
          "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true } } ] },
        { "id": "away", "transform": { "position": [9, 0, 0] }, "components": [ { "type": "SphereCollider" } ] } ] })");
    auto overlap = [&](QueryFilter f) {
        std::vector<std::string> out;
        // The sphere reaches 1.5: far's centre at 1.8 is outside but its ball reaches in, zone's
        // underside is at 1 - 0.5 = 0.5, and away is clear at 9. far is listed before near though
        // near holds the centre.
        for (Collider* c : w.physics().overlapSphere({0, 0, 0}, 1.5f, f)) out.push_back(c->gameObject().name());
        return out;
    };
    EXPECT_EQ(overlap({}), (std::vector<std::string>{"far", "near", "zone"}));
    EXPECT_EQ(overlap({0xFFFFFFFFu, false}), (std::vector<std::string>{"far", "near"}));
    EXPECT_EQ(overlap({1u << 3, true}), (std::vector<std::string>{"zone"}));
    EXPECT_TRUE(w.physics().overlapSphere({0, 0, 0}, -1).empty());
    EXPECT_EQ(engine::physics::overlapSphere({9, 0, 0}, 0.1f).size(), 1u) << "the current engine's world";
}

TEST(MeshCollider, BadTriangleIndicesAreSkippedWithAnError) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [ { "id": "wall", "transform": { "position": [0, 0, 5] },
        "components": [ { "type": "MeshCollider", "fields": {
            "vertices": [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]], "triangles": [0, 1, 2, 0, 2, 7, 1] } } ] } ] })");
    // Of the seven indices, 0, 1, 2 make a good triangle, 0, 2, 7 points past the four vertices,
    // and the last 1 is left without partners. This ray goes through the lower right half, the
    // next through the upper left half that was dropped.
    const auto hit = w.physics().raycast(Ray({0.5f, -0.5f, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit) << "the good triangle stays";
    EXPECT_FALSE(w.physics().raycast(Ray({-0.5f, 0.5f, 0}, {0, 0, 1}))) << "the bad one is left out";
    int errors = 0;
    for (const std::string& line : w.logTexts())
        if (line.find("wall: MeshCollider.triangles") != std::string::npos) ++errors;
    // A bad index and a leftover one still give a single line for the mesh.
    EXPECT_EQ(errors, 1);
}

} // namespace
