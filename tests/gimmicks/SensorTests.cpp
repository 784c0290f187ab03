// What the sensors and the watching child triggers do with those who come and go: a trap check
// reading a sensor's list, the checker, the goal spot for pushed boxes, and pass-through sensors.
#include "actions/ActionProbes.h"
#include "support/GimmickKinds.h"

#include "actions/ActionCheck.h"
#include "gimmicks/EventTriggerDoor.h"
#include "gimmicks/TriggerEvent.h"
#include "player/MovePoint.h"
#include "player/ThirdPersonCharacter.h"

namespace qmr::test {

// The scenes below ask for TestCatcher by name in their JSON; registering the type is what ties
// that name to the class.
QMR_REGISTER(TestCatcher);

namespace {

// The body is kinematic, so it stays where a test puts it instead of being moved by forces. The
// tag is written just when one is given, leaving the key out of the JSON otherwise.
Json ball(const std::string& id, std::vector<float> at, std::vector<Json> parts = {}, const std::string& tag = "") {
    parts.push_back(component("SphereCollider", {{"radius", 0.3f}}));
    parts.push_back(component("Rigidbody", {{"isKinematic", true}}));
    Json o = placed(id, std::move(at), std::move(parts));
    if (!tag.empty()) o["tag"] = tag;
    return o;
}

// A trigger box of size 2 with the component under test on the same object. At the default
// position a ball at the origin is in its middle, and one at x = 20 or 23 is far outside.
Json volume(const std::string& id, const std::string& kind, Json fields, std::vector<float> at = {0, 0, 0}) {
    return placed(id, std::move(at),
                  {component("BoxCollider", {{"isTrigger", true}, {"size", {2, 2, 2}}}), component(kind, std::move(fields))});
}

// Sets the position directly and then runs 0.1 seconds, which gives the sensors time to report the
// enter or exit before the test goes on.
void moveTo(World& world, const std::string& id, engine::Vector3 at) {
    world.object(id).transform().setPosition(at);
    world.stepSeconds(0.1f);
}

// Keeps log order and repeats, so a target caught twice shows up twice. Since the log accumulates,
// tests clear it to look at a single run.
std::vector<std::string> caught(const World& world) {
    std::vector<std::string> out;
    for (const std::string& t : world.logTexts())
        if (t.starts_with("caught ")) out.push_back(t);
    return out;
}

const engine::Vector3 away = {20, 0, 0};

// The trap is run first by entries, then by hand with nobody inside, and last with its sensor
// destroyed.
TEST(SensorTrapCheck, AnActionOfTheSendListCatchesWhoIsInsideWhenItRunsAndEachOnce) {
    World world;
    // The trap is both the enter action and a reader of the sensor's list: entrants must not be
    // added a second time through the hand-over.
    Json check = {{"enter", true}, {"isManyEnter", true}, {"actionEnter", ref("trap")}, {"exit", true},
                  {"isManyExit", true}};
    world.load(graph({ball("a", {20, 0, 0}, {component("TestCatcher")}), ball("b", {23, 0, 0}, {component("TestCatcher")}),
                      nodeObject("trap", "ActionCheckTrap", {{"tagTrap", "None"}}),
                      volume("slab", "TriggerEventAction",
                             {{"isMany", true}, {"targets", next({"a", "b"})}, {"checkType", check},
                              {"sendList", next({"trap"})}})}));
    world.step();
    moveTo(world, "a", {0, 0, 0});
    EXPECT_EQ(caught(world), (std::vector<std::string>{"caught a 0 none"}));
    world.log.clear();
    // "a" is still inside, so the entry of "b" runs the trap over both: "a" is caught again, but
    // once in this run, not twice.
    moveTo(world, "b", {0, 0, 0});
    EXPECT_EQ(caught(world), (std::vector<std::string>{"caught a 0 none", "caught b 0 none"}));
    // Two inside and two in the list: the trap's hand-over didn't add either of them again.
    EXPECT_EQ(world.get<TriggerEventAction>("slab").getInTarget().size(), 2u);

    world.log.clear();
    moveTo(world, "a", away);
    moveTo(world, "b", {23, 0, 0});
    // Run by hand, as no one is entering now. The list is read at the time of the call, so those
    // who have left are no longer in it.
    world.get<ActionCheckTrap>("trap").action();
    EXPECT_TRUE(caught(world).empty()) << "those who left are not caught";
    EXPECT_FALSE(world.get<TriggerEventAction>("slab").checkInTarget(&world.object("a").transform()));

    // Takes away the sensor whose list the trap reads. The trap must notice this, log it and catch
    // nobody.
    engine::destroy(world.object("slab"));
    world.step();
    world.get<ActionCheckTrap>("trap").action();
    EXPECT_TRUE(world.log.contains("trap: the trigger whose list it reads is gone; nobody is caught"));
}

TEST(SensorTrapCheck, AHandedOverEntrantIsAddedOnceAndAListReplacesTheSensorsList) {
    {
        World world;
        Json check = {{"enter", true}, {"isManyEnter", true}, {"actionEnter", ref("trap")}};
        // No sendList here, so the trap doesn't read the door's list and depends on the entrants
        // handed to it by the enter action.
        world.load(graph({ball("a", {20, 0, 0}, {component("TestCatcher")}), ball("b", {23, 0, 0}, {component("TestCatcher")}),
                          nodeObject("trap", "ActionCheckTrap", {{"tagTrap", "None"}}),
                          volume("door", "EventTriggerDoor", {{"isMany", true}, {"targets", next({"a"})}, {"checkType", check}})}));
        world.step();
        // In, out and in again hands "a" over twice. The log is cleared afterwards, so the one
        // line expected below comes from the manual run alone.
        moveTo(world, "a", {0, 0, 0});
        moveTo(world, "a", away);
        moveTo(world, "a", {0, 0, 0});
        world.log.clear();
        ActionCheckTrap& trap = world.get<ActionCheckTrap>("trap");
        trap.action();
        EXPECT_EQ(caught(world), (std::vector<std::string>{"caught a 0 none"})) << "entered twice, listed once";
    }

    // A reader of a sensor's list that is handed a plain list works on that list from then on.
    World other;
    // "a" starts inside and is the one target. No enter action is named, so the trap runs just
    // when the test calls it.
    other.load(graph({ball("a", {0, 0, 0}, {component("TestCatcher")}), ball("b", {23, 0, 0}, {component("TestCatcher")}),
                      nodeObject("trap", "ActionCheckTrap", {{"tagTrap", "None"}}),
                      volume("slab", "TriggerEventAction",
                             {{"targets", next({"a"})}, {"checkType", {{"enter", true}}}, {"sendList", next({"trap"})}})}));
    other.step(3);
    ActionCheckTrap& reader = other.get<ActionCheckTrap>("trap");
    // A single transform handed to a trap that reads a sensor's list is ignored: "b" isn't caught
    // and "a" still is.
    reader.setInTarget(&other.object("b").transform());
    reader.action();
    EXPECT_EQ(caught(other), (std::vector<std::string>{"caught a 0 none"})) << "nothing is added to the sensor's list";
    other.log.clear();
    // A whole list, unlike a single transform, takes the place of the sensor's list: now "b" is
    // caught and "a" isn't, though it never left the box.
    reader.setInTarget(TriggerSendInTarget::TargetList{&other.object("b").transform()});
    reader.action();
    EXPECT_EQ(caught(other), (std::vector<std::string>{"caught b 0 none"}));
}

TEST(EventTriggerChecker, RunsEnterForThePlayerAndStayWhileItIsOffTheGround) {
    struct Case {
        const char* name;
        Json check;
        bool grounded;
        std::vector<std::string> ran;  // after entering, leaving and entering again, merged runs
    };
    const Json enterOnce = {{"enter", true}, {"actionEnter", ref("onEnter")}, {"stay", true}, {"actionStay", ref("onStay")}};
    Json enterMany = enterOnce;
    enterMany["isManyEnter"] = true;
    // The last row has stay without enter, so no player gets stored and the stay action has nobody
    // to run for, even though the player is inside and airborne.
    const Case cases[] = {
        {"enter once, stay while airborne", enterOnce, false, {"onEnter", "onStay"}},
        {"enter on every entry with isManyEnter", enterMany, false, {"onEnter", "onStay", "onEnter", "onStay"}},
        {"no stay on the ground", enterOnce, true, {"onEnter"}},
        {"stay does nothing before a player is stored", {{"stay", true}, {"actionStay", ref("onStay")}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({ball("hero", {20, 0, 0}, {component("ThirdPersonCharacter"), component("PlayerCtrl")}, "PLAYER"),
                          ball("rock", {23, 0, 0}), nodeObject("onEnter", "TestChannelAction"),
                          nodeObject("onStay", "TestChannelAction"),
                          volume("ledge", "EventTriggerChecker", {{"checkTriggers", c.check}})}));
        world.step();
        world.get<ThirdPersonCharacter>("hero").m_IsGrounded = c.grounded;
        world.log.clear();
        // The untagged rock goes in first and stays there, so the player comes and goes with
        // another collider already inside.
        moveTo(world, "rock", {0, 0, 0});
        moveTo(world, "hero", {0, 0, 0});
        moveTo(world, "hero", away);
        moveTo(world, "hero", {0, 0, 0});
        std::vector<std::string> ran;
        // The stay action can log many times per visit, so equal neighbours are merged and the
        // result doesn't depend on the frame count: onEnter, onStay, onStay becomes onEnter,
        // onStay. With enter-once the second visit adds no onEnter, so its stays merge into the
        // first visit's.
        for (const std::string& t : world.logTexts())
            if ((t == "onEnter" || t == "onStay") && (ran.empty() || ran.back() != t)) ran.push_back(t);
        EXPECT_EQ(ran, c.ran);
    }
}

/// A goal spot at the origin with two end points, the game's input hub, and two boxes.
struct GoalSpot {
    World world;
    // The manager and the hub sit far below the goal, out of reach of its box. The closing step
    // runs the first frame, so what the goal logs at the start is there when a test looks.
    explicit GoalSpot(Json endPoints, bool checkY = false) {
        world.load(graph({placed("gm", {0, -50, 0}, {component("GameManager")}),
                          placed("hub", {0, -40, 0}, {component("MovePoint")}), placed("spotA", {0.5f, 1, 0}),
                          placed("spotB", {-0.5f, 1, 0}),
                          ball("right", {20, 0, 0}, {component("TestGimmick")}, "MOVEGIMMICK"),
                          ball("wrong", {23, 0, 0}, {component("TestGimmick")}, "MOVEGIMMICK"),
                          volume("goal", "EventTriggerMoveEnd", {{"checkY", checkY}, {"moveEndPos", std::move(endPoints)}})}));
        world.step();
    }
    MovePoint& hub() { return world.get<MovePoint>("hub"); }
    TestGimmick& box(const char* id) { return world.get<TestGimmick>(id); }
};

// Pairs a spot with the box that belongs on it; the order of such pairs matters when two spots are
// equally near.
Json endPoint(const std::string& spot, const std::string& box) { return {{"endPoint", ref(spot)}, {"endGimmick", ref(box)}}; }

TEST(EventTriggerMoveEnd, TheRightBoxRunsItsGimmickWithInputLockedAndAWrongOneUnlocks) {
    struct Case {
        const char* name;
        const char* box;
        const char* verdict;
        bool lockedAfter;
    };
    const Case cases[] = {{"the box that belongs there", "right", "정답 기믹!", true},
                          {"another box", "wrong", "틀렸어....", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spot is 1 m above the boxes: without checkY only the ground distance counts.
        GoalSpot spot(Json::array({endPoint("spotA", "right")}));
        // Straight below spotA: the ground distance is 0 while the full distance is 1.
        moveTo(spot.world, c.box, {0.5f, 0, 0});
        EXPECT_TRUE(spot.world.log.contains("무브기믹 도착"));
        EXPECT_TRUE(spot.hub().getMoveLockCheck()) << "input is locked while the box is taken in";
        // Long enough for the routine to get from the arrival to its verdict; the checks above
        // look at it just 0.1 seconds in.
        spot.world.stepSeconds(2.5f);
        EXPECT_TRUE(spot.world.log.contains("엔드포인트에 가까워졌어!"));
        EXPECT_TRUE(spot.world.log.contains(c.verdict));
        // The right box leaves input locked and has its gimmickAction run; the wrong one gets
        // neither, and the lock is released. Both are told selectCancleChild.
        EXPECT_EQ(spot.hub().getMoveLockCheck(), c.lockedAfter);
        EXPECT_EQ(spot.world.log.contains("여기 들어오지? 액션기믹을 실행할것이야!"), c.lockedAfter) << "gimmickAction";
        EXPECT_NE(std::find(spot.box(c.box).calls.begin(), spot.box(c.box).calls.end(), "selectCancleChild"),
                  spot.box(c.box).calls.end());
        EXPECT_NEAR(spot.world.object(c.box).transform().position().y, 0, 1e-4f) << "the box keeps its height";
    }
}

TEST(EventTriggerMoveEnd, OneRoutinePerBoxAndTheFirstOfEqualEndPointsWins) {
    {
        GoalSpot spot(Json::array({endPoint("spotA", "wrong"), endPoint("spotB", "right")}));
        EventTriggerMoveEnd& goal = spot.world.get<EventTriggerMoveEnd>("goal");
        // From the origin both spots are 0.5 away on the ground, so the first in the list, spotA,
        // wins. From x = -0.2 the distances are 0.7 and 0.3, and spotB is chosen.
        spot.world.object("right").transform().setPosition({0, 0, 0});
        EXPECT_EQ(goal.getMoveEndPoint(&spot.box("right"))->endPoint.get(), &spot.world.object("spotA").transform());
        spot.world.object("right").transform().setPosition({-0.2f, 0, 0});
        EXPECT_EQ(goal.getMoveEndPoint(&spot.box("right"))->endPoint.get(), &spot.world.object("spotB").transform());

        // The world hasn't been stepped since the box was moved for the lookups, so those
        // positions caused no entry. The box is put back outside before the entries that count.
        spot.world.object("right").transform().setPosition(away);
        spot.world.step();
        // Enters, leaves and enters again within 0.3 seconds, while the first routine is still
        // running. spotB is nearest and is paired with "right", hence the single right verdict
        // later.
        moveTo(spot.world, "right", {-0.5f, 0, 0.2f});
        moveTo(spot.world, "right", away);
        moveTo(spot.world, "right", {-0.5f, 0, 0.2f});
        EXPECT_EQ(spot.world.log.count("무브기믹 도착"), 1) << "entries while its routine runs are ignored";
        spot.world.stepSeconds(3);
        EXPECT_EQ(spot.world.log.count("정답 기믹!"), 1);
    }

    // With no end points the goal logs that at the start, and a box entering neither starts a
    // routine nor locks input.
    GoalSpot none(Json::array());
    EXPECT_TRUE(none.world.log.contains("엔드포인트가 없습니다."));
    moveTo(none.world, "right", {0, 0, 0});
    EXPECT_FALSE(none.world.log.contains("무브기믹 도착"));
    EXPECT_FALSE(none.hub().getMoveLockCheck());
}

TEST(PassThroughSensors, ReportEveryColliderToTheCallbacksThatAreSet) {
    for (const char* kind : {"TriggerEventSendTarget", "TriggerEventSendTrans"}) {
        SCOPED_TRACE(kind);
        World world;
        // Two spheres on one body, the second shifted by 0.5 along z, so that a sensor reporting
        // per object would give one call where two are expected.
        Json twoBalls = placed("crab", {20, 0, 0},
                               {component("SphereCollider", {{"radius", 0.3f}}),
                                component("SphereCollider", {{"radius", 0.3f}, {"center", {0, 0, 0.5f}}}),
                                component("Rigidbody", {{"isKinematic", true}})});
        world.load(graph({twoBalls, ball("marker", {23, 0, 0}, {}, "MovePoint"), volume("eye", kind, Json::object())}));
        world.step();
        auto* eye = world.object("eye").getComponent<TriggerEventBase>();
        ASSERT_NE(eye, nullptr);
        std::vector<std::string> seen;
        // Builds a callback that adds its label and the object's name to the shared list; the
        // label is copied because the callback outlives this call.
        auto note = [&seen](std::string what) {
            return [&seen, what](engine::Transform* t) { seen.push_back(what + " " + t->gameObject().name()); };
        };
        // Stay and exit are left null, so the crab lingering and leaving must pass without a call.
        eye->setTriggerESE(note("enter"), nullptr, nullptr);
        moveTo(world, "crab", {0, 0, 0});
        moveTo(world, "marker", {0, 0, 0});
        moveTo(world, "crab", away);
        EXPECT_EQ(seen, (std::vector<std::string>{"enter crab", "enter crab"})) << "one call per entering collider";

        seen.clear();
        // The other way round: entering is now silent, so the first entry is a stay, and the last
        // two are the exits of the crab's two spheres.
        eye->setTriggerESE(nullptr, note("stay"), note("exit"));
        moveTo(world, "crab", {0, 0, 0});
        moveTo(world, "crab", away);
        // The marker has been inside since the first half, so this covers its staying and its
        // leaving as well as its entry.
        moveTo(world, "marker", away);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), "stay crab");
        EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()), (std::vector<std::string>{"exit crab", "exit crab"}));
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::string& s) { return s.ends_with("crab"); }))
            << "the tap marker is never reported";
    }
}

} // namespace
} // namespace qmr::test
