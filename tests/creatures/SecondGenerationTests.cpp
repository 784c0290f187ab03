// The two second-generation movement bases through one small kind each: the loop and its order,
// state requests, turning, planning-only agents, stopped time, pausing, the pending look-at, the
// locks on the animator floats, and the debug buttons.
#include "support/CreatureKinds.h"
#include "support/World.h"

#include "actions/ActionEvent.h"
#include "anim/Animator.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "nav/NavMeshAgent.h"
#include "player/NavAgent.h"
#include "ui/DebugGui.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using Json = nlohmann::json;
using engine::Vector3;

// The scene form of a reference to another object, by its id.
Json ref(const std::string& id) { return {{"ref", id}}; }
// The default is an empty object because a plain Json would be null, and "fields" is written even
// when there is nothing to set.
Json component(const std::string& type, Json fields = Json::object()) { return {{"type", type}, {"fields", std::move(fields)}}; }
// The id doubles as the name, so log lines that begin with the creature's name can be predicted.
// The components come as a vector, which always turns into a JSON array; a braced list of pairs
// could be taken for an object.
Json object(const std::string& id, std::vector<Json> components, Vector3 at = {}, float yaw = 0) {
    return {{"id", id},
            {"name", id},
            {"components", components},
            {"transform", {{"position", {at.x, at.y, at.z}}, {"rotation", {0, yaw, 0}}}}};
}
std::string scene(std::vector<Json> objects) { return Json{{"scene", "Creatures"}, {"objects", objects}}.dump(); }
// The slab is 0.2 thick and centred at y = -0.1, which puts its top at y = 0, where the creatures
// stand.
Json floorObject() { return object("floor", {component("NavMeshSource", {{"size", {40, 0.2, 40}}})}, {0, -0.1f, 0}); }
std::vector<Json> agentParts() { return {component("NavMeshAgent", {{"radius", 0.4}}), component("NavAgent")}; }
/// A creature of `type` whose chase target is the object "target".
Json creature(const std::string& id, const std::string& type, Json fields = Json::object(), std::vector<Json> parts = {},
              Vector3 at = {}, float yaw = 0) {
    // This replaces any chaseTarget in the given fields, so every scene that uses the helper also
    // needs an object with the id "target".
    fields["chaseTarget"] = ref("target");
    // The creature goes after the given parts, so its agent or Animator comes earlier in the
    // component list.
    parts.push_back(component(type, std::move(fields)));
    return object(id, std::move(parts), at, yaw);
}
Json marker(const std::string& id, Vector3 at) { return object(id, {}, at); }
/// A junction that logs "액션 발동 : <id>" when it runs.
Json junction(const std::string& id) { return object(id, {component("Action_Base", {{"debugText", id}})}); }

// Measured as a difference from 0, which gives a signed yaw: 350 degrees reads as -10.
float yawOf(const engine::Transform& t) { return engine::mathf::deltaAngle(0, t.eulerAngles().y); }
// Counts whole entries only; a longer line that contains the text does not match.
int countOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

/// One creature of each kind, bare (no animator, no agent), chasing the object "target".
class BothKinds : public ::testing::Test {
protected:
    // Loads the scene from inside a member initializer and hands the same world back, so that the
    // lookup can follow in one expression.
    static World& loaded(World& w) {
        w.load(scene({creature("beast", "TestTransCreature"), creature("spider", "TestRootCreature"), marker("target", {0, 0, 9})}));
        w.step();
        return w;
    }
    World world;
    // Members are initialized in the order they are declared. World has to come first, and beast
    // has to come before spider, because the call to loaded here is what puts both creatures into
    // the world.
    TestTransCreature& beast = loaded(world).get<TestTransCreature>("beast");
    TestRootCreature& spider = world.get<TestRootCreature>("spider");
};

