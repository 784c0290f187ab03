// Timeline players: what each kind of track does to its bound object, the end behaviours, the
// clocks, the dump, and what a load refuses in a timeline file.
#include "anim/TimelinePlayer.h"
#include "support/World.h"

#include "anim/Animator.h"
#include "log/Log.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::TimelinePlayer;

/// Logs "cue <object>" and "count <object> <n>" when called by name.
class CueProbe : public engine::Behaviour {
public:
    // The tests count these log lines, so their wording is part of what `cues()` and `counts()`
    // look for.
    void cue() { engine::log::info("cue {}", name()); }
    void count(int n) { engine::log::info("count {} {}", name(), n); }
    // Publishes the methods under the names that the Signal track in the timeline calls them by.
    static void describe(engine::Describer<CueProbe>& d) {
        d.method("cue", &CueProbe::cue);
        d.method("count", &CueProbe::count);
    }
};
// Makes the type known by name, so the stage's scene JSON can put a CueProbe on an object.
QMR_REGISTER(CueProbe);

/// A 4 s timeline: the door closed from 0 and open from 1; the banner shown over [1, 3) and
/// again over [3.5, 4]; a cue at 0 and at 2 (with 7).
const char* const introTimeline = R"({ "duration": 4, "tracks": [
    { "name": "Door", "type": "Animation", "states": [ { "time": 0, "state": "Closed" }, { "time": 1, "state": "Open" } ] },
    { "name": "Banner", "type": "Activation", "ranges": [ { "start": 1, "end": 3 }, { "start": 3.5, "end": 4 } ] },
    { "name": "Cue", "type": "Signal", "signals": [ { "time": 0, "method": "cue" },
                                                   { "time": 2, "method": "count", "argument": "Int", "intArgument": 7 } ] } ] })";

// An output stream does not create folders, so they are made first. The stream is a temporary and
// closes at the end of its statement, so the file is complete when this returns.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// A content folder holding the intro timeline (and `extra` as Timelines/Bad), and a stage whose
/// director is bound to a door with an animator, a hidden banner and a cue receiver.
struct TimelineStage {
    // `player` is the JSON of the player's fields and `badTimeline` the fields of a second
    // timeline. Files are written and installed here, but the scene is only built, not loaded, so
    // a test can still change it before calling `load()`.
    explicit TimelineStage(const std::string& player = "{}", const std::string& badTimeline = "") {
        writeFile(folder.path / "project.json", R"({ "scenes": [] })");
        writeFile(folder.path / "assets/Timelines/Intro.json", std::string(R"({ "type": "Timeline", "fields": )") + introTimeline + " }");
        writeFile(folder.path / "assets/Door.json", R"({ "type": "AnimatorController", "fields": {
            "states": [ { "name": "Closed" }, { "name": "Open" } ], "defaultState": "Closed" } })");
        if (!badTimeline.empty())
            writeFile(folder.path / "assets/Timelines/Bad.json", std::string(R"({ "type": "Timeline", "fields": )") + badTimeline + " }");
        EXPECT_TRUE(world.installContent(folder.path));
        nlohmann::json fields = nlohmann::json::parse(player);
        // A test may name its own timeline, as the bad-data test does; the others get Intro. The
        // bindings are set whatever the caller passed.
        if (!fields.contains("timeline")) fields["timeline"] = {{"asset", "Timelines/Intro"}};
        fields["bindings"] = nlohmann::json::parse(R"([ { "track": "Door", "target": { "ref": "door" } },
            { "track": "Banner", "target": { "ref": "banner" } }, { "track": "Cue", "target": { "ref": "cue" } } ])");
        scene = nlohmann::json::parse(R"({ "objects": [
            { "id": "director" },
            { "id": "door", "components": [ { "type": "Animator", "fields": { "runtimeAnimatorController": { "asset": "Door" } } } ] },
            { "id": "banner", "active": false },
            { "id": "cue", "name": "cue", "components": [ { "type": "CueProbe" } ] } ] })");
        // Object 0 is the director. The outer braces make an array holding one component object;
        // with one pair fewer the value would be that object itself.
        scene["objects"][0]["components"] = {{{"type", "TimelinePlayer"}, {"fields", fields}}};
    }
    void load() { world.load(scene.dump()); }
    TimelinePlayer& player() { return world.get<TimelinePlayer>("director"); }
    std::string doorState() {
        // Anything that is not Open reads as Closed, so a "Closed" result alone does not prove the
        // state's name.
        return world.get<engine::Animator>("door").getCurrentAnimatorStateInfo(0).isName("Open") ? "Open" : "Closed";
    }
    bool bannerShown() { return world.object("banner").activeSelf(); }
    // The first word is the method's text and the second the receiver's name, which is also "cue".
    int cues() { return world.log.count("cue cue"); }
    // The 7 is part of the text, so a call with another argument is not counted.
    int counts() { return world.log.count("count cue 7"); }

    // Declared before `world` because members are destroyed in reverse order: the folder then
    // outlives the world that was loaded from it.
    qmr::test::TempFolder folder;
    qmr::test::World world;
    nlohmann::json scene;
};

