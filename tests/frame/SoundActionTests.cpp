// The sound and vibration nodes: effects through the engine-audio manager, the emitter toggle,
// parameter changes of every kind, haptic pulses, and the hub's button and pickup sounds.
#include "SoundScene.h"

#include "actions/ActionSound.h"
#include "audio/AudioSource.h"
#include "frame/GameData.h"
#include "frame/SoundManagerDummy.h"
#include "frame/UISceneManager.h"
#include "save/SaveStore.h"
#include "services/Haptics.h"

#include <cmath>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Every changer starts at 0, so a test only picks the end value and the time. `linearChanger(0.5f,
// 0.2f)` climbs from 0 to 0.2 in half a second; with a time of 0 the tests expect the end value as
// soon as the action has run.
Json linearChanger(float time, float end) {
    return {{"useTween", true}, {"ease", "Linear"}, {"time", time}, {"start", 0}, {"end", end}};
}

// Nodes are built as JSON, loaded as one scene and then triggered by hand through `action()`. The
// mute flags of ActionSoundSubEffect are static and outlive a scene, so the fixture resets them on
// both sides of each test.
class SoundActionTest : public SoundTest {
protected:
    // Tests hand these to the nodes by address after loading, since the JSON carries no clips.
    // Their lengths, 2.5 s and 0.5 s, are what the expected waits are worked out from.
    AudioClip chime, drum;

    SoundActionTest() {
        chime.name = "Chime";
        chime.length = 2.5f;
        drum.name = "Drum";
        drum.length = 0.5f;
        // With this flag down, the next node created reads the saved effect setting again. Left up
        // by an earlier test, it would keep that test's mute state.
        ActionSoundSubEffect::isFirstSetting = false;
        ActionSoundSubEffect::isEffectMute = false;
    }
    // The same reset on the way out keeps a mute set here from reaching tests of other fixtures in
    // the same process.
    ~SoundActionTest() override {
        ActionSoundSubEffect::isFirstSetting = false;
        ActionSoundSubEffect::isEffectMute = false;
    }
    /// `nodes` with a junction "next", a speaker "own" and, unless `withManager` is false, a manager.
    void load(std::vector<Json> nodes, bool withManager = true) {
        // Nodes from `soundNode` refer to "next", so the junction has to be in the scene even when
        // a test never counts it.
        nodes.push_back(node("next", "next"));
        nodes.push_back(object("own", {component("AudioSource")}));
        if (withManager) nodes.push_back(object("sound", {component("SoundManagerDummy")}));
        world.load(scene(std::move(nodes)));
    }
    // `fields` is a private copy, and a "nextAction" passed in it is overwritten. Since these
    // nodes share one junction, `nextRuns` gives their chains added together; a test that must
    // tell them apart needs its own junctions.
    static Json soundNode(const std::string& id, const std::string& type, Json fields) {
        fields["nextAction"] = Json::array({ref("next")});
        return object(id, {component(type, std::move(fields))});
    }
    // Looked up afresh on each call because a test may destroy the manager midway. It is null when
    // the scene has no manager, so code that runs in both situations checks it first.
    SoundManagerDummy* manager() { return SoundManagerDummy::instens.get(); }
    // Null means either that no layer `n` is registered or that its set has lost its source. The
    // manager itself is not checked here, so the scene must have been loaded with one.
    AudioSource* layer(int n) {
        const SubEffectSet* s = manager()->subSounds.find(n);
        return s ? s->source.get() : nullptr;
    }
    // A running total rather than the chains since the last call: tests expect 1 after the first
    // chain and 2 after the second.
    int nextRuns() {
        const std::vector<std::string> r = ran();
        return static_cast<int>(std::count(r.begin(), r.end(), "next"));
    }
    // A cast to a reference throws `std::bad_cast` if another haptics service is current, so the
    // test fails there instead of reading pulses from the wrong type.
    engine::DesktopHaptics& haptics() { return dynamic_cast<engine::DesktopHaptics&>(engine::Haptics::current()); }
};

