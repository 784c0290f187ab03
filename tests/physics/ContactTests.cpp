// Trigger and collision contacts, step by step, against the contact rules.
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using physicstest::journal;
using physicstest::PhysicsWorldFixture;

// A trigger "zone" at the origin and a ball "mover" parked far away; both carry a probe. The
// fields are spliced in per case.
std::string zoneScene(const std::string& zoneParts, const std::string& moverParts, const std::string& moverExtra = "") {
    // The zone's box reaches 1 from the origin and the ball 0.5 from its centre, so the mover is
    // well inside at x = 0 and clear at x = 10, where its near side is at 9.5. Both parts strings
    // go after the last component and must start with a comma; moverExtra stands before
    // "components" and must end with one.
    return R"({ "objects": [
        { "id": "zone", "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2, 2, 2] } },
            { "type": "ContactProbe", "fields": { "label": "Z" } } )" + zoneParts + R"( ] },
        { "id": "mover", "transform": { "position": [10, 0, 0] }, )" + moverExtra + R"(
          "components": [ { "type": "SphereCollider", "fields": { "radius": 0.5 } },
            { "type": "ContactProbe", "fields": { "label": "M" } } )" + moverParts + R"( ] } ] })";
}

const std::string kinematic = R"(, { "type": "Rigidbody", "fields": { "isKinematic": true } })";

using Action = std::function<void(PhysicsWorldFixture&)>;
Action moveIn = [](PhysicsWorldFixture& w) { w.object("mover").transform().setPosition({0, 0, 0}); };
Action moveOut = [](PhysicsWorldFixture& w) { w.object("mover").transform().setPosition({10, 0, 0}); };
Action nothing = [](PhysicsWorldFixture&) {};
Action colliderOff = [](PhysicsWorldFixture& w) { w.get<engine::SphereCollider>("mover").setEnabled(false); };
Action colliderOn = [](PhysicsWorldFixture& w) { w.get<engine::SphereCollider>("mover").setEnabled(true); };
Action objectOff = [](PhysicsWorldFixture& w) { w.object("mover").setActive(false); };
Action objectOn = [](PhysicsWorldFixture& w) { w.object("mover").setActive(true); };
Action destroyMover = [](PhysicsWorldFixture& w) { engine::destroy(w.object("mover")); };
// Turns off the probes but leaves both colliders on, so the pair itself can still touch.
Action probesOff = [](PhysicsWorldFixture& w) {
    for (GameObject* g : {&w.object("zone"), &w.object("mover")}) g->getComponent<physicstest::ContactProbe>()->setEnabled(false);
};

struct Step {
    Action before;
    std::vector<std::string> calls;  // the journal of the one physics step after `before`
};

struct Case {
    const char* name;
    std::string scene;
    std::vector<Step> steps;
};

// The expected order matters as well as the content: vectors compare element by element, and the
// zone's line comes first in each of these pairs.
const std::vector<std::string> enterBoth = {"Z enter mover", "M enter zone"};
const std::vector<std::string> stayBoth = {"Z stay mover", "M stay zone"};
const std::vector<std::string> exitBoth = {"Z exit mover", "M exit zone"};

// Runs one case in a world of its own. setup comes before load, so world settings are in place
// before the scene's first collider exists; an empty setup is skipped because calling an empty
// std::function throws.
void runCase(const Case& c, const std::function<void(PhysicsWorldFixture&)>& setup = {}) {
    SCOPED_TRACE(c.name);
    PhysicsWorldFixture w;
    if (setup) setup(w);
    w.load(c.scene);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        journal().clear();
        c.steps[i].before(w);
        w.step();
        EXPECT_EQ(journal(), c.steps[i].calls);
    }
}

