// Catches and the animated traps: who a sender reaches, the trap ring driven by its pieces'
// clips, the jittering floor and the receiver that breaks apart.
#include "support/GimmickKinds.h"
#include "support/World.h"
#include "gimmicks/GimmickScene.h"

#include "actions/ActionCheck.h"
#include "anim/Animator.h"
#include "core/Transform.h"
#include "gimmicks/EventTriggerCatch.h"
#include "gimmicks/Trap.h"
#include "physics/Collider.h"
#include "physics/Fracture.h"
#include "player/PlayerCtrl.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace qmr::test {
namespace {

using Calls = std::vector<std::string>;

using namespace gimmick;
// The sender's side of a catch. In this file the tests hand an entrant's collider straight to
// onTriggerEnter or onTriggerExit, so nothing has to overlap and no physics step is needed to make
// contact.
Json trigger() { return comp("BoxCollider", {{"isTrigger", true}}); }

/// An entrant with two recording receivers, tagged `tag`.
Json twoReceivers(const std::string& id, const std::string& tag) {
    return obj(id, {comp("BoxCollider"), comp("TestCatch"), comp("TestCatch")}, {{"tag", tag}});
}

// Reads what the two TestCatch components from twoReceivers recorded, by component index. second()
// indexes without a check, so the object must carry at least two of them.
struct Receivers {
    World& world;
    std::string id;
    Calls first() { return world.object(id).getComponents<TestCatch>()[0]->calls; }
    Calls second() { return world.object(id).getComponents<TestCatch>()[1]->calls; }
};

// The lookup is dereferenced unchecked: `id` has to name an object that has a collider.
engine::Collider& colliderOf(World& world, const std::string& id) {
    return *world.object(id).getComponent<engine::Collider>();
}

// Each row sends one catch into the same scene; only the sender and the tag of "caught" vary. A
// recorded call reads as the kind followed by the name of the transform passed along, or "none"
// without one. So "catch Fire spikes" carries the trigger's useType and its own transform, while a
// ring piece sends "catch Trap none".
TEST(CatchSenders, ReachEveryReceiverOrTheFirst) {
    struct Row {
        const char* name;
        const char* tag;
        // Calls one sender directly. All three senders are in every row's scene, so a row that
        // expects no calls also shows that the idle ones stay quiet.
        std::function<void(World&)> send;
        // An empty `second` beside a filled `first` is what tells a sender that stops at the first
        // receiver from one that reaches them all.
        Calls first, second;
    };
    const Row rows[] = {
        {"the trap trigger reaches every receiver, with its own transform", "",
         [](World& w) { w.get<EventTriggerTrap>("spikes").onTriggerEnter(colliderOf(w, "caught")); },
         {"catch Fire spikes"}, {"catch Fire spikes"}},
        {"a ring piece reaches the player's first receiver", "PLAYER",
         [](World& w) { w.get<TrapChild>("piece").onTriggerEnter(colliderOf(w, "caught")); }, {"catch Trap none"}, {}},
        {"a ring piece catches a push block", "MOVEGIMMICK",
         [](World& w) { w.get<TrapChild>("piece").onTriggerEnter(colliderOf(w, "caught")); }, {"catch Trap none"}, {}},
        {"a ring piece lets anything else walk through", "CREATURE",
         [](World& w) { w.get<TrapChild>("piece").onTriggerEnter(colliderOf(w, "caught")); }, {}, {}},
        {"the catch action reaches each target's first receiver", "",
         [](World& w) { w.get<ActionCheckTrap>("check").action(); }, {"catch Trap none"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        world.load(scene({obj("spikes", {trigger(), comp("EventTriggerTrap", {{"useType", "Fire"}})}),
                          obj("ring", {comp("TrapParent")}, {{"children", {obj("piece", {trigger(), comp("TrapChild")})}}}),
                          obj("check", {comp("ActionCheckTrap", {{"targets", {ref("caught")}}})}),
                          twoReceivers("caught", row.tag)}));
        row.send(world);
        Receivers r{world, "caught"};
        EXPECT_EQ(r.first(), row.first);
        EXPECT_EQ(r.second(), row.second);
        // Logged for the push block row alone; the player, the creature and the rows without a tag
        // must leave this count at 0.
        EXPECT_EQ(world.log.count("기믹이 들어왔어 태우자!"), std::string(row.tag) == "MOVEGIMMICK" ? 1 : 0);
    }
}

// The player is caught by a trap with an overAction. The catch logs one line and runs the action
// once, and nothing else may follow from it.
TEST(CatchSenders, ATestCatchReachingThePlayerEndsNothing) {
    World world;
    world.load(scene({obj("spikes", {trigger(), comp("EventTriggerTrap", {{"overAction", ref("over")}})}),
                      obj("over", {comp("TestAction")}),
                      obj("hero", {comp("BoxCollider"), comp("PlayerCtrl")}, {{"tag", "PLAYER"}})}));
    world.get<EventTriggerTrap>("spikes").onTriggerEnter(colliderOf(world, "hero"));
    EXPECT_EQ(world.log.count("테스트용 게임 오버"), 1);
    EXPECT_EQ(world.get<TestAction>("over").calls, (Calls{"action"})) << "the player still runs overAction";
    // Three seconds give a delayed effect time to show: the player must still be active afterwards
    // and the line must not be logged a second time.
    world.stepSeconds(3);
    EXPECT_TRUE(world.object("hero").activeSelf());
    EXPECT_EQ(world.log.count("테스트용 게임 오버"), 1);
}

// The blast point depends on whether the catch carries a transform. The trap trigger passes its
// own, so the blast is at {4, 0, 0}; a ring piece passes none, so the urn falls back to its own
// position, {0, 1, 2}. The two places differ on every axis and can't be mistaken for each other.
TEST(TrapFracturedCatch, ExplodesWhereTheForceCameFromAndOnlyForItsKinds) {
    struct Row {
        const char* name;
        std::function<void(World&)> send;
        bool explodes;
        // Compared only when `explodes` is true; the last row leaves it at its default.
        engine::Vector3 point;
    };
    const Row rows[] = {
        {"caught by the trap trigger: at the trigger",
         [](World& w) { w.get<EventTriggerTrap>("spikes").onTriggerEnter(colliderOf(w, "urn")); }, true, {4, 0, 0}},
        {"caught by a ring piece: at its own place",
         [](World& w) { w.get<TrapChild>("piece").onTriggerEnter(colliderOf(w, "urn")); }, true, {0, 1, 2}},
        {"a kind it does not list: nothing",
         [](World& w) { w.get<TrapFractured>("urn").trapCatchAction(GameOverType::Fire, nullptr); }, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        // useType "Trap" matches the one kind in the urn's trapType list. The last row skips both
        // senders and calls the urn with Fire, which is not in that list.
        world.load(scene({obj("spikes", {trigger(), comp("EventTriggerTrap", {{"useType", "Trap"}})}, at(4, 0, 0)),
                          obj("ring", {comp("TrapParent")}, {{"children", {obj("piece", {trigger(), comp("TrapChild")})}}}),
                          obj("urn",
                              {comp("BoxCollider"),
                               comp("TrapFractured", {{"fractured", ref("shards")}, {"Action", ref("after")}, {"trapType", {"Trap"}}})},
                              {{"tag", "MOVEGIMMICK"}, {"transform", {{"position", {0, 1, 2}}}}}),
                          obj("shards", {comp("FracturedObject")}, {{"children", {obj("bit", {comp("FractureChunk")})}}}),
                          obj("after", {comp("TestAction")})}));
        row.send(world);
        const auto& blasts = world.get<engine::FracturedObject>("shards").explosions;
        // ASSERT rather than EXPECT, because blasts[0] is read below and a missing blast would
        // make that an access past the end.
        ASSERT_EQ(blasts.size(), row.explodes ? 1u : 0u);
        // The follow-up action is tied to the blast: a refused kind must not run it either.
        EXPECT_EQ(world.get<TestAction>("after").calls, row.explodes ? Calls{"action"} : Calls{});
        if (!row.explodes) continue;
        EXPECT_EQ(blasts[0].point, row.point);
        // The scene sets no force, so 100 is what the urn uses when left alone.
        EXPECT_EQ(blasts[0].force, 100);
    }
}

// ---- the ring ----

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // An output stream doesn't create directories, so without this the files under assets/ could
    // not be opened.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller goes on to install the folder.
    std::ofstream(file, std::ios::binary) << text;
}

/// A ring whose pieces rise for 0.5 s (reporting the end at 0.45 s) and fall for 0.5 s (reporting
/// the start at 0.05 s). Pieces stay up 1 s and the next group waits 0.8 s, so with group 0 on at
/// 0: off at 1.45, group 1 on at 2.3, off at 3.75, group 0 on at 4.6, group 1 on at 6.9.
struct Ring {
    // Declared before `world` so that it is destroyed after it: the folder object outlives the
    // world that loaded content from it.
    TempFolder folder;
    World world;
    Ring(const std::vector<std::vector<std::string>>& groups, bool sceneStart = true) {
        writeFile(folder.path / "project.json", R"({ "scenes": [] })");
        // Event times are fractions of the clip, not seconds: 0.9 of a 0.5 s clip is the 0.45 s at
        // which a risen piece reports its end.
        writeFile(folder.path / "assets/Rise.json", R"({ "type": "AnimationClip", "fields": { "length": 0.5,
            "events": [ { "time": 0, "functionName": "onTrapStart" }, { "time": 0.9, "functionName": "onTrapEnd" } ] } })");
        // Likewise 0.1 of 0.5 s puts the start report of the fall at 0.05 s. The wait for the next
        // group counts from this report, not from the end of the fall.
        writeFile(folder.path / "assets/Fall.json", R"({ "type": "AnimationClip", "fields": { "length": 0.5,
            "events": [ { "time": 0.1, "functionName": "offTrapStart" }, { "time": 0.9, "functionName": "offTrapEnd" } ] } })");
        // TrapOn is only looked at in Down and Up. Rise and Fall have a single way out, at the end
        // of their clip, so a change of the flag in mid-clip takes effect once the piece has
        // arrived.
        writeFile(folder.path / "assets/Spike.json", R"({ "type": "AnimatorController", "fields": {
            "parameters": [ { "name": "TrapOn", "type": "Bool" } ],
            "states": [ { "name": "Down" }, { "name": "Rise", "motion": { "asset": "Rise" } }, { "name": "Up" },
                        { "name": "Fall", "motion": { "asset": "Fall" } } ],
            "defaultState": "Down",
            "transitions": [
              { "from": "Down", "to": "Rise", "conditions": [ { "mode": "If", "parameter": "TrapOn" } ] },
              { "from": "Rise", "to": "Up", "hasExitTime": true, "exitTime": 1 },
              { "from": "Up", "to": "Fall", "conditions": [ { "mode": "IfNot", "parameter": "TrapOn" } ] },
              { "from": "Fall", "to": "Down", "hasExitTime": true, "exitTime": 1 } ] } })");
        // Has to come after the files are written and before world.load, whose animators refer to
        // the Spike asset. EXPECT is used because GoogleTest's fatal assertions can't be used in a
        // constructor; a failure is reported and the constructor carries on.
        EXPECT_TRUE(world.installContent(folder.path));
        // Frames of 0.02 s are short against the 0.2 s or more that the tests leave between a
        // sample and the nearest expected switch.
        world.engine.time().setTargetFrameRate(50);
        Json groupList = Json::array();
        // A set, so that a piece listed in two groups still becomes one child object; the groups
        // merely refer to it twice.
        std::set<std::string> pieces;
        for (const auto& group : groups) {
            Json refs = Json::array();
            for (const std::string& piece : group) {
                refs.push_back(ref(piece));
                pieces.insert(piece);
            }
            // The name trapChildren occurs at two levels: the ring's list of groups, and inside
            // each group its list of pieces.
            groupList.push_back({{"trapChildren", refs}});
        }
        Json children = Json::array();
        for (const std::string& piece : pieces)
            children.push_back(obj(piece, {comp("Animator", {{"runtimeAnimatorController", {{"asset", "Spike"}}}}), comp("TrapChild")}));
        // The two delays make a round of 2.3 s per group: 0.45 s until the rise reports its end, 1
        // s up, 0.05 s until the fall reports its start, 0.8 s of waiting. That is where 1.45
        // (0.45 + 1) and 2.3 (1.45 + 0.05 + 0.8) come from.
        world.load(scene({obj("ring",
                              {comp("TrapParent", {{"sceneStart", sceneStart}, {"trapChildren", groupList},
                                                   {"onDelayTime", 1}, {"nextTrapDelayTime", 0.8}})},
                              {{"children", children}})}));
        // Taken right after loading, so until() counts from the scene's start whatever the engine
        // clock showed by then.
        startedAt = world.engine.time().time();
    }
    double startedAt = 0;
    TrapParent& parent() { return world.get<TrapParent>("ring"); }
    /// The pieces whose "TrapOn" is set.
    std::set<std::string> on() {
        std::set<std::string> out;
        // Reads the animator's parameter, not its state: a piece counts as on from the moment it
        // is switched, even while still down, and as off while still falling. The lookup goes by
        // name, so a piece's name has to serve as its object id.
        for (TrapChild* piece : world.object("ring").getComponentsInChildren<TrapChild>())
            if (world.get<engine::Animator>(piece->name()).getBool("TrapOn")) out.insert(piece->name());
        return out;
    }
    /// Steps to `seconds` after the scene started.
    void until(float seconds) { world.stepSeconds(static_cast<float>(startedAt + seconds - world.engine.time().time())); }
};

