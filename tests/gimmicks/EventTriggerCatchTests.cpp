// The catching, breaking and gate child triggers.
#include "support/GimmickKinds.h"
#include "support/World.h"
#include "gimmicks/GimmickScene.h"

#include "core/Transform.h"
#include "gimmicks/EventTriggerCatch.h"
#include "physics/Collider.h"
#include "physics/Fracture.h"
#include "physics/Rigidbody.h"
#include "player/PlayerCtrl.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace qmr::test {
namespace {

using Calls = std::vector<std::string>;

using namespace gimmick;

/// Fractured shards with one piece, inactive until broken, held under `holder`.
Json shards(const std::string& id) {
    // For "urn" this gives an object urn with one child urnBit, half a unit above it. The shards
    // start inactive, so a test can read activeSelf() as "has been broken".
    return obj(id, {comp("FracturedObject")}, {{"active", false}, {"children", {obj(id + "Bit", {comp("FractureChunk")}, at(0, 0.5f, 0))}}});
}

// ---- the gate ----

struct Gate {
    World world;
    // The gate's own fields come in as JSON text, so each test states just what differs. "action"
    // is set here on top of them and points at the passed object, whose recorded calls count the
    // passes. The hero is kinematic, so it moves by being placed, and has drag 3 so that a later
    // drag of 0 can be told from the loaded value.
    explicit Gate(const std::string& gateJson) {
        Json gateFields = Json::parse(gateJson);
        world.engine.time().setTargetFrameRate(50);
        gateFields["action"] = ref("passed");
        world.load(scene({obj("gate", {comp("BoxCollider", {{"isTrigger", true}}), comp("EventTriggerGate", gateFields)}),
                          obj("passed", {comp("TestAction")}),
                          obj("hero",
                              {comp("Rigidbody", {{"isKinematic", true}, {"drag", 3}}), comp("BoxCollider", {{"size", {0.5, 0.5, 0.5}}}),
                               comp("PlayerCtrl")},
                              {{"tag", "PLAYER"}, {"transform", {{"position", {-5, 0, 0}}}}})}));
        // One step is taken with the hero still at x = -5, so each test starts from a gate that
        // has had its first frame with nobody in it.
        world.step();
    }
    EventTriggerGate& gate() { return world.get<EventTriggerGate>("gate"); }
    // Places the hero on the gate, then beyond it at x = 5. The steps after each move let physics
    // see first the overlap and then its end; without the first pair the hero would jump across
    // and never count as having been inside. A second call works too, as it starts again by going
    // back to x = 0.
    void walkThrough() {
        world.object("hero").transform().setPosition({0, 0, 0});
        world.step(2);
        world.object("hero").transform().setPosition({5, 0, 0});
        world.step(2);
    }
};

// The first pass shuts the door and switches the collider off. resetTrigger() brings back isDoor
// but not the collider, so the second walk raises no trigger event and the list still holds the
// single "action" of the first.
TEST(GateTrigger, PassesThePlayerOnceEvenAfterAReset) {
    Gate g(R"({ "setDoorIs": true })");
    EXPECT_TRUE(g.gate().isDoor) << "opened before its first frame";
    g.walkThrough();
    EXPECT_EQ(g.world.get<TestAction>("passed").calls, Calls{"action"});
    EXPECT_FALSE(g.gate().isDoor);
    EXPECT_FALSE(g.world.object("gate").getComponent<engine::Collider>()->enabled());
    g.gate().resetTrigger();
    EXPECT_TRUE(g.gate().isDoor);
    g.walkThrough();
    EXPECT_EQ(g.world.get<TestAction>("passed").calls, Calls{"action"}) << "its collider stays off";
}

// The gate hands out its player only when asked with its own transform, and only after someone has
// passed. Another object's transform gets null from both getters.
TEST(GateTrigger, AnswersWhoPassedOnlyToItself) {
    Gate g(R"({ "setDoorIs": true, "stage": "playerDragReset" })");
    engine::Transform* own = &g.world.object("gate").transform();
    engine::Transform* other = &g.world.object("passed").transform();
    EXPECT_EQ(g.gate().getPlayerTrans(own), nullptr) << "nobody passed yet";
    g.walkThrough();
    EXPECT_EQ(g.world.log.count("플레이어 애니메이션 재생"), 1);
    EXPECT_EQ(g.gate().getPlayerTrans(own), &g.world.object("hero").transform());
    EXPECT_EQ(g.gate().getPlayerCtrl(own), &g.world.get<PlayerCtrl>("hero"));
    EXPECT_EQ(g.gate().getPlayerTrans(other), nullptr);
    EXPECT_EQ(g.gate().getPlayerCtrl(other), nullptr);
    // Both refused getters and the early question with the gate's own transform have run by now,
    // and the line is expected once in total, so just one of these calls writes it.
    EXPECT_EQ(g.world.log.count("해당 이벤트 기믹에서 요청한것이 아님"), 1);
    // Calls the method by its text name, the same name the stage field holds. True means the name
    // was known, and the drag of 0 afterwards cannot be the loaded value, which was 3.
    EXPECT_TRUE(g.world.object("gate").getComponent<EventTriggerGate>()->callByName("playerDragReset"));
    EXPECT_EQ(g.world.get<engine::Rigidbody>("hero").drag, 0);
}

// Each round breaks one condition and keeps the other: a shut gate with the tagged player, then an
// open gate with a leaver that has lost the tag. Neither may run the action or use up the gate, so
// its collider has to stay enabled.
TEST(GateTrigger, AShutGateAndOtherLeaversDoNothing) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open gate, untagged leaver" : "shut gate, the player");
        Gate g(Json{{"setDoorIs", open}}.dump());
        if (open) g.world.object("hero").setTag("Untagged");
        g.walkThrough();
        EXPECT_EQ(g.world.get<TestAction>("passed").calls, Calls{});
        EXPECT_TRUE(g.world.object("gate").getComponent<engine::Collider>()->enabled());
    }
}