// The rows run one after another in a single scene, against the same manager. Each wait is
// bracketed: no chain 0.1 s before the expected moment, exactly one 0.1 s after it.
TEST_F(SoundActionTest, ActionSoundChainsAfterItsClipWhenAskedAndAtOnceOtherwise) {
    struct Case {
        const char* name;
        bool waitAciton;
        bool withClip;
        bool withManager;
        bool stopTime;  // time stands still for a second while it waits
        // Seconds from `action()` to the chain, with the stopped second counted in. A 0 means the
        // chain must have happened inside the call, because no frame is stepped before the check.
        float chainsAfter;
    };
    // The waits follow from the 2.5 s chime: 2.5 on its own, and 2.5 + 1 = 3.5 when time stands
    // still for a second.
    const Case cases[] = {
        {"waits the clip's length", true, true, true, false, 2.5f},
        {"waits longer while time is stopped", true, true, true, true, 3.5f},
        {"chains at once without the wait", false, true, true, false, 0},
        {"a missing clip chains at once", true, false, true, false, 0},
        {"no manager: no sound, the same wait", true, true, false, false, 2.5f},  // last: the manager goes
    };
    // Row i gets the sound "s<i>" and its own junction "n<i>". A shared junction would let the
    // chain of one row count for another.
    std::vector<Json> nodes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = std::to_string(i);
        nodes.push_back(object("s" + id, {component("ActionSound", {{"changer", linearChanger(0, 1)},
                                                                    {"waitAciton", cases[i].waitAciton},
                                                                    {"nextAction", Json::array({test::ref("n" + id)})}})}));
        nodes.push_back(node("n" + id, "n" + id));
    }
    load(std::move(nodes));
    world.step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string id = std::to_string(i);
        if (!c.withManager) {
            // The step lets the destruction take effect before the sound is triggered. From here
            // `manager()` is expected to be null, so the count of plays is skipped and only the
            // wait is tested.
            engine::destroy(world.object("sound"));
            world.step();
        }
        ActionSound& sound = world.get<ActionSound>("s" + id);
        if (c.withClip) sound.clip = &chime;
        // The rows share one effect source whose list of plays keeps growing, so the check
        // compares growth: one more with a clip, none without.
        const size_t playsBefore = manager() ? manager()->Effect->played().size() : 0;
        sound.action();
        if (manager()) {
            EXPECT_EQ(manager()->Effect->played().size(), playsBefore + (c.withClip ? 1 : 0));
        }
        auto chained = [&] {
            const std::vector<std::string> r = ran();
            // Exactly one, so the closing check fails on a double chain as well as on a missing
            // one.
            return std::count(r.begin(), r.end(), "n" + id) == 1;
        };
        if (c.chainsAfter > 0) {
            if (c.stopTime) {
                // The scale must be back at 1 before the rest of the wait is stepped, or this row
                // and the later ones would stay frozen.
                world.engine.time().setTimeScale(0);
                world.stepSeconds(1);
                world.engine.time().setTimeScale(1);
            }
            // In the stopped row one second has already passed, so 3.5 - 1.1 = 2.4 s leads to 3.4
            // s after the action. In a plain row 2.5 - 0.1 also gives 2.4 s. The 0.2 s that follow
            // carry both past the expected moment.
            world.stepSeconds(c.chainsAfter - (c.stopTime ? 1.1f : 0.1f));
            EXPECT_FALSE(chained());
            world.stepSeconds(0.2f);
        }
        EXPECT_TRUE(chained());
        world.stepSeconds(3);  // the channel's ramp-in is long over
    }
}

TEST_F(SoundActionTest, ListKindsWithoutAListLogAndDoNotChain) {
    load({soundNode("changer", "ActionSoundChanger", Json::object()), soundNode("sub", "ActionSoundSubEffect", Json::object()),
          soundNode("multi", "ActionSoundSubEffectMulti", Json::object())});
    world.step();
    world.get<ActionSoundChanger>("changer").action();
    world.get<ActionSoundSubEffect>("sub").action();
    world.get<ActionSoundSubEffectMulti>("multi").action();
    // The chain count is read only after a full second, so it rules out a late chain as well as an
    // immediate one.
    world.stepSeconds(1);
    const std::vector<std::string> lines = world.logTexts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "양심적으로 음악 리스트는 작성해서 와야지 켜주고 뭐하고 디제잉하고 레릿고!"),
              3);
    EXPECT_EQ(nextRuns(), 0);
}

