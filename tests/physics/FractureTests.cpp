// The fractured-object stand-in: an explosion frees the pieces and pushes them away from the blast.
#include "physics/Fracture.h"
#include "support/World.h"

#include "PhysicsScene.h"
#include "core/Transform.h"

namespace {

using physicstest::PhysicsWorldFixture;

/// A vase at (0, 1, 0) holding a near piece, a far piece, and a plain child that is no piece.
constexpr const char* vaseScene = R"({ "objects": [
  { "id": "vase", "transform": { "position": [0, 1, 0] },
    "components": [ { "type": "Rigidbody", "fields": { "isKinematic": true } }, { "type": "FracturedObject" } ],
    "children": [
      { "id": "near", "transform": { "position": [1, 0, 0] },
        "components": [ { "type": "FractureChunk" }, { "type": "BoxCollider", "fields": { "size": [0.2, 0.2, 0.2] } } ] },
      { "id": "far", "transform": { "position": [0, 0, 3] },
        "components": [ { "type": "FractureChunk" }, { "type": "BoxCollider", "fields": { "size": [0.2, 0.2, 0.2] } },
                        { "type": "Rigidbody", "fields": { "isKinematic": true, "useGravity": false } } ] },
      { "id": "lid", "transform": { "position": [0, 0.5, 0] } } ] } ] })";

struct Vase : PhysicsWorldFixture {
    Vase() {
        // With gravity off, the velocity of a freed piece comes from the blast alone. It is set
        // before load, so it holds from the first step.
        engine.service<engine::PhysicsWorld>().gravity = {0, 0, 0};
        load(vaseScene);
    }
    engine::FracturedObject& vase() { return get<engine::FracturedObject>("vase"); }
    // Null when the object has no Rigidbody; the tests use that to tell a freed piece from an
    // untouched child.
    engine::Rigidbody* body(const char* id) { return object(id).getComponent<engine::Rigidbody>(); }
};

TEST(FracturedObject, FreesEveryPieceAndPushesItAwayFromTheBlast) {
    Vase w;
    // The blast is at the vase's own centre, so near is 1 away along x and far 3 away along z,
    // giving 10 / (1 + 1) = 5 and 10 / (1 + 3) = 2.5.
    w.vase().explode({0, 1, 0}, 10);
    ASSERT_EQ(w.vase().explosions.size(), 1u);
    EXPECT_EQ(w.vase().explosions[0].point, (engine::Vector3{0, 1, 0}));
    EXPECT_EQ(w.vase().explosions[0].force, 10);
    for (const char* piece : {"near", "far"}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(w.object(piece).transform().parent(), nullptr);
        // near was loaded without a Rigidbody and far with a kinematic one, so the blast has to
        // add a body to the first and free the second.
        ASSERT_NE(w.body(piece), nullptr);
        EXPECT_FALSE(w.body(piece)->isKinematic);
    }
    EXPECT_EQ(w.object("lid").transform().parent(), &w.object("vase").transform()) << "only marked pieces fly";
    EXPECT_EQ(w.body("lid"), nullptr);
    w.step();
    const engine::Vector3 near = w.body("near")->velocity, far = w.body("far")->velocity;
    EXPECT_GT(near.x, 0);
    EXPECT_NEAR(near.z, 0, 1e-3);
    EXPECT_GT(far.z, 0);
    EXPECT_NEAR(far.x, 0, 1e-3);
    EXPECT_NEAR(near.magnitude(), 10.0f / 2, 0.2f) << "force / (1 + distance), for a 1 kg piece";
    EXPECT_NEAR(far.magnitude(), 10.0f / 4, 0.2f);
}

TEST(FracturedObject, ALaterBlastPushesTheSamePiecesAgain) {
    Vase w;
    w.vase().explode({0, 1, 0}, 10);
    w.step();
    const float first = w.body("near")->velocity.x;
    // The pieces are no longer children of the vase by now, so this blast cannot find them there.
    // near has moved about 5 * 0.02 = 0.1, so it gains roughly 10 / 2.1 = 4.8 more.
    w.vase().explode({0, 1, 0}, 10);
    w.step();
    EXPECT_GT(w.body("near")->velocity.x, first);
    EXPECT_EQ(w.vase().explosions.size(), 2u);
}

TEST(FracturedObject, APieceAtTheBlastGoesStraightUp) {
    Vase w;
    // At distance 0 there is no direction to push along, so up is the fallback, with the full 4 /
    // (1 + 0) = 4.
    w.vase().explode(w.object("near").transform().position(), 4);
    w.step();
    const engine::Vector3 v = w.body("near")->velocity;
    EXPECT_NEAR(v.y, 4, 0.2f);
    EXPECT_NEAR(v.x, 0, 1e-3);
}

TEST(FracturedObject, WithoutPiecesItRecordsTheBlastAndWarns) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [ { "id": "jar", "name": "jar", "components": [ { "type": "FracturedObject" } ] } ] })");
    w.get<engine::FracturedObject>("jar").explode({}, 1);
    EXPECT_EQ(w.get<engine::FracturedObject>("jar").explosions.size(), 1u);
    // The warning starts with the object's name, which is why the jar sets one.
    EXPECT_EQ(w.log.count("jar: FracturedObject has no FractureChunk pieces to scatter"), 1);
}

} // namespace