// Plays the intro once and samples it at moments chosen on both sides of its changes.
TEST(TimelinePlayer, TracksDriveTheirBoundObjectsAndSignalsFireOncePassed) {
    TimelineStage stage;
    stage.load();
    TimelinePlayer& p = stage.player();
    EXPECT_FALSE(p.playing) << "nothing plays until asked";
    // Half a second of frames before `play()` shows that the time stands still until then.
    stage.world.stepSeconds(0.5f);
    EXPECT_DOUBLE_EQ(p.time, 0);
    p.play();
    EXPECT_EQ(stage.cues(), 0) << "the first evaluation comes with the next animate phase";
    struct Moment {
        float at;  // seconds since play
        const char* door;
        bool banner;
        // Running totals since `play()`, not the calls made within one moment.
        int cues, counts;
    };
    // The door opens at 1 and the count at 2 falls between the second and third moments. 3.2 lies
    // in the gap between the banner's ranges and 3.8 in its second range.
    const Moment moments[] = {
        {0.5f, "Closed", false, 1, 0}, {1.5f, "Open", true, 1, 0}, {2.5f, "Open", true, 1, 1},
        {3.2f, "Open", false, 1, 1},   {3.8f, "Open", true, 1, 1},
    };
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        // The world steps by a duration, so the part already played is subtracted: from 0.5 to 1.5
        // is one second.
        stage.world.stepSeconds(m.at - now);
        now = m.at;
        // Stepping goes in whole frames, so the time may miss the asked moment by a fraction of a
        // frame; hence the tolerance.
        EXPECT_NEAR(p.time, m.at, 0.05);
        EXPECT_EQ(stage.doorState(), m.door);
        EXPECT_EQ(stage.bannerShown(), m.banner);
        EXPECT_EQ(stage.cues(), m.cues);
        EXPECT_EQ(stage.counts(), m.counts) << "the signal's argument reaches the method";
    }
    const nlohmann::json dumped = engine::dumpState(stage.world.engine);
    // The director is the first object of the first scene and has the player as its one component.
    const nlohmann::json& fields = dumped["scenes"][0]["objects"][0]["components"][0]["fields"];
    EXPECT_NEAR(fields["time"].get<double>(), 3.8, 0.05);
    EXPECT_EQ(fields["playing"], true);
    EXPECT_EQ(fields["duration"], 4);
    // The timeline is dumped as a reference to its asset, not as a copy of its tracks.
    EXPECT_EQ(fields["timeline"], nlohmann::json({{"asset", "Timelines/Intro"}}));
}

TEST(TimelinePlayer, AtTheEndHoldLoopsOrStops) {
    struct Case {
        const char* wrapMode;
        double time;  // 5.5 s after play
        bool playing;
        bool banner;
        int cues;
    };
    // 5.5 s is 1.5 s beyond the 4 s timeline. Hold stays at 4 and still counts as playing, Loop is
    // at 5.5 - 4 = 1.5, and None stops at 4. The banner shows in each case: its last range
    // includes the end at 4, and 1.5 lies in its first range.
    const Case cases[] = {
        {"Hold", 4, true, true, 1},
        {"Loop", 1.5, true, true, 2},
        {"None", 4, false, true, 1},  // stopped with the end state applied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrapMode);
        TimelineStage stage(std::string(R"({ "wrapMode": ")") + c.wrapMode + "\" }");
        stage.load();
        stage.player().play();
        stage.world.stepSeconds(5.5f);
        EXPECT_NEAR(stage.player().time, c.time, 0.05);
        EXPECT_EQ(stage.player().playing, c.playing);
        EXPECT_EQ(stage.bannerShown(), c.banner);
        EXPECT_EQ(stage.cues(), c.cues) << "a loop passes the cue at 0 again";
        // The loop has come to 1.5 in its second round, short of the count at 2, so that signal
        // has fired once in each mode.
        EXPECT_EQ(stage.counts(), 1);
    }
}

TEST(TimelinePlayer, EachClockAdvancesOnItsOwnTime) {
    struct Case {
        const char* clock;
        float timeScale;
        double time;  // after one second
    };
    // Time scale 0 separates the clocks: GameTime stands still, while UnscaledGameTime and Audio
    // still gain a full second. Manual gains nothing even at scale 1.
    const Case cases[] = {
        {"GameTime", 1, 1},         {"GameTime", 0, 0}, {"GameTime", 0.5f, 0.5},
        {"UnscaledGameTime", 0, 1}, {"Audio", 0, 1},    {"Manual", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clock) + " at time scale " + std::to_string(c.timeScale));
        TimelineStage stage(std::string(R"({ "updateMethod": ")") + c.clock + "\" }");
        stage.load();
        // Set after loading and before `play()`, so the whole measured second runs at this scale.
        stage.world.engine.time().setTimeScale(c.timeScale);
        stage.player().play();
        stage.world.stepSeconds(1);
        EXPECT_NEAR(stage.player().time, c.time, 0.05);
    }
}