TEST_F(SoundActionTest, LayerKindsPlayOnTheManagersLayersOrOnTheirOwnSourceAndChainAfterTheirWait) {
    // "sub" and "subOwn" both use this entry and so compete for layer 3. The second may run only
    // once the first has been removed, otherwise it would not be clear whose source the layer
    // holds.
    const Json entry = {{"layer", 3}, {"changer", linearChanger(0, 0.7f)}, {"remove", true}};
    load({soundNode("sub", "ActionSoundSubEffect", {{"list", {entry}}, {"waitAciton", 1}}),
          soundNode("subOwn", "ActionSoundSubEffect", {{"list", {entry}}, {"source", ref("own")}}),
          soundNode("multi", "ActionSoundSubEffectMulti", {{"list", {{{"layer", 5}, {"type", "All"}, {"changer", linearChanger(0, 1)}}}}}),
          soundNode("volume", "ActionSoundChanger",
                    {{"list", {{{"layer", 3}, {"type", "SubEffect"}, {"changer", linearChanger(0.5f, 0.2f)}}}}})});
    world.step();
    world.get<ActionSoundSubEffect>("sub").list[0].clip = &drum;
    world.get<ActionSoundSubEffect>("subOwn").list[0].clip = &chime;
    world.get<ActionSoundSubEffectMulti>("multi").list[0].clips = {&drum, &chime};

    world.get<ActionSoundSubEffect>("sub").action();
    ASSERT_NE(layer(3), nullptr);
    // The entry names no source, so the layer's source is expected on the manager's own object.
    EXPECT_EQ(&layer(3)->gameObject(), &world.object("sound"));
    EXPECT_FLOAT_EQ(layer(3)->volume, 0.7f);
    world.get<ActionSoundChanger>("volume").action();
    // 0.6 s is past the 0.5 s volume tween but still before the removal at 0.8 s and the
    // one-second wait of "sub". The layer therefore still exists, and only the changer has
    // chained.
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(layer(3)->volume, 0.2f);
    EXPECT_EQ(nextRuns(), 1) << "the changer chains at once (wait 0)";
    // This brings the time since the first call to 1.1 s, past both the removal and the wait.
    world.stepSeconds(0.5f);
    EXPECT_EQ(nextRuns(), 2) << "the layer call chains after its second";
    EXPECT_FALSE(manager()->subSounds.contains(3)) << "removed 0.8 s after its 0.5 s clip began";

    world.get<ActionSoundSubEffect>("subOwn").action();
    EXPECT_EQ(layer(3), &world.get<AudioSource>("own"));
    // Longer than the 2.5 s chime, so the clip is over. The entry asks for removal here too, yet a
    // source supplied by the caller keeps its registration.
    world.stepSeconds(3);
    EXPECT_FALSE(world.get<AudioSource>("own").isPlaying());
    EXPECT_EQ(layer(3), &world.get<AudioSource>("own")) << "a caller's source stays registered after its stop";

    world.get<ActionSoundSubEffectMulti>("multi").action();
    // Layer 5 with two clips takes one layer per clip, at 5 * 100 + 0 and 5 * 100 + 1.
    EXPECT_NE(layer(500), nullptr);
    EXPECT_NE(layer(501), nullptr);
}

