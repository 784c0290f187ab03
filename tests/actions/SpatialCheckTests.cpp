// Bearing and distance checks: the range test's boundaries, chaining, one-shot entries, missing
// transforms and the per-key range watchers.
#include "ActionProbes.h"

#include "actions/ActionCheckSpatial.h"

#include <cmath>

namespace qmr::test {
namespace {

// Places a key and a target at a known bearing or distance, fires a check node and reads the
// outcome from the order in which junctions ran. For the angle checks those are "pass", "fail" and
// "next", and the answer is complete when action() returns. ActionCheckRange instead starts
// watchers that go on measuring from frame to frame, so its tests drive the world with step() and
// share a fixture. ActionCheckRangeInOut measures once per call and picks one of two actions.
constexpr float degToRad = 3.14159265f / 180;

/// Five metres from the origin at `bearing` degrees (0 along +z, positive toward +x).
std::vector<float> at(float bearing) { return {5 * std::sin(bearing * degToRad), 0, 5 * std::cos(bearing * degToRad)}; }

// A null rangeMin leaves the key out, so the entry's default applies; a null target is written as
// null and means that there is no target. The named arguments are written after extra is taken and
// win over equal keys in it. The scene also has to hold the junctions from outcomes(), since the
// entry refers to "pass" and "fail".
Json angleEntry(Json checkType, float range, Json rangeMin, Json target, Json extra = Json::object()) {
    extra["checkType"] = std::move(checkType);
    extra["range"] = range;
    if (!rangeMin.is_null()) extra["rangeMin"] = std::move(rangeMin);
    extra["target"] = std::move(target);
    extra["action"] = ref("pass");
    extra["actionFalse"] = ref("fail");
    return extra;
}

// checkList is an array of key and value pairs; the value is a single entry for ActionCheckAngle
// and an object with a "data" array for ActionCheckAngleMulti. The node's id is "check" in all
// scenes.
Json angleCheck(const std::string& type, Json checkList, Json extra = Json::object()) {
    extra["checkList"] = std::move(checkList);
    extra["nextAction"] = next({"next"});
    return nodeObject("check", type, std::move(extra));
}

// The three junctions that angleEntry and angleCheck refer to. Tests add their keys, targets and
// the node to this list.
std::vector<Json> outcomes() { return {junction("pass"), junction("fail"), junction("next")}; }

TEST(ActionCheckAngle, TestsTheTargetsBearingFromTheKey) {
    struct Case {
        const char* name;
        Json checkType;
        float range;
        Json rangeMin;  // null: the entry's default
        float bearing;
        float keyYaw;
        bool passes;
    };
    // With a range of 30, a rangeMin of 0 mirrors the range to -30..30, so 29 and -29 pass while
    // 31 and -31 fail. The default of -1 is taken literally and gives -1..30, so -5 fails and 10
    // passes. Bounds of 80 and 100 take 90 but not -90. The bearing is relative to the key: a
    // target at 90 seen by a key turned 90 reads 0. The EQUAL and boundary cases can be exact
    // because at(0) is exactly {0, 0, 5}.
    const Case cases[] = {
        {"DOWN 30 with rangeMin 0 takes straight ahead", "DOWN", 30, 0, 0, 0, true},
        {"DOWN 30 takes 29 degrees right", "DOWN", 30, 0, 29, 0, true},
        {"DOWN 30 takes 29 degrees left", "DOWN", 30, 0, -29, 0, true},
        {"DOWN 30 refuses 31 degrees right", "DOWN", 30, 0, 31, 0, false},
        {"DOWN 30 refuses 31 degrees left", "DOWN", 30, 0, -31, 0, false},
        {"DOWN 30 refuses a target behind the key", "DOWN", 30, 0, 180, 0, false},
        {"bounds in the wrong order are swapped", "DOWN", -30, 30, 20, 0, true},
        {"swapped bounds still refuse what lies outside", "DOWN", -30, 30, 40, 0, false},
        {"the default rangeMin of -1 is a bound of its own", "DOWN", 30, nullptr, -5, 0, false},
        {"inside the default bounds", "DOWN", 30, nullptr, 10, 0, true},
        {"UP 0 refuses exactly ahead", "UP", 0, 0, 0, 0, false},
        {"UP 0 takes the right side", "UP", 0, 0, 1, 0, true},
        {"UP 0 refuses the left side", "UP", 0, 0, -1, 0, false},
        {"UP_AND_EQUAL 0 takes exactly ahead", "UP_AND_EQUAL", 0, 0, 0, 0, true},
        {"DOWN 0 refuses exactly ahead", "DOWN", 0, 0, 0, 0, false},
        {"DOWN 0 takes the left side", "DOWN", 0, 0, -1, 0, true},
        {"DOWN_AND_EQUAL 0 takes exactly ahead", "DOWN_AND_EQUAL", 0, 0, 0, 0, true},
        {"EQUAL 0 takes exactly ahead", "EQUAL", 0, 0, 0, 0, true},
        {"UP with a range never passes once its bounds are put in order", "UP", 30, 0, 90, 0, false},
        {"UP with a range refuses the other side too", "UP", 30, 0, -90, 0, false},
        {"positive bearings lie to the key's right", "DOWN_AND_EQUAL", 100, 80, 90, 0, true},
        {"negative bearings lie to the key's left", "DOWN_AND_EQUAL", 100, 80, -90, 0, false},
        {"the bearing is taken in the key's own frame", "DOWN", 30, 0, 90, 90, true},
        {"a check type outside the table never passes", 9, 30, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<Json> objects = outcomes();
        objects.push_back(placed("key", {0, 0, 0}, {}, {0, c.keyYaw, 0}));
        objects.push_back(placed("target", at(c.bearing)));
        // Scene data refuses a number that names no check type, so such a type is set after the load.
        const bool unnamed = c.checkType.is_number();
        objects.push_back(angleCheck("ActionCheckAngle", {{{"key", ref("key")},
                                                           {"value", angleEntry(unnamed ? Json("EQUAL") : c.checkType, c.range,
                                                                                c.rangeMin, ref("target"))}}}));
        world.load(graph(objects));
        ActionCheckAngle& check = world.get<ActionCheckAngle>("check");
        if (unnamed) check.checkList.entries[0].second.checkType = static_cast<CheckType>(c.checkType.get<int>());
        check.action();
        // A plain miss also chains, so "next" follows either outcome and the order shows that the
        // entry's own action runs first.
        EXPECT_EQ(trace(world), (std::vector<std::string>{c.passes ? "pass" : "fail", "next"}));
        // Straight behind reads as 180 or -180.
        const float off = std::remainder(check.checkList.entries[0].second.checkValue - (c.bearing - c.keyYaw), 360.0f);
        // The remainder brings the difference into -180..180 before the comparison. A measured
        // -180 against an expected 180 differs by -360, which becomes 0.
        EXPECT_NEAR(off, 0, 1e-3f);
        ASSERT_EQ(check.keyList.size(), 1u);
        EXPECT_EQ(check.keyList[0].get(), &world.object("key").transform());
    }
}

TEST(ActionCheckAngle, ChainingFollowsIsNextActionFalseCall) {
    struct Case {
        const char* name;
        bool falseCall;
        float bearing;
        std::vector<std::string> ran;
    };
    // With the flag set the node chains only if nothing passed: bearing 0 gives "pass" alone,
    // while bearing 90 gives "fail", "next". Without it both outcomes chain.
    const Case cases[] = {
        {"a pass with isNextActionFalseCall does not chain", true, 0, {"pass"}},
        {"no pass with isNextActionFalseCall chains", true, 90, {"fail", "next"}},
        {"without it a pass chains", false, 0, {"pass", "next"}},
        {"without it no pass chains", false, 90, {"fail", "next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<Json> objects = outcomes();
        objects.push_back(placed("key", {0, 0, 0}));
        objects.push_back(placed("target", at(c.bearing)));
        objects.push_back(angleCheck("ActionCheckAngle", {{{"key", ref("key")}, {"value", angleEntry("DOWN", 30, 0, ref("target"))}}},
                                     {{"isNextActionFalseCall", c.falseCall}}));
        world.load(graph(objects));
        world.get<ActionCheckAngle>("check").action();
        EXPECT_EQ(trace(world), c.ran);
    }
}

// The first call passes and switches the entry off by clearing isEnable. The second call skips the
// entry, so neither "pass" nor "fail" runs, but the node still chains. The log is not cleared in
// between, so the trace covers both calls.
TEST(ActionCheckAngle, AnEntryWithoutIsManyPassesOnceAndIsSkippedAfter) {
    World world;
    std::vector<Json> objects = outcomes();
    objects.push_back(placed("key", {0, 0, 0}));
    objects.push_back(placed("target", at(0)));
    objects.push_back(angleCheck("ActionCheckAngle",
                                 {{{"key", ref("key")}, {"value", angleEntry("DOWN", 30, 0, ref("target"), {{"isMany", false}})}}}));
    world.load(graph(objects));
    ActionCheckAngle& check = world.get<ActionCheckAngle>("check");
    check.action();
    check.action();
    EXPECT_EQ(trace(world), (std::vector<std::string>{"pass", "next", "next"}));
    EXPECT_FALSE(check.checkList.entries[0].second.isEnable);
}

TEST(ActionCheckAngle, AMissingTargetIsThePlayerOrAFailedTest) {
    struct Case {
        const char* name;
        bool withPlayer;
        bool destroyKey;
        std::vector<std::string> ran;
        bool logged;
    };
    // A test that cannot be measured ends differently from a plain miss: it runs "fail" and logs,
    // but "next" does not follow. The last case keeps the player in the scene, so its failure
    // comes from the key alone.
    const Case cases[] = {
        {"no target measures the player", true, false, {"pass", "next"}, false},
        {"no target and no player fails without chaining", false, false, {"fail"}, true},
        {"a destroyed key fails without chaining", true, true, {"fail"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<Json> objects = outcomes();
        objects.push_back(placed("key", {0, 0, 0}));
        if (c.withPlayer) {
            objects.push_back(placed("gm", {0, 0, 0}, {component("GameManager")}));
            // A bearing of 10 lies within -30..30, so measuring the player gives a pass.
            Json player = placed("player", at(10));
            player["tag"] = "PLAYER";
            objects.push_back(player);
        }
        objects.push_back(angleCheck("ActionCheckAngle", {{{"key", ref("key")}, {"value", angleEntry("DOWN", 30, 0, nullptr)}}}));
        world.load(graph(objects));
        // Destroyed after the load, so the entry's reference was resolved first and then lost its
        // object.
        if (c.destroyKey) engine::destroyImmediate(world.object("key"));
        world.get<ActionCheckAngle>("check").action();
        EXPECT_EQ(trace(world), c.ran);
        EXPECT_EQ(world.log.containsPart("its test fails"), c.logged);
    }
}

TEST(ActionCheckAngleMulti, TestsEveryEntryOfEveryKey) {
    struct Case {
        const char* name;
        bool falseCall;
        std::vector<std::string> ran;
    };
    // k1 faces +z: "ahead" reads 0 and passes, "behind" reads 180 and fails. k2 is turned by 180,
    // so "behind" lies straight ahead of it and passes. One pass among the three entries is enough
    // to stop the chain when isNextActionFalseCall is set.
    const Case cases[] = {
        {"each entry runs its own outcome, then the node chains", false, {"pass", "fail", "pass", "next"}},
        {"a pass with isNextActionFalseCall stops the chain", true, {"pass", "fail", "pass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<Json> objects = outcomes();
        objects.push_back(placed("k1", {0, 0, 0}));
        objects.push_back(placed("k2", {0, 0, 0}, {}, {0, 180, 0}));
        objects.push_back(placed("ahead", at(0)));
        objects.push_back(placed("behind", at(180)));
        // Here a key's value wraps its entries in "data", which lets one key hold several tests.
        // They run in list order, key after key.
        Json list1 = {{"data", {angleEntry("DOWN", 30, 0, ref("ahead")), angleEntry("DOWN", 30, 0, ref("behind"))}}};
        Json list2 = {{"data", {angleEntry("DOWN", 30, 0, ref("behind"))}}};
        objects.push_back(angleCheck("ActionCheckAngleMulti",
                                     {{{"key", ref("k1")}, {"value", list1}}, {{"key", ref("k2")}, {"value", list2}}},
                                     {{"isNextActionFalseCall", c.falseCall}}));
        world.load(graph(objects));
        ActionCheckAngleMulti& check = world.get<ActionCheckAngleMulti>("check");
        check.action();
        EXPECT_EQ(trace(world), c.ran);
        EXPECT_EQ(check.keyList.size(), 2u);
    }
}

// ---- ActionCheckRange ----

class RangeWatch : public ::testing::Test {
protected:
    /// The target starts `distance` metres ahead of the key; hits within 2.5 m.
    void load(float distance, Json entryExtra = Json::object()) {
        // The two texts mark different log lines: Content leads the distance lines, as in "near
        // ...", and tag ends the lines about starting and removing a watcher. The fields set here
        // override equal keys in entryExtra.
        entryExtra["Content"] = "near";
        entryExtra["tag"] = "A";
        entryExtra["checkType"] = "DOWN_AND_EQUAL";
        entryExtra["range"] = 2.5;
        entryExtra["target"] = ref("target");
        entryExtra["action"] = ref("hit");
        world.load(graph({placed("key", {0, 0, 0}), placed("target", {0, 0, distance}),
                          nodeObject("check", "ActionCheckRange",
                                     {{"loopAction", ref("loop")},
                                      {"checkList", {{{"key", ref("key")}, {"value", entryExtra}}}},
                                      {"nextAction", next({"next"})}}),
                          junction("loop"), junction("hit"), junction("next")}));
        // Needed before any action(): until its first frame has run, the node has no keys and
        // would watch nothing.
        world.step();  // the first frame takes the keys
        // Drops whatever was logged while loading, so the traces below start empty.
        world.log.clear();
    }
    ActionCheckRange& check() { return world.get<ActionCheckRange>("check"); }
    // The key stays at the origin, so z is the measured distance.
    void moveTarget(float z) { world.object("target").transform().setPosition({0, 0, z}); }
    // The test framework builds a new fixture for each test, so each one has its own world and
    // watchers.
    World world;
};

TEST_F(RangeWatch, LoopsEveryFrameUntilTheDistancePassesThenRunsItsActionOnce) {
    load(5);
    check().action();
    EXPECT_EQ(trace(world), (std::vector<std::string>{"loop", "next"})) << "measured at once, then chained";
    // One measurement a frame: 4 and 3 are beyond 2.5 and run "loop", 2 is within it and runs
    // "hit", which ends the watcher. The move to 1 is no longer measured, as the missing log line
    // for 1 confirms.
    for (float z : {4.f, 3.f, 2.f, 1.f}) {
        moveTarget(z);
        world.step();
    }
    // Further frames show that nothing is left running after the hit.
    world.step(3);
    EXPECT_EQ(trace(world), (std::vector<std::string>{"loop", "next", "loop", "loop", "hit"}));
    EXPECT_TRUE(world.log.contains("near CheckRange의 dis 값4"));
    EXPECT_TRUE(world.log.contains("near CheckRange의 dis 값2"));
    EXPECT_FALSE(world.log.containsPart("CheckRange의 dis 값1"));
    EXPECT_EQ(world.log.count("코루틴 리스트에서 제거A"), 1);
    EXPECT_TRUE(check().watchers.empty());
    EXPECT_TRUE(check().checkList.entries[0].second.isEnable) << "isMany keeps the entry on";
}

// The running watcher is found by its tag, so the second call only logs that there already is one.
// Two watchers would measure twice a frame and run "loop" twice.
TEST_F(RangeWatch, ASecondCallWhileWatchingStartsNoSecondWatcher) {
    load(5);
    check().action();
    check().action();
    EXPECT_EQ(world.log.count("코루틴이 있습니다A"), 1);
    world.log.clear();
    world.step();
    EXPECT_EQ(runsOf(world, "loop"), 1) << "one watcher, one loop a frame";
}

TEST_F(RangeWatch, APassingEntryWithoutIsManyIsNotWatchedAgain) {
    // A distance of 1 is within 2.5 from the start, so the first watch ends in a hit and the entry
    // is switched off.
    load(1, {{"isMany", false}});
    check().action();
    world.step(2);
    check().action();
    world.step(2);
    EXPECT_EQ(runsOf(world, "hit"), 1);
    EXPECT_EQ(runsOf(world, "next"), 2) << "the node still chains";
}

TEST_F(RangeWatch, AResetStopsTheWatchers) {
    load(5);
    check().action();
    world.step();
    // Stops the watcher in the middle of its run, while the target is still out of range and it
    // would otherwise go on looping.
    check().reset();
    EXPECT_TRUE(check().watchers.empty());
    world.log.clear();
    world.step(3);
    EXPECT_EQ(runsOf(world, "loop"), 0);
    check().action();
    // No step lies between the call and this check, so the one loop comes from the measurement
    // made inside action().
    EXPECT_EQ(runsOf(world, "loop"), 1) << "a new call watches afresh";
}

TEST_F(RangeWatch, AWatcherWhoseTargetIsGoneEnds) {
    load(5);
    check().action();
    // The first measurement has already been made, which accounts for the single "loop". The
    // watcher notices the loss in a later frame, logs it once and takes itself off the list, so
    // the remaining steps add nothing.
    engine::destroyImmediate(world.object("target"));
    world.step(3);
    EXPECT_EQ(runsOf(world, "loop"), 1);
    EXPECT_EQ(world.log.count("check: the range watch \"A\" lost its target; it ends"), 1);
    EXPECT_TRUE(check().watchers.empty());
}

TEST_F(RangeWatch, AWatcherStoppedWithItsObjectIsStartedAfresh) {
    load(5);
    check().action();
    // Deactivating the object stops its running watchers, and activating it again does not resume
    // them. If the old watcher still counted as running, the next call would only log that one
    // exists and nothing would be measured.
    world.object("check").setActive(false);
    world.object("check").setActive(true);
    world.log.clear();
    check().action();
    EXPECT_FALSE(world.log.containsPart("코루틴이 있습니다"));
    EXPECT_EQ(runsOf(world, "loop"), 1);
}

// The keys are taken in the node's first frame, not during the load. The first call therefore
// finds no key, and only the chain runs. After one step the same call measures 1 against 5 and
// hits. The node has no loopAction here, so that field may be left out.
TEST(ActionCheckRange, ACallBeforeItsFirstFrameWatchesNothing) {
    World world;
    world.load(graph({placed("key", {0, 0, 0}), placed("target", {0, 0, 1}),
                      nodeObject("check", "ActionCheckRange",
                                 {{"checkList", {{{"key", ref("key")},
                                                  {"value", {{"checkType", "DOWN"}, {"range", 5}, {"target", ref("target")},
                                                             {"action", ref("hit")}}}}}},
                                  {"nextAction", next({"next"})}}),
                      junction("hit"), junction("next")}));
    world.get<ActionCheckRange>("check").action();
    EXPECT_EQ(trace(world), (std::vector<std::string>{"next"}));
    world.step();
    world.get<ActionCheckRange>("check").action();
    EXPECT_EQ(runsOf(world, "hit"), 1);
}

// ---- ActionCheckRangeInOut ----

TEST(ActionCheckRangeInOut, RunsTheInOrOutActionOfEveryPair) {
    struct Case {
        const char* name;
        float range;
        bool withTarget;
        std::vector<std::string> ran;
        bool logged;
    };
    // The pivot at (1, 2, 0) and the target at (1, 2, 3) are 3 apart, so range 3 is met exactly
    // and 2.9 is not. The pivot is off the origin on purpose: measured from the origin, the target
    // would be about 3.74 away and the first case would fail. A refused pair runs neither action,
    // but the node still chains.
    const Case cases[] = {
        {"exactly at the range is in", 3, true, {"in", "next"}, false},
        {"beyond the range is out", 2.9f, true, {"out", "next"}, false},
        {"a range of 0 is refused with the tag's log line", 0, true, {"next"}, true},
        {"a missing transform is refused with the tag's log line", 3, false, {"next"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Json pair = {{"tag", "door"}, {"pivotTran", ref("pivot")}, {"range", c.range}, {"inAction", ref("in")},
                     {"outAction", ref("out")}};
        // Leaving the key out gives the pair no target transform, which is the missing value of
        // the last case.
        if (c.withTarget) pair["targetTran"] = ref("target");
        world.load(graph({placed("pivot", {1, 2, 0}), placed("target", {1, 2, 3}),
                          nodeObject("check", "ActionCheckRangeInOut", {{"list", {pair}}, {"nextAction", next({"next"})}}),
                          junction("in"), junction("out"), junction("next")}));
        ActionCheckRangeInOut& check = world.get<ActionCheckRangeInOut>("check");
        check.action();
        EXPECT_EQ(trace(world), c.ran);
        EXPECT_EQ(world.log.contains("door : 뭔가 값이 없어요 확인하세요"), c.logged);
        // dis is compared only for pairs that were measured; the test claims nothing about its
        // value after a refusal.
        if (!c.logged) {
            EXPECT_FLOAT_EQ(check.list[0].dis, 3);
        }
    }
}

} // namespace
} // namespace qmr::test
