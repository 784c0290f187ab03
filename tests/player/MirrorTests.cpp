// Mirror twins: the reflection across the pivot, the twin's copy of the player's animation, taps
// split between the two sides, control passing through the zones and back, and the late order.
#include "PlayerScene.h"

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "physics/Collider.h"
#include "player/Mirror.h"
#include "reflect/Describer.h"

#include <cmath>

namespace qmr::test {

/// Moves `target` along x by `step` in every late update.
class LateNudge : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    float step = 0;
    // The step counts per frame, not per second, so a test can predict the position whatever the
    // frame time. Without a target nothing moves.
    void lateUpdate() override {
        if (!target) return;
        engine::Vector3 p = target->position();
        p.x += step;
        target->setPosition(p);
    }
    // The scene JSON sets these fields by name, so the strings must match the keys used in
    // LateWorkRunsInSceneOrder.
    static void describe(engine::Describer<LateNudge>& d) {
        d.field("target", &LateNudge::target);
        d.field("step", &LateNudge::step);
    }
};
QMR_REGISTER(LateNudge);

namespace {

using engine::Vector3;

// Brings a yaw into the range from 0 up to but not including 360, so that equal directions compare
// equal. The inner fmod keeps the sign of its argument: -30 becomes 330 after adding 360, and the
// outer fmod takes 390 back to 30.
float yaw360(float y) { return std::fmod(std::fmod(y, 360.f) + 360.f, 360.f); }

void expectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

/// A character standing still: no agent, no walking body, so only the mirror moves it.
Json stillCharacter(const std::string& id, Vector3 at, const std::string& tag) {
    Parts p;
    p.agent = false;
    p.body = false;
    p.rigidbody = false;
    p.capsule = false;
    return playerObject(id, at, p, tag);
}

// The axis set to true is the one whose pivot-local coordinate changes sign: (1, 0, 2) becomes (1,
// 0, -2).
Json zAxis() { return {{"x", false}, {"y", false}, {"z", true}}; }

/// A stage with a mirror "mirror" whose twin is "twin"; one per case, since a load adds a scene.
class MirrorStage : public PlayerStage {
public:
    // The twin reference is always overwritten, so the scene needs an object with the id "twin".
    // The axis is filled in only if the caller gave none.
    Json mirror(Json fields, Vector3 at = {}) {
        fields["mirrorPlayer"] = ref("twin");
        if (!fields.contains("checkAxis")) fields["checkAxis"] = zAxis();
        return object("mirror", {component("MirrorAgent", fields)}, "", at);
    }
    MirrorAgent& agent() { return world.get<MirrorAgent>("mirror"); }
    engine::Transform& pivot() { return world.object("mirror").transform(); }
    engine::Transform& tran(const char* id) { return world.object(id).transform(); }
};

class MirrorTest : public ::testing::Test, public MirrorStage {};

TEST(MirrorTwin, TheTwinStandsAtTheReflectionInThePivotsSpaceAndTurnsAboutItsYaw) {
    struct Case {
        const char* name;
        float pivotYaw;
        Vector3 pivotScale;
        Vector3 local;  // the player, pivot-local
        float yaw;
        Vector3 twinLocal;
        float twinYaw;
    };
    // The expected yaw is 180 minus the player's yaw plus twice the pivot's. For a pivot at 90 and
    // a player at 30 that is 180 - 30 + 180 = 330; for 45 and 200 it is 180 - 200 + 90 = 70. Scale
    // affects the positions but not the yaw.
    const Case cases[] = {
        {"pivot at yaw 0", 0, {1, 1, 1}, {1, 0, 2}, 30, {1, 0, -2}, 150},
        {"pivot at yaw 90", 90, {1, 1, 1}, {1, 0, 2}, 30, {1, 0, -2}, 330},
        {"a scaled pivot", 0, {2, 1, 4}, {1, 0, 0.5f}, 0, {1, 0, -0.5f}, 180},
        {"scaled and turned", 45, {2, 1, 2}, {-1, 0, 1}, 200, {-1, 0, -1}, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorStage st;
        // The pivot is placed at x = 60, away from the origin where both characters start, so a
        // reflection about the world origin would miss the expected point.
        st.load({stillCharacter("player", {}, "PLAYER"), stillCharacter("twin", {}, "Untagged"),
                 st.mirror(Json::object(), {60, 0, 0})});
        st.pivot().setEulerAngles({0, c.pivotYaw, 0});
        st.pivot().setLocalScale(c.pivotScale);
        // The pivot must have its yaw and scale before this line, because transformPoint uses them
        // to turn the local case values into a world position.
        st.tran("player").setPosition(st.pivot().transformPoint(c.local));
        st.tran("player").setEulerAngles({0, c.yaw, 0});
        st.world.step();
        expectNear(st.pivot().inverseTransformPoint(st.tran("twin").position()), c.twinLocal);
        EXPECT_NEAR(yaw360(st.tran("twin").eulerAngles().y), c.twinYaw, 1e-2f);
    }
}

TEST(MirrorTwin, TheSimpleFollowerTurnsWithoutThePivotsYawAndOnlyWhenSwitchedOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        MirrorStage st;
        st.load({stillCharacter("player", {}, "PLAYER"), stillCharacter("twin", {0, 0, 9}, "Untagged"),
                 object("mirror", {component("MirrorCtrl", {{"mirrorPlayer", ref("twin")}, {"isMirrorOn", on},
                                                            {"checkAxis", zAxis()}})})});
        // Same pose as the second case of the test above, where the agent kind gives 330. This
        // kind leaves the pivot's yaw out of the turn and gives 180 - 30 = 150, while the position
        // is reflected in the same way.
        st.pivot().setEulerAngles({0, 90, 0});
        st.tran("player").setPosition(st.pivot().transformPoint({1, 0, 2}));
        st.tran("player").setEulerAngles({0, 30, 0});
        st.world.step();
        if (on) {
            expectNear(st.pivot().inverseTransformPoint(st.tran("twin").position()), {1, 0, -2});
            EXPECT_NEAR(yaw360(st.tran("twin").eulerAngles().y), 150, 1e-2f);
        } else {
            // Switched off, the twin must still be at the spot where it was loaded.
            expectNear(st.tran("twin").position(), {0, 0, 9});
        }
    }
}

TEST_F(MirrorTest, TheTwinPlaysThePlayersStateAtItsTimeAndCopiesItsParameters) {
    TempFolder content;
    std::filesystem::create_directories(content.path / "assets");
    std::ofstream(content.path / "project.json") << "{}";
    const Json params = Json::parse(R"([{ "name": "Forward" }, { "name": "Turn" },
        { "name": "Crouch", "type": "Bool" }, { "name": "OnGround", "type": "Bool" }])");
    const Json states = Json::parse(R"([{ "name": "Idle" }, { "name": "Walk" }])");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before installContent reads the folder.
    std::ofstream(content.path / "assets" / "Twins.json")
        << Json{{"type", "AnimatorController"},
                {"fields", {{"parameters", params}, {"states", states}, {"defaultState", "Idle"}}}}
               .dump();
    ASSERT_TRUE(world.installContent(content.path));
    // These characters have only an animator and the character script; the shared objects of the
    // stage are added from stageFrame below.
    auto character = [](const char* id, const char* tag) {
        return object(id, {component("Animator", {{"runtimeAnimatorController", {{"asset", "Twins"}}}}),
                           component("PlayerCtrl")},
                      tag);
    };
    std::vector<Json> objects = {character("player", "PLAYER"), character("twin", "Untagged"), mirror(Json::object())};
    for (Json& o : stageFrame()) objects.push_back(std::move(o));
    world.load(scene(std::move(objects)));
    world.step();