TEST_F(SoundActionTest, LayerEffectsFollowTheSavedEffectSettingAtEveryRun) {
    // Here true means muted. It has to be saved before the scene is loaded, because creating the
    // node is what reads it into the static flag.
    engine::SaveStore::current().save(GameData::isEffect, true);
    const Json entry = {{"layer", 1}, {"changer", linearChanger(0, 1)}, {"rePlay", true}};
    load({soundNode("sub", "ActionSoundSubEffect", {{"list", {entry}}, {"waitAciton", 1}})});
    world.step();
    EXPECT_TRUE(ActionSoundSubEffect::isEffectMute) << "read from the save at the first creation";
    ActionSoundSubEffect& sub = world.get<ActionSoundSubEffect>("sub");
    sub.list[0].clip = &drum;
    sub.action();
    EXPECT_EQ(layer(1), nullptr);
    EXPECT_EQ(nextRuns(), 1) << "muted: nothing plays and it chains at once";

    engine::SaveStore::current().save(GameData::isEffect, false);  // the settings screen unmutes
    // No node is created after the setting changes, so this run can only play if the action itself
    // reads the save again.
    sub.action();
    ASSERT_NE(layer(1), nullptr);
    // Still the one chain from the muted run: now that the sound plays, the one-second wait
    // applies again.
    EXPECT_EQ(nextRuns(), 1);
    world.stepSeconds(1.1f);
    EXPECT_EQ(nextRuns(), 2);

    engine::SaveStore::current().save(GameData::isEffect, true);
    sub.action();
    // The entry does not ask for removal, so the layer is still there to inspect. Its single play
    // is the unmuted one.
    EXPECT_EQ(layer(1)->played().size(), 1u) << "muted again";
}

// ---- the emitter toggle ----

TEST_F(SoundActionTest, ThePlayCallTogglesItsEmitterAndADelayedPlayOutlivesAStop) {
    // "call" and "late" drive the same emitter, so each must leave it in the state that the next
    // part of the test relies on.
    load({emitter("wind", {{"Event", "event:/SFX/Wind"}}), soundNode("call", "ActionFMOD_PlayCall", {{"studio", ref("wind")}}),
          soundNode("late", "ActionFMOD_PlayCall", {{"studio", ref("wind")}, {"waitTime", 1}}),
          soundNode("none", "ActionFMOD_PlayCall", Json::object())});
    world.step();
    ActionFMOD_PlayCall& call = world.get<ActionFMOD_PlayCall>("call");
    call.action();
    EXPECT_TRUE(emitterOf("wind").IsPlaying());
    EXPECT_EQ(nextRuns(), 1);
    call.action();
    EXPECT_FALSE(emitterOf("wind").IsPlaying());
    EXPECT_EQ(nextRuns(), 1) << "the stop does not chain";
    call.reset();
    call.action();
    EXPECT_TRUE(emitterOf("wind").IsPlaying()) << "after a reset the next use plays again";
    // Stops the emitter again; were it still sounding, the check that the delayed call has not yet
    // played would fail.
    call.action();

    ActionFMOD_PlayCall& late = world.get<ActionFMOD_PlayCall>("late");
    late.action();
    world.stepSeconds(0.5f);
    EXPECT_FALSE(emitterOf("wind").IsPlaying());
    late.action();  // the stop
    // 0.5 + 0.6 = 1.1 s since the first `late.action()`, just past its one-second delay.
    world.stepSeconds(0.6f);
    EXPECT_TRUE(emitterOf("wind").IsPlaying()) << "the pending play still comes";

    world.get<ActionFMOD_PlayCall>("none").action();
    // The logged text ends with the object's name, "none", with no space before it.
    EXPECT_TRUE(world.log.contains("STUDIO가 등록되어있지 않습니다none"));
}

TEST_F(SoundActionTest, ThePlayCallSharesAnotherNodesEmitterOrPlaysItsOwnCopy) {
    load({emitter("wind", {{"Event", "event:/SFX/Wind"}}), object("spot", {}),
          soundNode("owner", "ActionFMOD_PlayCall", {{"studio", ref("wind")}, {"targetPos", ref("spot")}}),
          soundNode("sharer", "ActionFMOD_PlayCall", {{"reciveStudio", ref("owner")}}),
          soundNode("copier", "ActionFMOD_PlayCall", {{"studio", ref("wind")}, {"copyStudio", true}, {"targetPos", ref("spot")}})});
    // No frame has been stepped yet, so sharing, copying and placing the emitter must all be done
    // by the time loading returns.
    EXPECT_EQ(world.get<ActionFMOD_PlayCall>("sharer").studio.get(), &emitterOf("wind"));
    EXPECT_EQ(emitterOf("wind").targetPos.get(), &world.object("spot").transform());
    StudioEventEmitter* copy = world.get<ActionFMOD_PlayCall>("copier").studio.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &emitterOf("wind"));
    EXPECT_EQ(&copy->gameObject(), &world.object("spot"));
    EXPECT_EQ(copy->targetPos.get(), &world.object("spot").transform());
}