using Names = std::set<std::string>;

// Runs past two full rounds to show that the sequence wraps. In the second layout "a" belongs to
// both groups, so finding the group by searching for the piece is ambiguous; the ring has to go on
// from the group that is actually running.
TEST(TrapRing, GroupsComeOnInTurnWithoutEnd) {
    struct Layout {
        const char* name;
        std::vector<std::vector<std::string>> groups;
    };
    const Layout layouts[] = {
        {"two groups of two pieces", {{"a", "b"}, {"c", "d"}}},
        {"a piece in both groups advances from the group that switched it on", {{"a", "b"}, {"c", "a"}}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Ring ring(layout.groups);
        const Names first(layout.groups[0].begin(), layout.groups[0].end());
        const Names second(layout.groups[1].begin(), layout.groups[1].end());
        // Groups come on at 0, 2.3, 4.6, 6.9 and 9.2 s; from 2.6 on, the filled samples lie 0.3 s
        // after one of these. The empty ones, 2.0 and 4.3, fall between the switch-offs at 1.45
        // and 3.75 and the next group.
        const std::pair<float, Names> moments[] = {{0.2f, first}, {2.0f, {}}, {2.6f, second}, {4.3f, {}},
                                                   {4.9f, first}, {7.2f, second}, {9.5f, first}};
        for (const auto& [time, expected] : moments) {
            ring.until(time);
            EXPECT_EQ(ring.on(), expected) << "at " << time << " s";
        }
    }
}

TEST(TrapRing, SwitchedOffItStaysOff) {
    // The moments hit the two different waits: 0.8 lies between the end of the rise at 0.45 and
    // the switch-off at 1.45, and 2.0 lies between the start of the fall at 1.5 and group 1 at
    // 2.3. Either wait, if left running, would switch something later.
    const std::pair<const char*, float> moments[] = {
        {"while its pieces wait to switch off", 0.8f},
        {"while the next group waits", 2.0f},
    };
    for (const auto& [name, time] : moments) {
        SCOPED_TRACE(name);
        Ring ring({{"a", "b"}, {"c", "d"}});
        ring.until(time);
        ring.parent().trapSessionOff();
        // Each time is 0.3 s after a group would have come on in an undisturbed ring (2.3, 4.6,
        // 6.9), so a surviving wait shows up here.
        for (float later : {2.6f, 4.9f, 7.2f}) {
            ring.until(later);
            EXPECT_EQ(ring.on(), Names{}) << "at " << later << " s";
        }
        // Called at 7.2 s, where an undisturbed ring would have group 1 on. Finding group 0 at 7.4
        // s shows a fresh start, not a resumed sequence.
        ring.parent().trapSessionOn();
        ring.until(7.4f);
        EXPECT_EQ(ring.on(), (Names{"a", "b"})) << "and switched on again it starts from group 0";
    }
}

TEST(TrapRing, StoppedTimeFreezesTheSequence) {
    Ring ring({{"a", "b"}, {"c", "d"}});
    ring.until(1.8f);  // group 0 falling, group 1 due at 2.3
    ring.world.engine.time().setTimeScale(0);
    // Ten times the 0.5 s still left of the wait, so a wait that ignored the time scale would have
    // run out here.
    ring.world.stepSeconds(5);
    EXPECT_EQ(ring.on(), Names{});
    ring.world.engine.time().setTimeScale(1);
    // From 1.8 s this reaches 2.6 s of scaled time, 0.3 s past the moment group 1 is due.
    ring.world.stepSeconds(0.8f);
    EXPECT_EQ(ring.on(), (Names{"c", "d"})) << "the wait goes on where it stopped";
}

// "ring" has no groups at all, "full" has one group holding p, and "stray" is a piece that belongs
// to no ring.
TEST(TrapRing, EmptyRingsAndStrangersAreReported) {
    World world;
    world.load(scene({obj("ring", {comp("TrapParent", {{"sceneStart", true}})}),
                      obj("full", {comp("TrapParent", {{"trapChildren", {{{"trapChildren", {ref("p")}}}}}})},
                          {{"children", {obj("p", {comp("TrapChild")})}}}),
                      obj("stray", {comp("TrapChild")})}));
    world.step();
    world.get<TrapParent>("ring").trapSessionOff();
    // One report comes from the ring starting with the scene, the other from the trapSessionOff
    // call above.
    EXPECT_EQ(world.log.count("ring: TrapParent.trapChildren is empty; the trap ring has nothing to switch"), 2);
    TrapParent& full = world.get<TrapParent>("full");
    // p sits in the first group, hence 0. Only the failed search for "stray" logs, so two searches
    // leave one line.
    EXPECT_EQ(full.findChildNum(&world.get<TrapChild>("p")), 0);
    EXPECT_EQ(full.findChildNum(&world.get<TrapChild>("stray")), -1);
    EXPECT_EQ(world.log.count("트랩 모음 검색결과가 없음"), 1);
}

// ---- the jittering floor ----

struct Floor {
    World world;
    Floor() {
        // Floor and tile rest at different places, so each is checked against its own. The
        // inactive child is there to be passed over when the floor gathers what it shakes.
        world.load(scene({obj("floor", {trigger(), comp("TrapBlock", {{"maxRange", 0.1}})},
                              {{"transform", {{"position", {1, 0, 1}}}},
                               {"children", {obj("tile", {}, at(0, 0, 2)), obj("hidden", {}, {{"active", false}})}}}),
                          obj("hero", {comp("BoxCollider"), comp("PlayerCtrl")}, {{"tag", "PLAYER"}})}));
    }
    TrapBlock& block() { return world.get<TrapBlock>("floor"); }
    void enter() { block().onTriggerEnter(colliderOf(world, "hero")); }
    void exit() { block().onTriggerExit(colliderOf(world, "hero")); }
    // Local on purpose: the floor shakes as well, so in world space the tile would carry both
    // shifts, up to 0.2 on an axis instead of 0.1.
    engine::Vector3 tile() { return world.object("tile").transform().localPosition(); }
    engine::Vector3 self() { return world.object("floor").transform().localPosition(); }
};

// Entry and exit come with no frame between them, yet the shaking must start and go on: leaving
// clears playerCtrl but doesn't stop the jitter.
TEST(TrapBlockJitter, ShakesAroundRestFromTheFirstEntryOnAndNeverSettles) {
    Floor f;
    EXPECT_EQ(f.block().blocks.size(), 2u) << "its own transform and the active tile";
    f.world.step(3);
    EXPECT_EQ(f.tile(), (engine::Vector3{0, 0, 2})) << "still before anyone steps on it";
    f.enter();
    EXPECT_EQ(f.block().playerCtrl.get(), &f.world.get<PlayerCtrl>("hero"));
    f.exit();
    EXPECT_FALSE(f.block().playerCtrl);
    for (int frame = 0; frame < 20; ++frame) {
        f.world.step();
        for (auto [p, rest] : {std::pair{f.tile(), engine::Vector3{0, 0, 2}}, std::pair{f.self(), engine::Vector3{1, 0, 1}}}) {
            EXPECT_EQ(p.y, rest.y);
            // Measured from the rest position in every frame, so offsets that added up from frame
            // to frame would soon break the limit of maxRange, 0.1.
            EXPECT_LE(std::abs(p.x - rest.x), 0.1f);
            EXPECT_LE(std::abs(p.z - rest.z), 0.1f);
        }
    }
    EXPECT_NE(f.tile(), (engine::Vector3{0, 0, 2})) << "after the player left it still shakes";
    EXPECT_EQ(f.world.log.count("플레이어가 들어왔습니다 붕괴 시작"), 1);
    EXPECT_EQ(f.world.log.count("플레이어가 나가버렸네 데헷"), 1);
}

TEST(TrapBlockJitter, LaterEntriesStartNoSecondJitter) {
    // Each jitter draws from the engine's seeded random source, so a second one would shift the draws.
    std::vector<engine::Vector3> places[2];
    for (int entries : {1, 3}) {
        // A new world for each count; the comparison relies on both starting the random source in
        // the same state.
        Floor f;
        for (int i = 0; i < entries; ++i) f.enter();
        f.world.step(10);
        places[entries == 1 ? 0 : 1] = {f.tile(), f.self()};
    }
    // Compared without tolerance: the same draws give the same places, while one extra draw per
    // frame would move them.
    EXPECT_EQ(places[0], places[1]);
}

// The marker has a collider and a receiver, so its MovePoint tag is the one thing that can keep
// the triggers from reacting.
TEST(TrapTriggers, IgnoreTheTapMarker) {
    World world;
    world.load(scene({obj("spikes", {trigger(), comp("EventTriggerTrap", {{"overAction", ref("over")}})}),
                      obj("over", {comp("TestAction")}),
                      obj("ring", {comp("TrapParent")}, {{"children", {obj("piece", {trigger(), comp("TrapChild")})}}}),
                      obj("floor", {trigger(), comp("TrapBlock")}),
                      obj("gate", {trigger(), comp("EventTriggerGate", {{"setDoorIs", true}, {"action", ref("over")}})}),
                      obj("marker", {comp("BoxCollider"), comp("TestCatch")}, {{"tag", "MovePoint"}})}));
    world.step();
    engine::Collider& marker = colliderOf(world, "marker");
    world.get<EventTriggerTrap>("spikes").onTriggerEnter(marker);
    world.get<TrapChild>("piece").onTriggerEnter(marker);
    world.get<TrapBlock>("floor").onTriggerEnter(marker);
    // The gate is tried by leaving, the other three by entering. It starts with isDoor true, so a
    // marker that counted would show as a change of that flag.
    world.get<EventTriggerGate>("gate").onTriggerExit(marker);
    EXPECT_EQ(world.get<TestCatch>("marker").calls, Calls{});
    // Both the spikes and the gate point at "over", so this one check covers the two of them.
    EXPECT_EQ(world.get<TestAction>("over").calls, Calls{});
    EXPECT_FALSE(world.get<TrapBlock>("floor").isCollapse);
    EXPECT_TRUE(world.get<EventTriggerGate>("gate").isDoor);
}

} // namespace
} // namespace qmr::test