    engine::Animator& source = world.get<engine::Animator>("player");
    engine::Animator& twin = world.get<engine::Animator>("twin");
    source.setFloat("Forward", 0.6f);
    source.setFloat("Turn", -0.4f);
    source.setBool("Crouch", true);
    // The default state is Idle and the playback starts a quarter of the way in, so the twin can
    // reach Walk at the same time value only by taking both from the player.
    source.play("Walk", 0, 0.25f);
    // Several frames are compared because the time keeps advancing: a twin that copied the state
    // once and then ran by itself could drift.
    for (int frame = 0; frame < 3; ++frame) {
        world.step();
        const engine::AnimatorStateInfo s = source.getCurrentAnimatorStateInfo(0);
        const engine::AnimatorStateInfo t = twin.getCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(t.isName("Walk"));
        EXPECT_FLOAT_EQ(t.normalizedTime, s.normalizedTime);
    }
    EXPECT_FLOAT_EQ(twin.getFloat("Forward"), 0.6f);
    EXPECT_FLOAT_EQ(twin.getFloat("Turn"), -0.4f);
    EXPECT_TRUE(twin.getBool("Crouch"));
    EXPECT_FALSE(twin.getBool("OnGround"));
}

TEST_F(MirrorTest, TapsAreSplitBetweenTheSidesUntilTheTwinIsControlled) {
    // Pivot turned a quarter: its local z runs along world x.
    load({floorObject(), playerObject("player", {-5, 0, 0}), playerObject("twin", {5, 0, 0}, {}, "Untagged"),
          object("goal", {}), mirror({{"target", ref("goal")}})});
    pivot().setEulerAngles({0, 90, 0});
    struct Case {
        const char* name;
        float tapLocalZ;
        float walkLocalZ;
        float twinLocalZ;
    };
    // The pivot's yaw of 90 puts the player's start at local z = -5 and the twin's at 5. Whichever
    // side is tapped, the player gets the point with negative z and the twin the one with positive
    // z: local z = 1 gives -1 and 1, and so does -1.
    const Case cases[] = {
        {"a tap on the player's side", -1, -1, 1},
        {"a tap in the mirror world", 1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 tap = pivot().transformPoint({2, 0, c.tapLocalZ});
        // One call has two results: it returns the point for the player and moves the goal object
        // to the point for the twin.
        expectNear(pivot().inverseTransformPoint(agent().SetDestinationMirror(tap)), {2, 0, c.walkLocalZ});
        expectNear(pivot().inverseTransformPoint(tran("goal").position()), {2, 0, c.twinLocalZ});
        EXPECT_TRUE(nav("twin").hasPath);
    }

    agent().changePlayerOriginal();  // control is on the source already: nothing changes
    EXPECT_TRUE(world.object("player").compareTag("PLAYER"));
    EXPECT_TRUE(agent().isMirrorOn);

    // The player is given a path first; otherwise the check for no path after the switch would
    // hold without any effect of the switch.
    player().SetDestinationMove({-5, 0, 3});
    ASSERT_TRUE(nav("player").hasPath);
    agent().changePlayerMirror();
    EXPECT_FALSE(nav("player").hasPath) << "the source stands while the twin is controlled";
    // Repeating the call must not work as a toggle and hand control back.
    agent().changePlayerMirror();
    EXPECT_TRUE(world.object("twin").compareTag("PLAYER")) << "a second call keeps the twin in control";
    // The goal is put at the origin as a marker. With the twin in control the tap comes back
    // unchanged, and a goal still at the origin proves that no second destination was set.
    tran("goal").setPosition({0, 0, 0});
    expectNear(agent().SetDestinationMirror({-3, 0, 3}), {-3, 0, 3});
    expectNear(tran("goal").position(), {0, 0, 0});
}

TEST_F(MirrorTest, WithoutATwinBothKindsLogTheNoteAndStayInert) {
    load({playerObject("player", {0, 0, -5}),
          object("agent", {component("MirrorAgent", {{"CONTENTS", "east hall"}, {"checkAxis", zAxis()}})}),
          object("ctrl", {component("MirrorCtrl", {{"CONTENTS", "west hall"}, {"isMirrorOn", true}})})});
    // The note joins the object's name and its CONTENTS text, so whoever reads the log can tell
    // which mirror lacks its twin.
    EXPECT_TRUE(logged("미러용 캐릭터가 없습니다. 재확인하세요agent 코멘트 : east hall"));
    EXPECT_TRUE(logged("미러용 캐릭터가 없습니다. 재확인하세요ctrl 코멘트 : west hall"));
    MirrorAgent& m = world.get<MirrorAgent>("agent");
    expectNear(m.SetDestinationMirror({1, 0, 2}), {1, 0, 2});
    // With no twin to take over, the switch has to be refused: the mirror stays on and the player
    // keeps its tag.
    m.changePlayerMirror();
    EXPECT_TRUE(m.isMirrorOn);
    EXPECT_TRUE(world.object("player").compareTag("PLAYER"));
}

TEST(MirrorTwin, ControlPassesThroughTheMirrorZoneAndComesBackThroughTheOther) {
    // Mirror at the origin, plane z = 0, the player's side z < 0. The first zone lies across the
    // player's way at z = -3, the way back deep in the mirror world at z = 7.
    for (bool rebind : {false, true}) {
        SCOPED_TRACE(rebind ? "the hub is re-bound" : "the hub stays bound");
        MirrorStage st;
        auto& world = st.world;
        auto agent = [&]() -> MirrorAgent& { return st.agent(); };
        auto tran = [&](const char* id) -> engine::Transform& { return st.tran(id); };
        auto nav = [&](const char* id) -> engine::NavMeshAgent& { return st.nav(id); };
        // The box is 1 deep, so this zone covers z from -3.5 to -2.5 and the one below covers 6.5
        // to 7.5. Both span x from -3 to 3.
        Json box1 = component("BoxCollider", {{"isTrigger", true}, {"size", {6, 2, 1}}, {"center", {0, 1, -3}}});
        Json box2 = component("BoxCollider", {{"isTrigger", true}, {"size", {6, 2, 1}}, {"center", {0, 1, 7}}});
        // The zones are referred to by their index among the BoxCollider components, so box1 must
        // be added before box2; swapped, the way in and the way back would change places.
        Json m = st.mirror({{"target", ref("goal")},
                         {"mirroOn", {{"ref", "mirror"}, {"component", "BoxCollider"}, {"index", 0}}},
                         {"originalOn", {{"ref", "mirror"}, {"component", "BoxCollider"}, {"index", 1}}},
                         {"movePointChange", rebind}});
        m["components"].push_back(box1);
        m["components"].push_back(box2);
        st.load({floorObject(), playerObject("player", {0, 0, -6}), playerObject("twin", {0, 0, 6}, {}, "Untagged"),
              object("goal", {}), object("tap", {}), m});
        MovePoint& hub = world.get<MovePoint>("hub");
        // The hub has to know the mirror and be in the Mirror state before the first tap, or the
        // tap would not be split between the two sides.
        hub.mirrorAgent = &agent();
        hub.pointState = PointState::Mirror;
        engine::Collider& zoneIn = *agent().mirroOn;
        engine::Collider& zoneBack = *agent().originalOn;
        EXPECT_TRUE(zoneIn.enabled());
        EXPECT_FALSE(zoneBack.enabled());

        // A tap past the zone: the player walks in, the twin follows mirrored.
        engine::Transform& tapAt = tran("tap");
        tapAt.setPosition({0, 0, -1});
        hub.setMovingPoint(&tapAt);
        // The frame limit ends the walk if the zone is missed, and the ASSERT below then reports
        // it. From z = -6 to the tap at -1 the player has to cross the zone at -3.
        for (int i = 0; i < 240 && agent().isMirrorOn; ++i) world.step();
        ASSERT_FALSE(agent().isMirrorOn) << "the player never reached the zone";
        // After the switch, tag lookup, game manager and hub must all name the twin, since code
        // that asks any one of them would otherwise go on steering the source.
        EXPECT_TRUE(world.object("twin").compareTag("PLAYER"));
        EXPECT_EQ(engine::GameObject::findWithTag("PLAYER"), &world.object("twin"));
        EXPECT_EQ(GameManager::instens->getPlayerTran(), &tran("twin"));
        EXPECT_FALSE(zoneIn.enabled());
        EXPECT_TRUE(zoneBack.enabled());
        EXPECT_EQ(hub.getPlayer(), &tran("twin"));
        // With re-binding the hub leaves the Mirror state. Without it the state stays, and the
        // agent itself hands taps through unchanged while the twin is controlled.
        EXPECT_EQ(hub.pointState, rebind ? PointState::Player : PointState::Mirror);

        // The twin, now controlled, walks to a tap deep in the mirror world and into the way back.
        const Vector3 sourceHeld = tran("player").position();
        tapAt.setPosition({1, 0, 8});
        hub.setMovingPoint(&tapAt);
        world.step();
        // The player may still drift a little as it stops, so 0.2 is allowed; a player that went
        // on walking would soon be beyond that.
        EXPECT_LT(flatDistance(tran("player").position(), sourceHeld), 0.2f) << "the source stands";
        for (int i = 0; i < 360 && !agent().isMirrorOn; ++i) world.step();
        ASSERT_TRUE(agent().isMirrorOn) << "the twin never reached the way back";
        EXPECT_TRUE(world.object("player").compareTag("PLAYER"));
        EXPECT_TRUE(world.object("twin").compareTag("Untagged"));
        EXPECT_EQ(GameManager::instens->getPlayerTran(), &tran("player"));
        EXPECT_TRUE(zoneIn.enabled());
        EXPECT_FALSE(zoneBack.enabled());
        EXPECT_EQ(hub.pointState, PointState::Mirror) << "taps are split again";
        EXPECT_LT(tran("player").position().z, 0) << "the player came back at the twin's reflection";
        // The marker's point was dispatched again and split: the player walks on to its reflection.
        EXPECT_NEAR(hub.transform().position().z, -8, 1e-3f);
        EXPECT_NEAR(tran("goal").position().z, 8, 1e-3f);
        EXPECT_TRUE(nav("player").hasPath);
    }
}

TEST(MirrorTwin, LateWorkRunsInSceneOrder) {
    // A late mover of the player made before the mirror is reflected in the same frame; one made
    // after it shows a frame later.
    for (bool nudgeFirst : {true, false}) {
        SCOPED_TRACE(nudgeFirst ? "mover first" : "mirror first");
        MirrorStage st;
        std::vector<Json> objects = {stillCharacter("player", {0, 0, -2}, "PLAYER"),
                                     stillCharacter("twin", {0, 0, 2}, "Untagged"), st.mirror(Json::object())};
        // Position 2 lies between the characters and the mirror. Inserted there the mover runs
        // before the mirror; at the end it runs after it.
        objects.insert(nudgeFirst ? objects.begin() + 2 : objects.end(),
                       object("nudge", {component("LateNudge", {{"target", ref("player")}, {"step", 0.5}})}));
        st.load(std::move(objects));
        // The position is read after loading instead of assumed, so any nudges made while loading
        // do not count.
        const float before = st.tran("player").position().x;
        st.world.step();
        // Only z is mirrored, so the twin's x equals the player's x at the moment of reflection.
        // If the mover runs later in the frame, the player is one step of 0.5 ahead; if it runs
        // earlier, the difference is 0.
        const float lag = st.tran("player").position().x - st.tran("twin").position().x;
        EXPECT_NEAR(st.tran("player").position().x - before, 0.5f, 1e-4f);
        EXPECT_NEAR(lag, nudgeFirst ? 0.f : 0.5f, 1e-4f);
    }
}

} // namespace
} // namespace qmr::test