TEST(TriggerContacts, FollowTheRulesStepByStep) {
    // Switching off and on between two steps must give an enter where plain overlap gives a stay,
    // so comparing the overlaps of two steps is not enough; switching off has to drop the contact.
    // Two colliders on the mover make two pairs, hence four lines. The aura has no probe, so its
    // contact shows only as the zone's line, and M gets no second call for its child.
    const Case cases[] = {
        {"enter in the step the overlap begins, stay while it lasts, exit when it ends",
         zoneScene("", kinematic),
         {{moveIn, enterBoth}, {nothing, stayBoth}, {nothing, stayBoth}, {moveOut, exitBoth}, {nothing, {}}}},
        {"no rigid body on either side: no contact", zoneScene("", ""), {{moveIn, {}}, {nothing, {}}, {moveOut, {}}}},
        {"the body may be on the trigger's side", zoneScene(kinematic, ""), {{moveIn, enterBoth}, {moveOut, exitBoth}}},
        {"a dynamic body counts", zoneScene("", R"(, { "type": "Rigidbody", "fields": { "useGravity": false } })"),
         {{moveIn, enterBoth}, {nothing, stayBoth}}},
        {"disabling the collider ends the contact without an exit; on again while inside enters next step",
         zoneScene("", kinematic),
         {{moveIn, enterBoth}, {colliderOff, {}}, {nothing, {}}, {colliderOn, enterBoth}, {nothing, stayBoth}}},
        {"off and on again between two steps enters anew", zoneScene("", kinematic),
         {{moveIn, enterBoth}, {[](PhysicsWorldFixture& w) { colliderOff(w); colliderOn(w); }, enterBoth}}},
        {"deactivated and activated again between two steps enters anew", zoneScene("", kinematic),
         {{moveIn, enterBoth}, {[](PhysicsWorldFixture& w) { objectOff(w); objectOn(w); }, enterBoth}, {nothing, stayBoth}}},
        {"deactivating the object ends the contact without an exit", zoneScene("", kinematic),
         {{moveIn, enterBoth}, {objectOff, {}}, {objectOn, enterBoth}}},
        {"destroying the object ends the contact without an exit", zoneScene("", kinematic),
         {{moveIn, enterBoth}, {destroyMover, {}}, {nothing, {}}}},
        {"disabled behaviours still get the calls", zoneScene("", kinematic),
         {{[](PhysicsWorldFixture& w) { probesOff(w); moveIn(w); }, enterBoth}, {moveOut, exitBoth}}},
        {"two colliders entering make two contacts",
         zoneScene("", kinematic + R"(, { "type": "BoxCollider", "fields": { "size": [0.5, 0.5, 0.5] } })"),
         {{moveIn, {"Z enter mover", "M enter zone", "Z enter mover", "M enter zone"}},
          {moveOut, {"Z exit mover", "M exit zone", "Z exit mover", "M exit zone"}}}},
        {"a moving body's child trigger", zoneScene("", kinematic, R"("children": [ { "id": "aura",
            "components": [ { "type": "SphereCollider", "fields": { "isTrigger": true, "radius": 0.2 } } ] } ],)"),
         {{moveIn, {"Z enter mover", "M enter zone", "Z enter aura"}}, {moveOut, {"Z exit mover", "M exit zone", "Z exit aura"}}}},
    };
    for (const Case& c : cases) runCase(c);
}

TEST(TriggerContacts, TheLayerMatrixKeepsLayersApart) {
    const std::string scene = zoneScene("", kinematic, R"("layer": 9,)");
    runCase({"layer 9 does not meet layer 0", scene, {{moveIn, {}}, {nothing, {}}}}, [](PhysicsWorldFixture& w) {
        // Bit b of rows[a] says whether layers a and b meet. Both halves are cleared to keep the
        // matrix symmetric: without bit 9 row 0 is 0xFFFFFDFF, and without bit 0 row 9 is
        // 0xFFFFFFFE.
        std::array<uint32_t, 32> rows;
        rows.fill(0xFFFFFFFFu);
        rows[0] &= ~(1u << 9);
        rows[9] &= ~1u;
        w.physics().setLayerMatrix(rows);
    });
    // The same scene with the matrix left alone shows that the silence above comes from the
    // matrix.
    runCase({"every layer meets by default", scene, {{moveIn, enterBoth}}});
}

// Switches the other collider off from inside the contact call, while the mover's side of the same
// contact is still waiting for its turn.
struct SwitchOther final : engine::Behaviour {
    void onTriggerEnter(engine::Collider& other) override { other.setEnabled(false); }
};

TEST(TriggerContacts, AContactCallMaySwitchOffTheOtherSide) {
    PhysicsWorldFixture w;
    w.load(zoneScene("", kinematic));
    w.object("zone").addComponent<SwitchOther>();
    moveIn(w);
    w.step();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Z enter mover"})) << "the mover's collider went off before its own call";
    journal().clear();
    w.step(2);
    EXPECT_TRUE(journal().empty()) << "and its contact ended without an exit";
}

TEST(CollisionContacts, ABallLandingOnTheFloorHitsOnceAndPartsWhenLifted) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "floor", "transform": { "position": [0, -0.5, 0] }, "components": [
            { "type": "BoxCollider", "fields": { "size": [10, 1, 10] } }, { "type": "ContactProbe", "fields": { "label": "F" } } ] },
        { "id": "ball", "transform": { "position": [0, 1, 0] }, "components": [
            { "type": "SphereCollider" }, { "type": "Rigidbody" }, { "type": "ContactProbe", "fields": { "label": "B" } } ] } ] })");
    // The floor's top is at y = 0, from its centre at -0.5 and half of its height of 1. At 50
    // steps a second, 60 steps are 1.2 s, time for the ball to land and settle.
    w.step(60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"F hit ball", "B hit floor"})) << "resting keeps one contact";
    journal().clear();
    w.object("ball").transform().setPosition({0, 5, 0});
    w.step();
    EXPECT_EQ(journal(), (std::vector<std::string>{"F part ball", "B part floor"}));
}