// ---- parameter changes ----

/// A music emitter "music<id>" listing "dead" (-1) and a change node "change<id>" over it with the
/// entries `list`, chaining to junction "n<id>".
std::vector<Json> changeNodes(const std::string& id, Json list) {
    // An entry with neither "studio" nor "caller" gets this group's music emitter. A "studio" that
    // is present but null counts as given and stays empty, which is how a test makes an entry
    // without an emitter. The parameter name is always replaced by "dead".
    for (Json& entry : list) {
        entry["parameterName"] = "dead";
        if (!entry.contains("studio") && !entry.contains("caller")) entry["studio"] = test::ref("music" + id);
    }
    // The start value of -1 lies outside the values that the tests write, so an untouched
    // parameter cannot be mistaken for one set to 0.
    return {emitter("music" + id, {{"Event", "event:/Music/Stage"}, {"Params", {{{"Name", "dead"}, {"Value", -1}}}}}),
            object("change" + id, {component("ActionFMOD_ChangeValue",
                                             {{"changerList", std::move(list)}, {"nextAction", Json::array({test::ref("n" + id)})}})}),
            node("n" + id, "n" + id)};
}

// The id suffix ties a change node, its music emitter and its junction together, so several groups
// can share a scene and be checked separately.
class ChangeValueTest : public SoundActionTest {
protected:
    ActionFMOD_ChangeValue& change(const std::string& id) { return world.get<ActionFMOD_ChangeValue>("change" + id); }
    float dead(const std::string& id) { return emitterOf("music" + id).getParameter("dead"); }
    int chained(const std::string& id) {
        const std::vector<std::string> r = ran();
        return static_cast<int>(std::count(r.begin(), r.end(), "n" + id));
    }
};

TEST_F(ChangeValueTest, EachChangeTypeDrivesTheParameterItsOwnWay) {
    struct Case {
        const char* name;
        Json fields;
        // The number of values is also the number of runs: Rotate lists six and is triggered six
        // times.
        std::vector<float> afterRuns;  // the value at once after each run
        float later;                   // the value a while after the last run
    };
    // Rotate starts at 0 and steps by 1 up to its maximum of 2, then returns to 0, so six runs
    // give 0, 1, 2, 0, 1, 2. Timer covers 10 in 1 s, which is 30 frames, and the run itself
    // already counts as one frame: 10 / 30, about 0.33.
    const Case cases[] = {
        {"None sets the value", {{"changeType", "None"}, {"changeValue", 3}}, {3}, 3},
        {"Range does nothing", {{"changeType", "Range"}, {"changeValue", 3}}, {-1}, -1},
        {"Rotate steps and wraps", {{"changeType", "Rotate"}, {"changeValue", 0}, {"unit", 1}, {"changeValueMax", 2}},
         {0, 1, 2, 0, 1, 2}, 2},
        {"Power sets its use value", {{"changeType", "Power"}, {"useValue", 0.25}}, {0.25f}, 0.25f},
        {"DelayTime sets the start now and the end later",
         {{"changeType", "DelayTime"}, {"changeValue", 1}, {"changeValueMax", 4}, {"time", 1}}, {1}, 4},
        {"Timer steps at once and ends exactly at its end",
         {{"changeType", "Timer"}, {"changeValue", 0}, {"changeValueMax", 10}, {"time", 1}}, {10.0f / 30}, 10},
    };
    std::vector<Json> objects;
    for (size_t i = 0; i < std::size(cases); ++i)
        for (Json& o : changeNodes(std::to_string(i), Json::array({cases[i].fields}))) objects.push_back(std::move(o));
    load(std::move(objects), false);
    world.step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string id = std::to_string(i);
        for (float expected : c.afterRuns) {
            change(id).action();
            EXPECT_NEAR(dead(id), expected, 1e-4);
        }
        EXPECT_EQ(chained(id), static_cast<int>(c.afterRuns.size())) << "every run chains at once";
        // Longer than the 1 s of the DelayTime and Timer rows, so both have finished; for the
        // other rows it shows that the value stays put.
        world.stepSeconds(1.2f);
        EXPECT_FLOAT_EQ(dead(id), c.later);
    }
}

