// Throws: the straight rising flight with its speed curve and spin, the boomerang's curved legs
// out and back while its target moves, frames that stop time, and objects that are missing or
// start on their target.
#include "ActionProbes.h"

#include "actions/ActionThrow.h"

#include <cmath>

namespace qmr::test {
namespace {

using engine::Vector3;

Json throwNode(Json fields) {
    // fields is taken by value so that nextAction can be added without changing the caller's JSON.
    // Every throw therefore ends in the junction "next", which the tests use to see that a flight
    // is over.
    fields["nextAction"] = next({"next"});
    return nodeObject("throw", "ActionThrow", std::move(fields));
}

Json boomerangNode(Json fields) {
    fields["nextAction"] = next({"next"});
    return nodeObject("boom", "ActionThrowBoomerang", std::move(fields));
}

Vector3 positionOf(World& world, const std::string& id) { return world.object(id).transform().position(); }

/// Steps until the junction "next" runs once more, at most `limit` seconds; answers the scaled seconds it took.
float flyUntilChained(World& world, float limit = 20) {
    // The limit is measured in scaled time, so the time scale must be above 0 here. Reaching the
    // limit is not reported as a failure: the caller has to check runsOf afterwards.
    const double from = world.engine.time().time();
    // The runs so far are remembered, so the helper also works for a second throw in the same
    // world, where "next" is already in the log.
    const int before = runsOf(world, "next");
    while (runsOf(world, "next") == before && world.engine.time().time() - from < limit) world.step();
    return static_cast<float>(world.engine.time().time() - from);
}

/// A speed curve from 1 down to 0 over its span.
const Json fallingCurve = {{"start", 1}, {"end", 0}, {"changeCurve", {{"keys", {{0, 1}, {1, 0}}}}}};

TEST(ActionThrow, FliesTheLineTakenAtTheThrowAndChainsWhenTheDistanceIsCovered) {
    struct Case {
        const char* name;
        Json fields;
        float seconds;  // until the chain
        float topY;     // height at the end
    };
    // The mark is 10 away, so speed 2 takes 10 / 2 = 5 s and speed 5 takes 10 / 5 = 2 s, with the
    // height reaching the whole of up by then. A seconds value of 0 is not a duration; it sends
    // the row to the separate check for the curve.
    const Case cases[] = {
        {"speed 2 crosses 10 in five seconds", {{"speed", 2}}, 5, 0},
        {"the rise adds up to up", {{"speed", 5}, {"up", 3}}, 2, 3},
        {"a curve that falls to 0 goes on at 0.1 to the end", {{"isSpeedChanger", true}, {"speedChanger", fallingCurve}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Json fields = c.fields;
        fields["throwTran"] = ref("stone");
        fields["targetTran"] = ref("mark");
        world.load(graph({placed("stone", {0, 0, 0}), placed("mark", {0, 0, 10}), junction("next"), throwNode(fields)}));
        ActionThrow& node = world.get<ActionThrow>("throw");
        node.action();
        EXPECT_EQ(runsOf(world, "next"), 0) << "the chain waits for the flight";
        // dis is the distance from the stone to the mark, measured when action() is called and not
        // during the flight.
        EXPECT_FLOAT_EQ(node.dis, 10);
        // The limit is raised from 20 to 200 because the row with the falling curve needs about 33
        // s.
        const float took = flyUntilChained(world, 200);
        ASSERT_EQ(runsOf(world, "next"), 1);
        const Vector3 at = positionOf(world, "stone");
        EXPECT_NEAR(at.x, 0, 1e-4) << "straight toward the mark";
        // The flight ends on a whole frame, so it may miss the mark by up to one step. With 30
        // frames a second, speed 5 covers about 0.17 in a frame, which fits the 0.2 allowed.
        EXPECT_NEAR(at.z, 10, 0.2);
        EXPECT_NEAR(at.y, c.topY, 0.1);
        if (c.seconds > 0) {
            EXPECT_NEAR(took, c.seconds, 0.1);
        } else {
            // 23 s down to speed 0.1 (10 ln 10), then the last unit at 0.1.
            EXPECT_NEAR(took, 33, 0.5) << "the tail of the flight crawls at 0.1 and still arrives";
        }
    }
}

TEST(ActionThrow, EveryThrowScalesTheDesignersCurveAnew) {
    World world;
    // A flat curve at 1 with speed 3 gives a steady 3 units a second, so 6 units take 2 s.
    const Json curve = {{"start", 1}, {"end", 1}, {"changeCurve", {{"keys", {{0, 1}, {1, 1}}}}}};
    world.load(graph({placed("stone", {0, 0, 0}), placed("mark", {0, 0, 6}), junction("next"),
                      throwNode({{"throwTran", ref("stone")}, {"targetTran", ref("mark")}, {"speed", 3},
                                 {"isSpeedChanger", true}, {"speedChanger", curve}})}));
    ActionThrow& node = world.get<ActionThrow>("throw");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The first flight leaves the stone at the mark, and a throw that starts on its target
        // ends at once, so it is put back before each run.
        world.object("stone").transform().setPosition({0, 0, 0});
        node.action();
        EXPECT_NEAR(flyUntilChained(world), 2, 0.1) << "three units a second, every time";
        EXPECT_EQ(runsOf(world, "next"), run + 1);
        // The scaling by speed must not be written back into these fields. If start and end were
        // left at 3, the second throw would scale them to 9 and take about 0.67 s instead of 2.
        EXPECT_EQ(node.speedChanger.start, 1);
        EXPECT_EQ(node.speedChanger.end, 1);
        EXPECT_EQ(node.speed, 3);
    }
}

TEST(ActionThrow, NothingMovesOrRisesWhileTimeStandsStill) {
    World world;
    world.load(graph({placed("stone", {0, 0, 0}), placed("mark", {0, 0, 10}), junction("next"),
                      throwNode({{"throwTran", ref("stone")}, {"targetTran", ref("mark")}, {"speed", 2}, {"up", 4},
                                 {"isRotate", true}, {"rotateSpeed", 90}})}));
    world.get<ActionThrow>("throw").action();
    // 15 frames are half a second, enough to be well inside a flight of 5 s.
    world.step(15);
    engine::Transform& stone = world.object("stone").transform();
    const Vector3 before = stone.position();
    const float yaw = stone.localEulerAngles().y;
    // Makes sure the stone was already rising; if it had not left the ground, the equality checks
    // below would prove nothing about the pause.
    ASSERT_GT(before.y, 0);
    world.engine.time().setTimeScale(0);
    world.step(60);
    // The comparison is exact: movement, rise and spin all have to scale with frame time, and even
    // a tiny drift over the 60 frames would fail.
    EXPECT_EQ(stone.position(), before);
    EXPECT_EQ(stone.localEulerAngles().y, yaw);
    world.engine.time().setTimeScale(1);
    world.step();
    EXPECT_GT(stone.position().z, before.z);
    // 15 frames before the pause and one after it make 16 / 30 s already flown. With the rest of
    // the flight that has to come to 10 / 2 = 5 s.
    EXPECT_NEAR(flyUntilChained(world) + 16.0f / 30, 5, 0.1) << "the pause adds nothing to the flight";
    EXPECT_NEAR(stone.position().y, 4, 0.1);
}

TEST(ActionThrow, AThrowStartingOnItsTargetEndsThereAtOnce) {
    for (const bool unActive : {false, true}) {
        SCOPED_TRACE(unActive ? "deactivated" : "left active");
        World world;
        // The distance is 0 here, so there is no direction to take and nothing to divide the
        // progress by. up and forward are set to show that neither moves the stone.
        world.load(graph({placed("stone", {2, 1, 2}), placed("mark", {2, 1, 2}), junction("next"),
                          throwNode({{"throwTran", ref("stone")}, {"targetTran", ref("mark")}, {"up", 5},
                                     {"forward", 2}, {"isThrowUnActive", unActive}})}));
        world.get<ActionThrow>("throw").action();
        // The chain has run before the first step, so this flight ends inside action() itself.
        EXPECT_EQ(runsOf(world, "next"), 1);
        world.step(5);
        // NaN is not equal to anything, so this exact comparison also fails if a division by the
        // zero distance reached the position.
        EXPECT_EQ(positionOf(world, "stone"), Vector3(2, 1, 2)) << "no NaN, no flight";
        EXPECT_EQ(world.object("stone").activeSelf(), !unActive);
    }
}

TEST(ActionThrow, IsThrowUnActiveHidesTheObjectWhenTheFlightEnds) {
    World world;
    world.load(graph({placed("stone", {0, 0, 0}), placed("mark", {3, 0, 0}), junction("next"),
                      throwNode({{"throwTran", ref("stone")}, {"targetTran", ref("mark")}, {"speed", 3},
                                 {"isThrowUnActive", true}, {"isDebug", true}})}));
    world.get<ActionThrow>("throw").action();
    // 3 units at speed 3 take 1 s, and 10 frames are a third of that.
    world.step(10);
    EXPECT_TRUE(world.object("stone").activeSelf()) << "still in the air";
    flyUntilChained(world);
    EXPECT_FALSE(world.object("stone").activeSelf());
    // Exactly one such line is expected, so the end of the flight must be handled once and not
    // again in later frames.
    EXPECT_EQ(world.log.count("던지기 끝"), 1);
}

// ---- ActionThrowBoomerang ----

/// Thrower at the origin facing +z, the target 8 ahead.
std::vector<Json> yard(Json fields) {
    // speedTime 2 covers the way out and back, one second for each leg. The blade starts turned by
    // 30 degrees so that a test can see whether its rotation is restored after the flight.
    fields["model"] = ref("blade");
    fields["target"] = ref("mark");
    fields["speedTime"] = 2;
    return {placed("blade", {0, 0, 0}, {}, {0, 30, 0}), placed("mark", {0, 0, 8}), junction("next"), boomerangNode(fields)};
}

TEST(ActionThrowBoomerang, MakesItsMarkersOnCreation) {
    World world;
    // action() is not called in this test, so both markers must exist as soon as the graph is
    // loaded.
    world.load(graph(yard({})));
    ActionThrowBoomerang& node = world.get<ActionThrowBoomerang>("boom");
    ASSERT_TRUE(node.point);
    ASSERT_TRUE(node.starter);
    EXPECT_EQ(node.point->name(), "BoomerangPoint");
    EXPECT_EQ(node.starter->name(), "BoomerangStarter");
}

TEST(ActionThrowBoomerang, FliesOutAlongOneSideAndBackAlongTheOther) {
    struct Case {
        const char* name;
        Json fields;
        float outSide;  // sign of x halfway out, the thrower facing +z (0: straight)
        bool attack;
    };
    // leftThrow is left out in the first row and set to false in the second, so the pair also
    // fixes the default side. The attack row has the same margin as the first and differs in
    // ending at the target.
    const Case cases[] = {
        {"left throw", {{"rangeMargin", {0.5, 0, 0}}}, -1, false},
        {"right throw mirrors it", {{"rangeMargin", {0.5, 0, 0}}, {"leftThrow", false}}, 1, false},
        {"no margin flies straight", Json::object(), 0, false},
        {"an attack stays at the target", {{"rangeMargin", {0.5, 0, 0}}}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Json fields = c.fields;
        fields["isAttack"] = c.attack;
        world.load(graph(yard(fields)));
        world.get<ActionThrowBoomerang>("boom").action();
        // Half a second is the middle of the outward leg, where the blade should be well off the
        // straight line.
        stepTo(world, world.engine.time().unscaledTime() + 0.5);
        const float outX = positionOf(world, "blade").x;
        // flyUntilChained starts counting at this point, so the half second already flown is added
        // back.
        const float took = flyUntilChained(world) + 0.5f;
        ASSERT_EQ(runsOf(world, "next"), 1);
        if (c.attack) {
            // An attack has just the outward leg, which is half of speedTime. The chain runs
            // there, and the checks on the return and the rotation are skipped.
            EXPECT_NEAR(took, 1, 0.1);
            EXPECT_EQ(positionOf(world, "blade"), Vector3(0, 0, 8));
            continue;
        }
        EXPECT_NEAR(took, 2, 0.15);
        EXPECT_EQ(positionOf(world, "blade"), Vector3(0, 0, 0));
        EXPECT_NEAR(world.object("blade").transform().localEulerAngles().y, 30, 0.01) << "rotation given back";
        if (c.outSide == 0) {
            EXPECT_NEAR(outX, 0, 1e-4);
        } else {
            // Multiplying by the expected sign lets one comparison serve both sides: an x of -1.5
            // on a left throw gives 1.5, while the same x on a right throw gives -1.5 and fails.
            EXPECT_GT(outX * c.outSide, 1) << "bent to its side";
        }
    }
}

TEST(ActionThrowBoomerang, TheEndFollowsAMovingTargetAndTheReturnTakesTheMirroredSide) {
    World world;
    world.load(graph(yard({{"rangeMargin", {0.5, 0, 0}}})));
    world.get<ActionThrowBoomerang>("boom").action();
    engine::Transform& mark = world.object("mark").transform();
    engine::Transform& blade = world.object("blade").transform();
    // Sideways offset from the straight line to the target, taken where each leg crosses z = 4.
    float outSide = 0, backSide = 0, outGap = 99, backGap = 99;
    bool back = false;
    // 120 frames are 4 s, twice the expected flight, so a boomerang that does not return ends the
    // loop instead of hanging the test.
    for (int frame = 0; frame < 120 && runsOf(world, "next") == 0; ++frame) {
        // The target moves before the step, so the blade is steered toward the same position it is
        // compared with afterwards. It stands still once reached, which keeps the return leg
        // simple to measure.
        if (!back) mark.setPosition(mark.position() + Vector3(0.05f, 0, 0));
        world.step();
        if (!back && blade.position() == mark.position()) back = true;  // put on the target: the outward leg is over
        const float gap = std::abs(blade.position().z - 4);
        // The line from the origin to the mark at z = 8 is at half the mark's x when z is 4: with
        // the mark at x = 1.5 it passes x = 0.75. This holds just near z = 4, so each leg keeps
        // the sample with the smallest gap.
        const float side = blade.position().x - mark.position().x / 2;
        if (!back && gap < outGap) outGap = gap, outSide = side;
        if (back && gap < backGap) backGap = gap, backSide = side;
    }
    EXPECT_TRUE(back) << "the moving target was reached";
    EXPECT_GT(std::abs(outSide), 1);
    EXPECT_GT(std::abs(backSide), 1);
    // A negative product means opposite signs. The two checks before it make sure that neither
    // offset is merely noise around 0.
    EXPECT_LT(outSide * backSide, 0) << "the return bends to the other side";
    EXPECT_EQ(runsOf(world, "next"), 1);
    EXPECT_EQ(blade.position(), Vector3(0, 0, 0)) << "back where it was thrown from";
}

TEST(Throws, AMissingObjectOrTargetIsLoggedAndTheChainGoesOn) {
    struct Case {
        const char* name;
        Json node;
        const char* line;
    };
    // Each row leaves out one reference and keeps the other, so the log line has to name the field
    // that is really missing.
    const Case cases[] = {
        {"a throw without an object", throwNode({{"targetTran", ref("mark")}}), "throw: ActionThrow has no throwTran; nothing is thrown"},
        {"a throw without a target", throwNode({{"throwTran", ref("stone")}}), "throw: ActionThrow has no targetTran; nothing is thrown"},
        {"a boomerang without a model", boomerangNode({{"target", ref("mark")}}),
         "boom: ActionThrowBoomerang has no model; nothing is thrown"},
        {"a boomerang without a target", boomerangNode({{"model", ref("stone")}}),
         "boom: ActionThrowBoomerang has no target; nothing is thrown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.load(graph({placed("stone", {0, 0, 0}), placed("mark", {0, 0, 4}), junction("next"), c.node}));
        // The id comes from the row's own JSON, and ActionEvent is a base both throw nodes can be
        // reached through, so one loop serves both types.
        world.object(c.node["id"].get<std::string>()).getComponent<ActionEvent>()->action();
        world.step(3);
        EXPECT_TRUE(world.log.contains(c.line));
        // The chain runs once although nothing flies, so a sequence built on the throw does not
        // stall. The steps before this give a wrongly started flight time to show in the position.
        EXPECT_EQ(runsOf(world, "next"), 1);
        EXPECT_EQ(positionOf(world, "stone"), Vector3(0, 0, 0));
    }
}

TEST(Throws, AnObjectDestroyedInFlightEndsTheFlightWithTheChain) {
    for (const char* id : {"throw", "boom"}) {
        SCOPED_TRACE(id);
        World world;
        // Both nodes refer to the same stone, but just the one named by id is started, so the
        // single run of next belongs to it.
        world.load(graph({placed("stone", {0, 0, 0}), placed("mark", {0, 0, 4}), junction("next"),
                          throwNode({{"throwTran", ref("stone")}, {"targetTran", ref("mark")}}),
                          boomerangNode({{"model", ref("stone")}, {"target", ref("mark")}, {"speedTime", 2}})}));
        world.object(id).getComponent<ActionEvent>()->action();
        world.step(3);
        // Three frames are a tenth of a second, so the stone is still on its way when it is
        // destroyed. The node has to notice this within the next three frames, before it touches
        // the transform again.
        engine::destroy(world.object("stone"));
        world.step(3);
        EXPECT_EQ(runsOf(world, "next"), 1);
        // id is a plain character pointer; wrapping one side in std::string makes this compare the
        // text and not the addresses.
        EXPECT_TRUE(world.log.contains(std::string(id) + (id == std::string("throw")
                                                              ? ": the throwTran of ActionThrow is gone; the flight ends"
                                                              : ": the model of ActionThrowBoomerang is gone; the flight ends")));
    }
}

} // namespace
} // namespace qmr::test