TEST_F(BothKinds, StartingLifeAgainAndAgainKeepsOneLoop) {
    // The beast is started twice and the spider started, stopped and started, all before one step.
    // That step counts 1, and two more after another start make 3; a second loop running beside
    // the first would count higher.
    beast.lifeStart();
    beast.lifeStart();
    spider.lifeStart();
    spider.lifeStop();
    spider.lifeStart();
    world.step();
    beast.lifeStart();
    spider.lifeStart();
    world.step(2);
    EXPECT_EQ(beast.steps, 3);
    EXPECT_EQ(spider.steps, 3);
    // The hook belongs to the change from stopped to alive, so the beast's three starts run it
    // once.
    EXPECT_EQ(countOf(beast.calls, "lifeStartChild"), 1);

    // Switched off and on again while alive: the loop comes back, once.
    for (const char* id : {"beast", "spider"}) world.object(id).setActive(false);
    // The two frames spent inactive add nothing and the two after switching on add 2, which takes
    // the count from 3 to 5.
    world.step(2);
    for (const char* id : {"beast", "spider"}) world.object(id).setActive(true);
    world.step(2);
    EXPECT_EQ(beast.steps, 5);
    EXPECT_EQ(spider.steps, 5);

    spider.lifeStop();
    world.step(2);
    EXPECT_EQ(spider.steps, 5) << "a stopped loop does no more work";
    // One stop came between the first starts and one just now; switching the object off and on did
    // not count as a stop.
    EXPECT_EQ(countOf(spider.calls, "lifeStopChild"), 2);
    spider.lifeStart();
    world.step();
    EXPECT_EQ(spider.steps, 6);
}

TEST(SecondGenerationLoop, EachFrameRunsChaseInitThenTheStateWorkThenTheSwitch) {
    World world;
    world.load(scene({creature("beast", "TestTransCreature"), marker("target", {0, 0, 9})}));
    world.step();
    TestTransCreature& beast = world.get<TestTransCreature>("beast");
    beast.lifeStart();
    world.step();
    using Calls = std::vector<std::string>;
    // The first state work still sees None, because the switch to Idle comes last in the frame. An
    // exact list also catches a hook that runs twice.
    EXPECT_EQ(beast.calls, (Calls{"init", "lifeStartChild", "chaseInit", "stateCalc None", "stateCheke", "enter Idle"}));

    // Asked for inside the state work, before the switch: taken in the same frame.
    beast.calls.clear();
    beast.requestInCalc = "Turn";
    world.step();
    EXPECT_EQ(beast.calls, (Calls{"chaseInit", "stateCalc Idle", "stateCheke", "enter Turn"}));

    // Asked for from the entry work, after the switch: taken in the next frame.
    beast.calls.clear();
    // The two requests meet in one run: the state work asks for Idle in the first frame and the
    // entry into Idle asks for Chase. The first must be used up by then, or the second frame's
    // state work would ask for Idle again and replace Chase.
    beast.requestInCalc = "Idle";
    beast.requestOnEntry = "Chase";
    world.step(2);
    EXPECT_EQ(beast.calls, (Calls{"chaseInit", "stateCalc Turn", "stateCheke", "enter Idle", "chaseInit", "stateCalc Idle",
                                  "stateCheke", "enter Chase"}));

    // Asked for by a command between frames: taken at the next step.
    beast.calls.clear();
    beast.changeState("Idle");
    world.step();
    EXPECT_EQ(beast.calls, (Calls{"chaseInit", "stateCalc Chase", "stateCheke", "enter Idle"}));
}