TEST_F(ChangeValueTest, ATimerRisesWithItsClockAndHoldsOnScaledTimeWhileTimeIsStopped) {
    const Json timer = {{"changeType", "Timer"}, {"changeValue", 0}, {"changeValueMax", 10}, {"time", 1}};
    Json real = timer;
    real["isRealTime"] = true;
    std::vector<Json> objects = changeNodes("scaled", Json::array({timer}));
    for (Json& o : changeNodes("real", Json::array({real}))) objects.push_back(std::move(o));
    load(std::move(objects), false);
    world.step();
    change("scaled").action();
    change("real").action();
    world.stepSeconds(0.5f);
    // Half of the 1 s ramp to 10 gives 5. One frame is worth about 0.33, so the 0.5 margin allows
    // for a frame either way.
    EXPECT_NEAR(dead("scaled"), 5, 0.5f);
    world.engine.time().setTimeScale(0);
    world.stepSeconds(0.3f);
    EXPECT_NEAR(dead("scaled"), 5, 0.5f) << "held";
    // The real-time ramp has run for 0.5 + 0.3 = 0.8 s, hence 8, while the scaled one still stands
    // at its 0.5 s.
    EXPECT_NEAR(dead("real"), 8, 0.5f) << "runs on";
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(dead("real"), 10);
    world.engine.time().setTimeScale(1);
    // The scaled clock resumes from 0.5 s and reaches 1.1 s, so the ramp ends at its full value
    // despite the 0.8 s pause.
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(dead("scaled"), 10);
}

TEST_F(ChangeValueTest, TheFirstRunResolvesTheEmittersOnceAndAnEntryWithoutOneIsSkipped) {
    // Entry 0 takes its emitter from the play call, and entry 1 has an explicit null and stays
    // without one. Entry 2 names none, so `changeNodes` gives it the music emitter, which it then
    // copies. The empty id makes the objects plain "music" and "change".
    std::vector<Json> objects = changeNodes("", Json::array({
                                                   {{"caller", ref("call")}, {"changeValue", 2}},
                                                   {{"studio", nullptr}, {"changeValue", 5}},
                                                   {{"isStudioCopy", true}, {"changeValue", 7}, {"isPlay", true}, {"time", 1}},
                                               }));
    objects.push_back(emitter("other", {{"Event", "event:/Music/Stage"}, {"Params", {{{"Name", "dead"}, {"Value", 0}}}}}));
    objects.push_back(object("call", {component("ActionFMOD_PlayCall", {{"studio", ref("other")}})}));
    load(std::move(objects), false);
    world.step();
    ActionFMOD_ChangeValue& node = change("");
    // Loading and a first frame have passed, yet nothing is resolved: that waits for the first
    // `action()`.
    EXPECT_FALSE(node.isFirstSet);
    node.action();
    EXPECT_TRUE(node.isFirstSet);
    EXPECT_FLOAT_EQ(emitterOf("other").getParameter("dead"), 2) << "the caller's emitter";
    EXPECT_TRUE(world.log.contains("change: ActionFMOD_ChangeValue.changerList entry 1 has no emitter; it is skipped"));
    StudioEventEmitter* copy = node.changerList[2].studio.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->gameObject(), &world.object("change"));
    EXPECT_EQ(copy->targetPos.get(), &world.object("change").transform());
    EXPECT_FLOAT_EQ(copy->getParameter("dead"), 7);
    EXPECT_FLOAT_EQ(dead(""), -1) << "the copy changes, not the original";
    EXPECT_FALSE(copy->IsPlaying());
    world.stepSeconds(1.1f);
    EXPECT_TRUE(copy->IsPlaying()) << "played by name a second later";

    node.action();
    // The object had no emitter at the start, so this counts the copies; resolving again would
    // have added a second one.
    EXPECT_EQ(world.object("change").getComponents<StudioEventEmitter>().size(), 1u) << "resolved on the first run only";
}