// ---- breaking triggers ----

struct Breaker {
    World world;
    // Takes the row by value because it adds a turn of 90 degrees about y before use. The row
    // becomes the single entry of the target list, hence target[0] in the expected log. Breaker at
    // (10, 0, 0) and box at (9, 0, 1) stand apart on purpose: a result placed at one cannot be
    // mistaken for the other. "other" shares the box's tag, so only the row's target tells the two
    // apart.
    explicit Breaker(Json row) {
        row["changeAngle"] = {0, 90, 0};
        world.load(scene({obj("breaker", {comp("BoxCollider", {{"isTrigger", true}}),
                                          comp("EventTriggerTrigger", {{"target", {row}}, {"action", ref("after")}})},
                              at(10, 0, 0)),
                          obj("after", {comp("TestAction")}),
                          obj("box", {comp("BoxCollider")}, {{"tag", "MOVEGIMMICK"}, {"transform", {{"position", {9, 0, 1}}}},
                                                              {"children", {obj("eye", {}, {{"active", false}})}}}),
                          obj("other", {comp("BoxCollider")}, {{"tag", "MOVEGIMMICK"}}),
                          obj("vase", {}, {{"children", {shards("urn")}}})}));
    }
    // Hands the collider straight to the trigger's handler, so no physics step is needed and
    // positions are exactly those of the scene.
    void enter(const std::string& id) {
        world.get<EventTriggerTrigger>("breaker").onTriggerEnter(*world.object(id).getComponent<engine::Collider>());
    }
    engine::FracturedObject& urn() { return *world.object("urn").getComponent<engine::FracturedObject>(); }
};