TEST(TimelinePlayer, OnTheManualClockEvaluateAppliesTheTimeItIsGiven) {
    TimelineStage stage(R"({ "updateMethod": "Manual" })");
    stage.load();
    TimelinePlayer& p = stage.player();
    p.play();
    // Jumping from 0 to 2.5 passes both signals, the cue at 0 and the count at 2, so one
    // `evaluate()` fires each of them.
    p.time = 2.5;
    p.evaluate();
    EXPECT_EQ(stage.doorState(), "Open");
    EXPECT_TRUE(stage.bannerShown());
    EXPECT_EQ(stage.cues(), 1);
    EXPECT_EQ(stage.counts(), 1);
    // The time has not moved since the last call, so no signal lies in between.
    p.evaluate();
    EXPECT_EQ(stage.counts(), 1) << "a signal fires once when passed";
    p.time = 0.5;
    // Going back still applies the state at the new time: 0.5 is before the banner's first range,
    // so it is hidden again. Signals are left out, as they belong to forward passes.
    p.evaluate();
    EXPECT_FALSE(stage.bannerShown());
    EXPECT_EQ(stage.cues(), 1) << "going back fires nothing";
    stage.world.stepSeconds(1);
    EXPECT_DOUBLE_EQ(p.time, 0.5) << "it never advances by itself";
}

TEST(TimelinePlayer, ATrackThatCannotActOnItsObjectWarnsOnce) {
    TimelineStage stage;
    // Object 1 is the door. It stays in the scene, so the binding still finds its target, but
    // without the animator that the track needs.
    stage.scene["objects"][1]["components"] = nlohmann::json::array();
    stage.load();
    stage.player().play();
    // Two seconds are many evaluations of the same failing track, while the log must hold the
    // warning exactly once.
    stage.world.stepSeconds(2);
    EXPECT_EQ(stage.world.log.count(
                  "director: timeline track \"Door\" is bound to door, which has no animator with a controller"),
              1);
    // 2 s lies inside the banner's first range.
    EXPECT_TRUE(stage.bannerShown()) << "the other tracks go on";
}

// Each row breaks one rule in an otherwise plausible timeline and gives the path of the field that
// the load must blame, with indices counted from 0.
TEST(TimelineFile, BadDataIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* name;
        const char* fields;
        const char* field;
        const char* detail;
    };
    const Case cases[] = {
        {"no duration", R"({ "tracks": [] })", "duration", "a timeline lasts longer than 0 seconds, got 0"},
        {"a range that ends before it starts",
         R"({ "duration": 2, "tracks": [ { "name": "A", "type": "Activation", "ranges": [ { "start": 1.5, "end": 0.5 } ] } ] })",
         "tracks[0].ranges[0].end", "a range ends after it starts, got 1.5 to 0.5"},
        {"a key past the end",
         R"({ "duration": 2, "tracks": [ { "name": "A", "type": "Animation", "states": [ { "time": 3, "state": "Open" } ] } ] })",
         "tracks[0].states[0].time", "outside the timeline: 3"},
        {"keys out of order",
         R"({ "duration": 2, "tracks": [ { "name": "A", "type": "Animation",
              "states": [ { "time": 1, "state": "Open" }, { "time": 0.5, "state": "Closed" } ] } ] })",
         "tracks[0].states[1].time", "keys go in time order, got 0.5 after 1"},
        {"a signal without a method",
         R"({ "duration": 2, "tracks": [ { "name": "A", "type": "Signal", "signals": [ { "time": 1 } ] } ] })",
         "tracks[0].signals[0].method", "a signal names a method"},
        {"two tracks of one name",
         R"({ "duration": 2, "tracks": [ { "name": "A", "type": "Signal" }, { "name": "A", "type": "Activation" } ] })",
         "tracks[1].name", "a second track named \"A\""},
        {"entries of another kind",
         R"({ "duration": 2, "tracks": [ { "name": "A", "type": "Signal", "ranges": [ { "start": 0, "end": 1 } ] } ] })",
         "tracks[0].ranges", "only a track of type Activation holds ranges"},
        {"an unknown track type", R"({ "duration": 2, "tracks": [ { "name": "A", "type": "Audio" } ] })",
         "tracks[0].type", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's JSON already names a timeline, so the stage does not fall back to Intro,
        // and loading the scene has to read Bad.json.
        TimelineStage stage(R"({ "timeline": { "asset": "Timelines/Bad" } })", c.fields);
        // Collects the load's errors as a list, since this load is meant to fail.
        const std::vector<std::string> errors = stage.world.loadErrors(stage.scene.dump());
        // File, field and detail must appear in the same message; spread over several they would
        // not count. Further errors beside it are allowed.
        bool named = false;
        for (const std::string& e : errors)
            named = named || (e.find("Bad.json") != std::string::npos &&
                              e.find(std::string("field \"") + c.field + "\"") != std::string::npos &&
                              e.find(c.detail) != std::string::npos);
        EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    }
}

} // namespace