// ---- vibration ----

TEST_F(SoundActionTest, AVibrationStreamPulsesEveryFrameForItsTimeAndNotWhileTimeIsStopped) {
    load({soundNode("once", "ActionCallViblation", {{"viblationType", "HeavyImpact"}}),
          soundNode("stream", "ActionCallViblation", {{"viblationType", "MediumImpact"}, {"useTime", 0.5}})},
         false);
    world.step();
    world.get<ActionCallViblation>("once").action();
    ASSERT_EQ(haptics().pulses().size(), 1u);
    EXPECT_EQ(haptics().pulses()[0].type, engine::HapticType::HeavyImpact);
    EXPECT_TRUE(world.log.contains("Haptic: HeavyImpact"));

    world.get<ActionCallViblation>("stream").action();
    EXPECT_EQ(nextRuns(), 2) << "both chain at once";
    world.stepSeconds(0.2f);
    // The stream is in mid-run here, 0.2 s into its 0.5 s, so a pulse during the stopped second
    // would show up in the count.
    const size_t before = haptics().pulses().size();
    world.engine.time().setTimeScale(0);
    world.stepSeconds(1);
    EXPECT_EQ(haptics().pulses().size(), before) << "no pulse while time stands still";
    world.engine.time().setTimeScale(1);
    world.stepSeconds(1);
    // The one pulse of "once" is taken off. The stream should give 0.5 * 30 = 15, with one frame
    // of leeway at its ends.
    const size_t streamed = haptics().pulses().size() - 1;
    EXPECT_NEAR(static_cast<double>(streamed), 15, 1) << "0.5 s at 30 frames a second";
    // Index 0 is the HeavyImpact pulse of "once", so the loop starts after it.
    for (size_t i = 1; i < haptics().pulses().size(); ++i)
        EXPECT_EQ(haptics().pulses()[i].type, engine::HapticType::MediumImpact);
}

// ---- the hub's interface sounds ----

TEST_F(SoundActionTest, TheHubPlaysItsButtonAndPickupSounds) {
    load({emitter("click", {{"Event", "event:/SFX/Click"}}), emitter("pickup", {{"Event", "event:/SFX/Step"}}),
          object("btn", {component("ActionFMOD_PlayCall", {{"studio", ref("click")}, {"isPlayOne", true}, {"notReCall", true}})}),
          object("got", {component("ActionFMOD_PlayCall", {{"studio", ref("pickup")}})}),
          object("ui", {component("UISceneManager", {{"btnSound", ref("btn")}, {"collectionSound", ref("got")}})})},
         false);
    world.step();
    UISceneManager& hub = world.get<UISceneManager>("ui");
    hub.btnSoundCall();
    // The second press arrives by method name, so renaming the method would break this route while
    // direct calls still compile.
    world.object("ui").sendMessage("btnSoundCall");
    EXPECT_EQ(plays("event:/SFX/Click").size(), 2u) << "notReCall: every press plays";
    hub.collectionSoundCall();
    EXPECT_EQ(plays("event:/SFX/Step").size(), 1u);
    // Without the sounds both calls must simply return; for the button a log line is expected as
    // well.
    hub.btnSound = nullptr;
    hub.collectionSound = nullptr;
    hub.btnSoundCall();
    hub.collectionSoundCall();
    EXPECT_TRUE(world.log.contains("ui: UISceneManager.btnSound is not set; the button plays no sound"));
}

} // namespace
} // namespace qmr::test