TEST(SecondGenerationLoop, AStateRequestNamesAStateByItsExactNameOrItsNumber) {
    struct Case {
        const char* text;
        TestTransState expected;  // Idle when refused
        bool refused;
    };
    // Digits are read as a number, so "02" is 2, but the number has to be one of the states, which
    // 7 is not. Case, a sign and a leading space all lead to refusal, and "Walk" belongs to the
    // other kind's states. 2147483650 is too large for a 32-bit int and the twenty nines are too
    // large for 64 bits, so neither may wrap round to a valid state.
    const Case cases[] = {
        {"Chase", TestTransState::Chase, false},
        {"Turn", TestTransState::Turn, false},
        {"None", TestTransState::None, false},
        {"2", TestTransState::Chase, false},
        {"02", TestTransState::Chase, false},
        {"0", TestTransState::None, false},
        {"7", TestTransState::Idle, true},
        {"chase", TestTransState::Idle, true},
        {"Walk", TestTransState::Idle, true},
        {"", TestTransState::Idle, true},
        {"-1", TestTransState::Idle, true},
        {" 2", TestTransState::Idle, true},
        {"2147483650", TestTransState::Idle, true},
        {"99999999999999999999", TestTransState::Idle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        World world;
        // Both states start at Idle, so an untouched nextState can be told from an accepted "None"
        // or "0". The world is not stepped, so no switch can hide what the request did.
        world.load(scene({creature("beast", "TestTransCreature", {{"nextState", "Idle"}, {"nowState", "Idle"}}),
                          marker("target", {0, 0, 9})}));
        TestTransCreature& beast = world.get<TestTransCreature>("beast");
        beast.changeState(c.text);
        EXPECT_EQ(beast.nextState, c.expected);
        EXPECT_EQ(beast.nowState, TestTransState::Idle) << "a request only sets the next state";
        const std::string line = std::string("beast: TestTransCreature has no state \"") + c.text + "\"; the request is ignored";
        // An accepted name must leave no refusal in the log, and a refused one exactly one.
        EXPECT_EQ(countOf(world.logTexts(), line), c.refused ? 1 : 0);
    }
}

// The body faces +Z; the target stands to its right (+X), on an open floor.
TEST(TransformDrivenCreature, TurnsAreCappedOrWholeAndNeedAPlannedDirectionAndRunningTime) {
    struct Case {
        const char* name;
        const char* rotateType;
        bool agent;
        int frames;
        int warmFrames;  // frames the agent plans toward the target before the creature starts
        float timeScale;
        // Left at 0 in the capped row, where it is not read.
        float yaw;  // after the frames; the capped one checks the last step instead
        bool capped;
    };
    // The rows differ in one condition at a time from the 90 degree turn. With one frame there is
    // no path yet, without an agent there is never a direction, and with the time scale at 0 a
    // direction exists but no time passes.
    const Case cases[] = {
        {"capped at the turn rate", "MaxRotLimit", true, 4, 0, 1, 0, true},
        {"the whole error in one frame", "NotRotLimit", true, 4, 0, 1, 90, false},
        {"no path yet in the first frame", "NotRotLimit", true, 1, 0, 1, 0, false},
        {"no agent, no direction", "NotRotLimit", false, 4, 0, 1, 0, false},
        {"time standing still, with a planned direction", "NotRotLimit", true, 4, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Current and next state are both Turn, so the turning work runs from the first frame
        // without a switch before it.
        world.load(scene({floorObject(),
                          creature("beast", "TestTransCreature",
                                   {{"aIRotateType", c.rotateType}, {"nowState", "Turn"}, {"nextState", "Turn"}},
                                   c.agent ? agentParts() : std::vector<Json>{}),
                          marker("target", {8, 0, 0})}));
        world.step();
        TestTransCreature& beast = world.get<TestTransCreature>("beast");
        if (c.warmFrames) {
            // The destination is given directly because the creature's loop is not running yet.
            world.get<NavAgent>("beast").SetDestination(world.object("target").transform().position());
            world.step(c.warmFrames);
        }
        // The scale changes only after the warm frames, so the agent has planned in running time.
        // A yaw of 0 then comes from the stopped clock and not from a missing path.
        world.engine.time().setTimeScale(c.timeScale);
        beast.lifeStart();
        world.step(c.frames);
        if (c.warmFrames) {
            // The target lies along +X, so a planned direction has a large x. Without this check
            // the stopped-time row could pass for the same reason as the row without an agent.
            EXPECT_GT(beast.nextPosition.x, 0.5f) << "a direction was planned";
        }
        const float yaw = yawOf(world.object("beast").transform());
        if (c.capped) {
            // The largest turn for one frame at 100 degrees a second. With a frame of 0.02 s it
            // would be 2 degrees, and 8 over the four frames.
            const float step = 100 * world.engine.time().deltaTime();
            EXPECT_NEAR(beast.realRotateSpeed, step, 1e-4f);
            EXPECT_GT(yaw, 0.0f);
            // An upper limit and not an equality, since a frame without a path turns nothing; the
            // small margin takes up rounding.
            EXPECT_LE(yaw, step * static_cast<float>(c.frames) + 1e-3f);
        } else {
            EXPECT_NEAR(yaw, c.yaw, 1.0f);
        }
        EXPECT_EQ(world.object("beast").transform().position(), Vector3{}) << "turning never moves the body";
    }
}

TEST(SecondGenerationAgents, TheAgentPlansButNeverMovesTheBody) {
    World world;
    // The beast stays in Turn and the spider walks without an Animator, so neither has a way of
    // its own to move its body. Any shift in position would have to come from the agent.
    world.load(scene({floorObject(),
                      creature("beast", "TestTransCreature", {{"nowState", "Turn"}, {"nextState", "Turn"}}, agentParts(),
                               {-3, 0, 0}, 180),
                      creature("spider", "TestRootCreature", {{"nowState", "Walk"}, {"nextState", "Walk"}}, agentParts(),
                               {3, 0, 0}),
                      marker("target", {0, 0, 9})}));
    world.step();
    world.get<TestTransCreature>("beast").lifeStart();
    world.get<TestRootCreature>("spider").lifeStart();
    world.step(30);
    for (const char* id : {"beast", "spider"}) {
        SCOPED_TRACE(id);
        const engine::Transform& body = world.object(id).transform();
        const engine::NavMeshAgent& agent = world.get<engine::NavMeshAgent>(id);
        EXPECT_NEAR(body.position().x, id[0] == 'b' ? -3.0f : 3.0f, 1e-5f);
        EXPECT_NEAR(body.position().z, 0.0f, 1e-5f);
        // A path and a desired velocity show that the agent is really planning; without them a
        // body that stands still would prove nothing.
        EXPECT_TRUE(agent.hasPath);
        EXPECT_GT(agent.desiredVelocity().magnitude(), 0.1f);
        EXPECT_NEAR((agent.nextPosition() - body.position()).magnitude(), 0.0f, 0.05f)
            << "the agent's simulated position is put back on the body each frame";
    }
    EXPECT_GT(yawOf(world.object("beast").transform()), -170.0f) << "the transform-driven one turned itself";
    // nextPosition holds a direction here, not a point. From (3, 0) to (0, 9) the flat distance is
    // about 9.49, so the unit z is 9 / 9.49, about 0.95.
    EXPECT_GT(world.get<TestRootCreature>("spider").nextPosition.z, 0.9f);
}

TEST(TransformDrivenCreature, StoppedTimeRunsTheLoopButNothingMovesOrCounts) {
    World world;
    world.load(scene({creature("beast", "TestTransCreature", {{"moveSpeed", 3}}), marker("target", {0, 0, 9})}));
    world.step();
    TestTransCreature& beast = world.get<TestTransCreature>("beast");
    beast.lifeStart();
    beast.changeState("Chase");
    world.step(3);
    // Position, state time and step count are taken together before the clock stops, to be
    // compared with the same frame later.
    const Vector3 at = world.object("beast").transform().position();
    const float time = beast.stateTime;
    const int steps = beast.steps;
    // An ASSERT, because for a body that never started moving the standstill below would hold
    // without meaning anything.
    ASSERT_GT(at.z, 0.0f);
    world.engine.time().setTimeScale(0);
    world.step(5);
    // The loop keeps running with a frame time of 0, so the work in it must be able to take a zero
    // deltaTime.
    EXPECT_EQ(beast.steps, steps + 5);
    // Exact equality is meant: a move scaled by zero time must not change the position even by
    // rounding.
    EXPECT_EQ(world.object("beast").transform().position(), at);
    EXPECT_EQ(beast.stateTime, time);
    world.engine.time().setTimeScale(1);
    world.step();
    EXPECT_GT(world.object("beast").transform().position().z, at.z);
}

TEST(TransformDrivenCreature, PauseFreezesTheWorkAndTheAnimatorAndRestartGoesOnWhereItWas) {
    World world;
    world.load(scene({creature("beast", "TestTransCreature", {{"moveSpeed", 3}}, {component("Animator")}),
                      marker("target", {0, 0, 9})}));
    world.step();
    TestTransCreature& beast = world.get<TestTransCreature>("beast");
    engine::Animator& animator = world.get<engine::Animator>("beast");
    beast.lifeStart();
    beast.changeState("Chase");
    world.step(3);
    // The values at the moment of the pause, which the restart has to carry on from.
    const Vector3 at = world.object("beast").transform().position();
    const float time = beast.stateTime;
    const int steps = beast.steps;

    beast.pause();
    world.step(4);
    // Unlike stopped time, a pause holds the loop's work itself, so the step count stands still
    // too.
    EXPECT_EQ(beast.steps, steps);
    EXPECT_EQ(world.object("beast").transform().position(), at);
    EXPECT_EQ(animator.speed, 0.0f);
    EXPECT_EQ(countOf(world.logTexts(), "장비를 정지합니다."), 1);

    beast.reStart();
    world.step();
    EXPECT_EQ(animator.speed, 1.0f);
    EXPECT_EQ(beast.nowState, TestTransState::Chase);
    // The first frame after the restart already does its work, so no frame is lost.
    EXPECT_EQ(beast.steps, steps + 1);
    // One frame is added to the old state time. The four paused frames are not counted, and the
    // state is not entered afresh, which would have begun the time again.
    EXPECT_NEAR(beast.stateTime, time + world.engine.time().deltaTime(), 1e-5f);
    EXPECT_GT(world.object("beast").transform().position().z, at.z);
    EXPECT_EQ(countOf(beast.calls, "childPause"), 1);
    EXPECT_EQ(countOf(beast.calls, "childReStart"), 1);
}

// The spider faces +Z from the origin; statues stand 10 m away at the bearing given.
Json statue(const std::string& id, float bearing) {
    // Bearings run from +Z towards +X, so x takes the sine and z the cosine: 90 gives (10, 0, 0)
    // and 4 gives about (0.70, 0, 9.98).
    const float r = bearing * 3.14159265f / 180.0f;
    return marker(id, {10 * std::sin(r), 0, 10 * std::cos(r)});
}

TEST(RootMotionCreature, APendingLookAtHoldsTheStatesAndCompletesOnceNearTheHeading) {
    World world;
    world.load(scene({creature("spider", "TestRootCreature"), marker("target", {0, 0, 9}), statue("near", 4),
                      statue("wide", 60), junction("after"), junction("other")}));
    world.step();
    TestRootCreature& spider = world.get<TestRootCreature>("spider");
    ActionEvent& after = world.get<ActionEvent>("after");
    spider.lifeStart();
    world.step();
    const std::string ran = "액션 발동 : after";

    // 4 degrees off: done in the first step; the states run again from the next frame.
    spider.lookAtTran(&world.object("near").transform(), &after);
    // Read before the step, because even the frame that completes the look-at does no state work:
    // the count is the same after it and grows by 2 over the next two frames.
    const int steps = spider.steps;
    world.step();
    EXPECT_EQ(countOf(world.logTexts(), ran), 1);
    EXPECT_EQ(spider.steps, steps);
    EXPECT_FALSE(spider.isLookAt);
    world.step(2);
    EXPECT_EQ(spider.steps, steps + 2);
    EXPECT_EQ(countOf(world.logTexts(), ran), 1);

    // 60 degrees off: held until the body faces it, then done once.
    spider.lookAtTran(&world.object("wide").transform(), &after);
    // With no Animator the body does not turn by itself, so the look-at stays pending for as long
    // as the test wants.
    world.step(3);
    EXPECT_EQ(spider.steps, steps + 2);
    EXPECT_EQ(countOf(world.logTexts(), ran), 1);
    // Turned by hand to 57, which leaves 3 degrees to the statue at 60. That is near enough,
    // though not exact.
    world.object("spider").transform().setEulerAngles({0, 57, 0});
    world.step(3);
    EXPECT_EQ(countOf(world.logTexts(), ran), 2);
    // Once for each of the two look-ats, not once for each frame spent waiting.
    EXPECT_EQ(countOf(spider.calls, "lookAtChild"), 2);
    // Of the last three frames the first completes the look-at and the other two run the states: 2
    // + 2 = 4.
    EXPECT_EQ(spider.steps, steps + 4);
}

TEST(RootMotionCreature, ALookAtWithoutATargetIsDroppedAndANewOneReplacesAPendingOne) {
    World world;
    world.load(scene({creature("spider", "TestRootCreature"), marker("target", {0, 0, 9}), statue("near", 2),
                      statue("wide", 90), statue("gone", 120), junction("after"), junction("other"),
                      object("again", {component("ActionAILookAtSet", {{"aiModel", ref("spider")}, {"lookAtTarget", ref("wide")}})})}));
    world.step();
    TestRootCreature& spider = world.get<TestRootCreature>("spider");
    ActionEvent& after = world.get<ActionEvent>("after");
    ActionEvent& other = world.get<ActionEvent>("other");
    spider.lifeStart();
    world.step();

    // A null target ends the look-at without running its action; the count of "after" further down
    // has to stay 0.
    spider.lookAtTran(nullptr, &after);
    int steps = spider.steps;
    world.step();
    EXPECT_FALSE(spider.isLookAt);
    EXPECT_EQ(spider.steps, steps + 1) << "the states go on in the same frame";

    // Here the target is valid when asked for and destroyed while the look-at waits. It is given
    // up as well, again without its action.
    spider.lookAtTran(&world.object("gone").transform(), &after);
    engine::destroy(world.object("gone"));
    world.step(2);
    EXPECT_FALSE(spider.isLookAt);

    // At 90 degrees this one is still pending after a frame. The next request, 2 degrees off,
    // takes its place together with its own action, so only "other" runs.
    spider.lookAtTran(&world.object("wide").transform(), &after);
    world.step();
    spider.lookAtTran(&world.object("near").transform(), &other);
    world.step();
    const std::vector<std::string> log = world.logTexts();
    EXPECT_EQ(countOf(log, "액션 발동 : after"), 0);
    EXPECT_EQ(countOf(log, "액션 발동 : other"), 1);
    // The hook runs for each request, whatever becomes of it: the null target, the destroyed one,
    // the replaced one and the one that completed.
    EXPECT_EQ(countOf(spider.calls, "lookAtStart"), 4);

    // An action that asks for a new look-at keeps it: the finished one is cleared before it runs.
    spider.lookAtTran(&world.object("near").transform(), &world.get<ActionEvent>("again"));
    world.step();
    EXPECT_TRUE(spider.isLookAt);
    EXPECT_EQ(spider.lookAtTarget.get(), &world.object("wide").transform());
}

TEST(RootMotionCreature, LocksHoldForwardAndTurnWhileTheSpeedFollowsMoveAll) {
    struct Case {
        const char* name;
        const char* lockCall;  // a lock operation by name, "" for none
        bool lockSpeed;
        bool speederOnly;      // moveSpeeder(2) instead of moveAll(d, 1, 1, 2)
        // Whether each animator float is expected to rise above its starting value.
        bool forwardMoves, turnMoves, speedMoves;
    };
    // The move and rotate locks act on one float each, and allStop on both. The speed has a lock
    // of its own, which moveSpeeder obeys and moveAll writes past.
    const Case cases[] = {
        {"no lock", "", false, false, true, true, true},
        {"all stopped", "allStop", false, false, false, false, true},
        {"move stopped", "moveStop", false, false, false, true, true},
        {"rotate stopped", "rotateStop", false, false, true, false, true},
        {"speed locked, moveAll still writes it", "", true, false, true, true, true},
        {"speed locked, moveSpeeder leaves it", "", true, true, false, false, false},
        {"moveSpeeder without the lock", "", false, true, false, false, true},
        {"all stopped and started again", "allStart", false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        ASSERT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
        // The move and rotate locks are loaded as set so that the allStart below has something to
        // release; lockSpeed comes from the row and must survive that call.
        world.load(scene({creature("spider", "TestRootCreature", {{"lockSpeed", c.lockSpeed}, {"lockMove", true}, {"lockRotate", true}},
                                   {component("Animator", {{"runtimeAnimatorController", {{"asset", "Animators/SpiderRootMotion"}}}})}),
                          marker("target", {0, 0, 9})}));
        world.step();
        TestRootCreature& spider = world.get<TestRootCreature>("spider");
        spider.allStart();
        // For this row everything is stopped first, so the allStart that follows has to undo a
        // real stop made by name.
        if (std::string(c.lockCall) == "allStart") spider.callByName("allStop");
        if (*c.lockCall) spider.callByName(c.lockCall);
        engine::Animator& a = world.get<engine::Animator>("spider");
        // With the start known to be 1, a value above 1 later can only come from the call under
        // test, which asks for 2.
        ASSERT_EQ(a.getFloat("MoveSpeed"), 1.0f) << "the speed starts at moveSpeed";
        // A unit vector, as 0.36 + 0.64 = 1. The body faces +Z, so its forward part is 0.8, and
        // the positive x calls for a positive turn.
        const Vector3 d{0.6f, 0, 0.8f};
        if (c.speederOnly) spider.moveSpeeder(2);
        else spider.moveAll(d, 1, 1, 2);
        EXPECT_EQ(a.getFloat("Forward") > 0, c.forwardMoves);
        EXPECT_EQ(a.getFloat("Turn") > 0, c.turnMoves);
        EXPECT_EQ(a.getFloat("MoveSpeed") > 1, c.speedMoves);
        // One call moves the float only part of the way to 0.8. Rows with a held forward float
        // pass too, as theirs has not moved.
        EXPECT_LT(a.getFloat("Forward"), 0.8f) << "damped, not set";
    }
}

TEST(RootMotionCreature, TheDistanceToThePlannedPointIgnoresHeight) {
    struct Case {
        Vector3 point;
        float distance;
        float bearing;
    };
    // Points are given relative to the body. (3, 5, 4) has the flat distance 5 from the 3-4-5
    // triangle and a bearing of atan2(3, 4), about 36.87 degrees; (-2, -1, 0) lies straight to the
    // left, at -90. A point straight above has distance 0 and must give bearing 0.
    const Case cases[] = {{{0, 3, 0}, 0, 0}, {{3, 5, 4}, 5, 36.8699f}, {{-2, -1, 0}, 2, -90}};
    World world;
    world.load(scene({creature("spider", "TestRootCreature", {}, {}, {0, 1, 0}), marker("target", {0, 0, 9})}));
    world.step();
    TestRootCreature& spider = world.get<TestRootCreature>("spider");
    for (const Case& c : cases) {
        // The body stands at y = 1, so the offset turns the relative point into a world position.
        spider.nextMovePos(c.point + Vector3{0, 1, 0});
        EXPECT_NEAR(spider.targetDis, c.distance, 1e-4f);
        EXPECT_NEAR(spider.targetDir, c.bearing, 1e-3f);
        EXPECT_EQ(spider.nextPosition, Vector3{}) << "no agent, no direction";
    }
}

TEST(SecondGenerationDebug, TheButtonsShowOnlyWithIsDebugAndStartTheLoop) {
    struct Case {
        const char* type;
        bool isDebug;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {
        {"TestTransCreature", false, {}},
        {"TestTransCreature", true, {"시작", "추적"}},
        {"TestRootCreature", false, {}},
        {"TestRootCreature", true, {"시작", "추격"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.isDebug ? " debug" : ""));
        World world;
        world.load(scene({creature("beast", c.type, {{"isDebug", c.isDebug}}), marker("target", {0, 0, 9})}));
        // The buttons are drawn as part of a frame, so the world has to run before the list can be
        // read.
        world.step(2);
        engine::DebugGui& gui = engine::DebugGui::current();
        std::vector<std::string> drawn;
        for (const auto& item : gui.drawn()) drawn.push_back(item.text);
        // Compared in drawing order, and an empty list is expected when isDebug is off.
        EXPECT_EQ(drawn, std::vector<std::string>(c.buttons.begin(), c.buttons.end()));
        // Pressed in the rows without buttons too: a press on a text that is not drawn must start
        // nothing, which is why life is compared with isDebug below.
        gui.press("시작");
        world.step();
        // Both type names begin with "Test", so the character at index 4 tells them apart: T for
        // the transform-driven kind, R for the root-motion one.
        const bool alive = c.type[4] == 'T' ? world.get<TestTransCreature>("beast").isLife : world.get<TestRootCreature>("beast").isLife;
        EXPECT_EQ(alive, c.isDebug);
    }
}

TEST_F(BothKinds, ChaseStartByNameTakesAnOptionalNewTarget) {
    // The fixture's scene has already set a target, so it is cleared to reach the case without
    // one.
    spider.chaseTarget = nullptr;
    spider.callByName("chaseStart");
    EXPECT_FALSE(spider.isChase) << "no target, no chase";
    // The argument is passed as an engine::Object pointer to the game object, while the creature
    // ends up holding that object's transform.
    spider.callByName("chaseStart", engine::Value{static_cast<engine::Object*>(&world.object("beast"))});
    EXPECT_TRUE(spider.isChase);
    EXPECT_EQ(spider.chaseTarget.get(), &world.object("beast").transform());
    // Stopped first, so that the isChase seen below comes from the new start. That start has no
    // argument and must keep the target just assigned.
    spider.callByName("chaseStop");
    spider.chaseTarget = &world.object("target").transform();
    spider.callByName("chaseStart");
    EXPECT_TRUE(spider.isChase);
    EXPECT_EQ(spider.chaseTarget.get(), &world.object("target").transform());
}

TEST_F(BothKinds, WithoutAnimatorOrAgentTheCreaturesStillRun) {
    beast.lifeStart();
    spider.lifeStart();
    beast.changeState("Chase");
    spider.changeState("Walk");
    world.step(5);
    // Pausing sets the Animator's speed when there is one; here it has to get through both calls
    // without it.
    beast.pause();
    beast.reStart();
    world.step();
    EXPECT_GT(world.object("beast").transform().position().z, 0.0f) << "translation works without an agent";
    // No agent means no planned direction, so the beast keeps its yaw and moves straight along +Z,
    // where the target happens to be.
    EXPECT_EQ(yawOf(world.object("beast").transform()), 0.0f);
    // The spider's motion comes from its Animator, so without one it stays at the origin, 9 m from
    // the target, but still measures the distance.
    EXPECT_NEAR(spider.targetDis, 9, 1e-4f);
    EXPECT_EQ(spider.nextPosition, Vector3{});
    EXPECT_EQ(world.object("spider").transform().position(), Vector3{});
    // Only lines at error level fail the test; anything milder about the absent parts is allowed.
    for (const engine::log::Line& l : world.log.lines()) EXPECT_NE(l.level, engine::log::Level::error) << l.text;
}

} // namespace
} // namespace qmr::test