TEST(CollisionContacts, TheCallCarriesTheOtherSideAndTheNormal) {
    // Copies of what a call carried, so the checks below do not depend on the Collision lasting
    // beyond the call.
    struct Seen {
        std::string other;
        engine::Vector3 normal;
        engine::Vector3 relative;
        bool body = false;
    };
    // Static because a local class cannot use its function's automatic variables. It outlives the
    // test, so it is cleared first in case the test runs again in the same process.
    static std::vector<Seen> seen;
    seen.clear();
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "floor", "transform": { "position": [0, -0.5, 0] }, "components": [
            { "type": "BoxCollider", "fields": { "size": [10, 1, 10] } } ] },
        { "id": "ball", "transform": { "position": [0, 1, 0] }, "components": [
            { "type": "SphereCollider" }, { "type": "Rigidbody" } ] } ] })");
    struct Watcher final : engine::Behaviour {
        void onCollisionEnter(engine::Collision& c) override {
            seen.push_back({c.gameObject().name(), c.normal, c.relativeVelocity, c.rigidbody != nullptr});
        }
    };
    // Not loaded from data: hooks of a local class come from its type data all the same.
    w.object("ball").addComponent<Watcher>();
    w.object("floor").addComponent<Watcher>();
    w.step(40);
    ASSERT_EQ(seen.size(), 2u);
    // The first entry is the floor's, although the ball got its watcher first.
    EXPECT_EQ(seen[0].other, "ball");
    EXPECT_TRUE(seen[0].body);
    EXPECT_NEAR(seen[0].normal.y, -1, 1e-3f) << "the floor is pushed down by the ball";
    // The relative velocity is the other side's minus one's own. With the ball falling at 3, the
    // floor sees -3 - 0 = -3 and the ball sees 0 - (-3) = 3; the normals flip sign in the same
    // way.
    EXPECT_LT(seen[0].relative.y, -1) << "the ball comes down on the floor";
    EXPECT_EQ(seen[1].other, "floor");
    // The floor has no Rigidbody, so the ball's call carries a null one.
    EXPECT_FALSE(seen[1].body);
    EXPECT_NEAR(seen[1].normal.y, 1, 1e-3f);
    EXPECT_GT(seen[1].relative.y, 1);
}

} // namespace

namespace {

TEST(CollisionContacts, AKinematicBodyCountsAgainstAStaticCollider) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "wall", "components": [ { "type": "BoxCollider" }, { "type": "ContactProbe", "fields": { "label": "W" } } ] },
        { "id": "door", "transform": { "position": [5, 0, 0] }, "components": [ { "type": "BoxCollider" },
            { "type": "Rigidbody", "fields": { "isKinematic": true } }, { "type": "ContactProbe", "fields": { "label": "D" } } ] } ] })");
    w.step();
    EXPECT_TRUE(journal().empty());
    // Both are unit boxes: the wall spans -0.5 to 0.5 and the door at 0.8 spans 0.3 to 1.3, so
    // they overlap by 0.2.
    w.object("door").transform().setPosition({0.8f, 0, 0});
    w.step();
    EXPECT_EQ(journal(), (std::vector<std::string>{"W hit door", "D hit wall"}));
    journal().clear();
    w.step(3);
    EXPECT_TRUE(journal().empty()) << "collisions have no stay call";
    w.object("door").transform().setPosition({5, 0, 0});
    w.step();
    EXPECT_EQ(journal(), (std::vector<std::string>{"W part door", "D part wall"}));
}

TEST(TriggerContacts, TheContentsLayerMatrixReachesTheWorld) {
    qmr::test::TempFolder folder;
    // An ofstream does not create folders, so scenes must exist before the stage file is written.
    std::filesystem::create_directories(folder.path / "scenes");
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete before installContent reads them.
    std::ofstream(folder.path / "project.json") << R"({ "scenes": ["Stage"], "layers": { "9": "Ghost" },
        "layerMatrix": { "Ghost": [ "Ghost" ] } })";
    std::ofstream(folder.path / "scenes" / "Stage.json") << R"({ "objects": [] })";
    PhysicsWorldFixture w;
    ASSERT_TRUE(w.installContent(folder.path));
    // Ghost lists only itself, so layer 9 loses layer 0, while layers that the matrix does not
    // name, such as 0 and 3, go on meeting.
    EXPECT_FALSE(w.physics().layersMeet(9, 0));
    EXPECT_TRUE(w.physics().layersMeet(9, 9));
    EXPECT_TRUE(w.physics().layersMeet(0, 3));
    w.load(zoneScene("", kinematic, R"("layer": 9,)"));
    moveIn(w);
    w.step();
    EXPECT_TRUE(journal().empty());
}

} // namespace