// Whatever the row says, a tagged entrant is logged once and the action runs once. Matching the
// row's target decides whether the box is taken, and the fractured object decides separately
// whether anything breaks.
TEST(BreakingTrigger, BreaksTheRowsNamingTheBoxAndAlwaysRunsItsAction) {
    struct Row {
        const char* name;
        Json row;
        const char* entrant;
        // boxGone is kept apart from breaks because the third row takes the box although nothing
        // can break. unsetLogged is true for that row alone.
        bool breaks, boxGone, unsetLogged;
    };
    const Row rows[] = {
        {"the named box breaks its target and frees the eye",
         {{"target", ref("box")}, {"eyeItem", ref("eye")}, {"fracture", ref("urn")}, {"changePos", {0, 2, 0}}}, "box", true, true, false},
        {"another box breaks nothing", {{"target", ref("box")}, {"fracture", ref("urn")}}, "other", false, false, false},
        {"a row without its fractured object still takes the box",
         {{"target", ref("box")}, {"eyeItem", ref("eye")}}, "box", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Breaker b(row.row);
        b.enter(row.entrant);
        EXPECT_EQ(b.world.get<TestAction>("after").calls, Calls{"action"});
        EXPECT_EQ(b.world.log.count("무브기믹이 들어왔습니다."), 1);
        EXPECT_EQ(b.urn().explosions.size(), row.breaks ? 1u : 0u);
        EXPECT_EQ(b.world.object("urn").activeSelf(), row.breaks);
        EXPECT_EQ(b.world.object("box").activeSelf(), !row.boxGone);
        EXPECT_EQ(b.world.log.count("breaker: EventTriggerTrigger.target[0].fracture is not set; nothing breaks"),
                  row.unsetLogged ? 1 : 0);
        if (row.breaks) {
            // The blast is centred on the box that came in, (9, 0, 1), not on the trigger at (10,
            // 0, 0).
            EXPECT_EQ(b.urn().explosions[0].point, (engine::Vector3{9, 0, 1}));
            EXPECT_EQ(b.urn().explosions[0].force, 10);
            EXPECT_EQ(b.world.object("urn").transform().parent(), nullptr) << "broken free of its holder";
        }
        // The eye began as an inactive child of the box. It has to be switched on and detached,
        // since its holder is switched off in the same call.
        if (row.boxGone) {
            engine::Transform& eye = b.world.object("eye").transform();
            EXPECT_TRUE(eye.gameObject().activeSelf());
            EXPECT_EQ(eye.parent(), nullptr);
            EXPECT_NEAR(eye.eulerAngles().y, 90, 1e-3);
            // With changePos the eye lands at the trigger's place plus the offset: (10, 0, 0) +
            // (0, 2, 0) = (10, 2, 0). The row that leaves out the fractured object also leaves out
            // changePos, so unsetLogged can pick the other case, where the eye stays at the box's
            // (9, 0, 1).
            const engine::Vector3 expected = row.unsetLogged ? engine::Vector3{9, 0, 1} : engine::Vector3{10, 2, 0};
            EXPECT_NEAR((eye.position() - expected).magnitude(), 0, 1e-4) << "a zero offset keeps its place";
        }
    }
}

// The striker must be the object named in target. If it is, it is switched off even when target2
// is unset and nothing can break; if target is unset, no striker matches and nothing happens.
TEST(CollisionTrigger, BreaksTargetTwoWhenItsTargetStrikes) {
    struct Row {
        const char* name;
        Json fields;
        const char* striker;
        bool breaks, strikerGone;
        // Null means that the row makes no claim about the log.
        const char* logged;
    };
    const Row rows[] = {
        {"its target strikes", {{"target", ref("ball")}, {"target2", ref("urn")}}, "ball", true, true, "타겟 떨어짐urn"},
        {"something else strikes", {{"target", ref("ball")}, {"target2", ref("urn")}}, "rock", false, false, nullptr},
        {"target2 unset: logged, the target still goes", {{"target", ref("ball")}}, "ball", false, true,
         "wall: EventTriggerCollision.target2 is not set; nothing breaks"},
        {"target unset: nothing strikes it", {{"target2", ref("urn")}}, "ball", false, false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        world.load(scene({obj("wall", {comp("BoxCollider"), comp("EventTriggerCollision", row.fields)}),
                          obj("ball", {comp("SphereCollider")}, at(0, 3, 0)), obj("rock", {comp("SphereCollider")}),
                          obj("vase", {}, {{"children", {shards("urn")}}})}));
        // Only the collider is filled in. The blast point expected below, (0, 3, 0), is where the
        // ball stands in the scene, so it has to come from the striker and not from contact data.
        engine::Collision hit;
        hit.collider = world.object(row.striker).getComponent<engine::Collider>();
        world.get<EventTriggerCollision>("wall").onCollisionEnter(hit);
        auto& blasts = world.object("urn").getComponent<engine::FracturedObject>()->explosions;
        // An assertion rather than an expectation, because blasts[0] is read below. If it fails,
        // the whole test ends and the later rows do not run.
        ASSERT_EQ(blasts.size(), row.breaks ? 1u : 0u);
        EXPECT_EQ(world.object("urn").activeSelf(), row.breaks);
        EXPECT_EQ(world.object(row.striker).activeSelf(), !row.strikerGone);
        if (row.breaks) {
            EXPECT_EQ(blasts[0].point, (engine::Vector3{0, 3, 0}));
        }
        if (row.logged) {
            EXPECT_EQ(world.log.count(row.logged), 1);
        }
    }
}

} // namespace
} // namespace qmr::test
