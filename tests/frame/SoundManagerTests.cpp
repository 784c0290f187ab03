// The engine-audio sound manager: its music and effect sources, layer bookkeeping, removal after
// a clip, multi-clip calls, volume ramps, the fade-out of everything and stopping time.
#include "StageScene.h"

#include "audio/AudioSource.h"
#include "frame/SoundManagerDummy.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Drives a SoundManagerDummy through whole scenes and checks what its audio sources record. A test
// calls load(), starts clips with volume changers built by linear(), lets world time pass with
// stepSeconds(), then reads played clips, volumes, the log and the subSounds register. That
// register ties layer numbers to sources, which either sit on the manager's own object or are
// passed in by the caller. Many checks depend on how much scaled time has passed since a clip or
// ramp began, so the step lengths and clip lengths belong together.
ChangerFloat linear(float time, float start, float end) {
    ChangerFloat c;
    c.useTween = true;
    c.ease = engine::Ease::Linear;
    c.time = time;
    c.start = start;
    c.end = end;
    return c;
}

// Holds the clips and the three-object scene shared by the tests. The clips are members because
// sources and multi-clip sets are given their addresses, so they must stay in place for the whole
// test.
class SoundManagerTest : public StageTest {
protected:
    AudioClip a, b, c, song;

    SoundManagerTest() {
        // The lengths all differ, so the moment a layer goes or a rotation moves on tells which
        // clip was timed. Changing one shifts the step lengths used throughout the tests.
        for (auto [clip, name, length] : {std::tuple{&a, "A", 1.0f}, {&b, "B", 0.5f}, {&c, "C", 2.0f}, {&song, "Song", 4.0f}}) {
            clip->name = name;
            clip->length = length;
        }
    }
    void load(Json fields = Json::object()) {
        world.load(scene({object("sound", {component("SoundManagerDummy", std::move(fields))}),
                          object("own", {component("AudioSource")}), object("other", {component("AudioSource")})}));
        // Test clips are no scene assets: hand the music its clip as creation would have.
        SoundManagerDummy& m = manager();
        m.clipBGM = &song;
        // A muted manager makes no music source, so BGM can be null here.
        if (AudioSource* music = m.BGM.get()) music->clip = &song;
        world.step();
    }
    SoundManagerDummy& manager() { return world.get<SoundManagerDummy>("sound"); }
    AudioSource& own() { return world.get<AudioSource>("own"); }
    // Gives null for a layer that is not registered. Tests that dereference the result directly
    // rely on the layer being there.
    AudioSource* layer(int n) {
        const SubEffectSet* s = manager().subSounds.find(n);
        return s ? s->source.get() : nullptr;
    }
    // Counts only sources on the manager's object: two for the music and effect channels, plus one
    // for each layer source the manager made itself. Sources on "own" and "other" never enter the
    // count.
    size_t managerSources() { return world.object("sound").getComponents<AudioSource>().size(); }
    static std::vector<std::string> played(const AudioSource& s) {
        std::vector<std::string> out;
        for (const engine::AudioClipPlay& p : s.played()) out.push_back(p.clip);
        return out;
    }
    SubEffectMultiCallSet multi(multiClipType type, std::vector<AudioClip*> clips, int rotateCount = 0) {
        SubEffectMultiCallSet set;
        set.type = type;
        set.rotateCount = rotateCount;
        for (AudioClip* clip : clips) set.clips.emplace_back(clip);
        return set;
    }
};

TEST_F(SoundManagerTest, CreationMakesSilentStoppedSourcesAndTheManagersGoingClearsItsInstance) {
    load();
    EXPECT_EQ(SoundManagerDummy::instens.get(), &manager());
    ASSERT_EQ(managerSources(), 2u);
    for (AudioSource* s : {manager().BGM.get(), manager().Effect.get()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_EQ(s->volume, 0);
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_TRUE(manager().BGM->loop);
    EXPECT_FALSE(manager().Effect->loop);

    engine::destroy(world.object("sound"));
    // The instance is read only after a step, which lets the requested destruction finish.
    world.step();
    EXPECT_EQ(SoundManagerDummy::instens.get(), nullptr) << "a manager that goes leaves no manager behind";
}

TEST_F(SoundManagerTest, AMutedManagerMakesNoSourceAndEveryCallDoesNothing) {
    load({{"isMute", true}});
    EXPECT_EQ(SoundManagerDummy::instens.get(), &manager());
    manager().playBGM();
    // The three calls take different routes: the shared effect channel, a layer with a source of
    // the manager's making, and a layer on a caller's source. Mute has to stop each of them.
    manager().playEffect(&a, linear(0, 0, 1), false, false);
    manager().playEffect(1, &a, linear(0, 0, 1), false, false, false);
    manager().playEffect(2, &a, linear(0, 0, 1), false, false, false, &own());
    manager().soundAllClear();
    EXPECT_EQ(managerSources(), 0u);
    EXPECT_TRUE(manager().subSounds.entries.empty());
    EXPECT_TRUE(own().played().empty());
    EXPECT_FALSE(world.log.contains("배경음악 시작합니다"));
}

TEST_F(SoundManagerTest, ARegisteredLayerIsBusyUntilRemovedAndRePlayReusesItsSource) {
    load();
    // The last flag asks for removal after the clip. It is false here, so layer 1 stays registered
    // when A ends.
    manager().playEffect(1, &a, linear(0, 0, 1), false, false, false);
    AudioSource* first = layer(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->gameObject(), &world.object("sound"));
    EXPECT_TRUE(first->isPlaying());
    // A lasts 1 s, so after 1.5 s the source is silent while its layer is still in the register.
    world.stepSeconds(1.5f);
    EXPECT_FALSE(first->isPlaying());

    manager().playEffect(1, &b, linear(0, 0, 1), false, false, false);
    EXPECT_TRUE(world.log.contains("재상중이던 사운드가 있습니다 이 사운드는 실행할수없습니다."));
    EXPECT_EQ(played(*first), (std::vector<std::string>{"A"})) << "busy even after its clip ended";

    manager().playEffect(1, &b, linear(0, 0, 1), true, true, false);
    EXPECT_EQ(layer(1), first) << "rePlay reuses the layer's source";
    EXPECT_EQ(played(*first), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(first->loop);
    // Two channel sources and one for layer 1; a second source made by the replay would give four.
    EXPECT_EQ(managerSources(), 3u);
}

TEST_F(SoundManagerTest, ARemovedLayerGoesItsClipsLengthPlusAShortMarginLaterAndHoldsWhileTimeIsStopped) {
    load();
    manager().playEffect(4, &a, linear(0, 0, 1), false, false, true);  // A lasts 1 s
    // Removal is due after 1 s plus the margin. At 1.2 s the layer is still there, the 2 s at time
    // scale 0 add nothing, and the last 0.2 s bring scaled time to 1.4 s, when it must be gone.
    world.stepSeconds(1.2f);
    EXPECT_NE(layer(4), nullptr);
    world.engine.time().setTimeScale(0);
    world.stepSeconds(2);
    EXPECT_NE(layer(4), nullptr) << "the wait runs on scaled time";
    world.engine.time().setTimeScale(1);
    world.stepSeconds(0.2f);
    EXPECT_FALSE(manager().subSounds.contains(4));
    // The layer leaves the register first; its source is counted only after one more step, when
    // the destruction is complete.
    world.step();
    EXPECT_EQ(managerSources(), 2u) << "its source is destroyed with it";
}

TEST_F(SoundManagerTest, MultiClipCallsPickTheirClipsByType) {
    load();
    // None: the first clip; Random: one of the list on the layer.
    manager().playEffect(1, multi(multiClipType::None, {&b, &a}), linear(0, 0, 1), false, false, false);
    EXPECT_EQ(played(*layer(1)), (std::vector<std::string>{"B"}));
    manager().playEffect(3, multi(multiClipType::Random, {&a, &b, &c}), linear(0, 0, 1), false, false, false);
    ASSERT_NE(layer(3), nullptr);
    // The pick is not fixed, so the test accepts each listed name. The check above keeps a missing
    // layer from being dereferenced.
    const std::string randomClip = played(*layer(3)).at(0);
    EXPECT_TRUE(randomClip == "A" || randomClip == "B" || randomClip == "C") << randomClip;

    // All: clip i on layer layer*100+i, each removed after its own length plus the margin.
    manager().playEffect(2, multi(multiClipType::All, {&a, &b, &c}), linear(0, 0, 1), false, false, false);
    EXPECT_EQ(played(*layer(200)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(played(*layer(201)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(played(*layer(202)), (std::vector<std::string>{"C"}));
    // These layers go although the removal flag was false. By 0.9 s B (0.5 s) has gone and A (1 s)
    // has not; by 2.0 s A has gone and C (2 s) has not; by 2.4 s C has gone as well.
    world.stepSeconds(0.9f);
    EXPECT_FALSE(manager().subSounds.contains(201));
    EXPECT_TRUE(manager().subSounds.contains(200));
    world.stepSeconds(1.1f);
    EXPECT_FALSE(manager().subSounds.contains(200));
    EXPECT_TRUE(manager().subSounds.contains(202));
    world.stepSeconds(0.4f);
    EXPECT_FALSE(manager().subSounds.contains(202));

    // An empty list and All on a caller's source play nothing.
    manager().playEffect(5, multi(multiClipType::Random, {}), linear(0, 0, 1), false, false, false);
    manager().playEffect(6, multi(multiClipType::All, {&a}), linear(0, 0, 1), false, false, false, &own());
    EXPECT_FALSE(manager().subSounds.contains(5));
    // Layer 600 is where clip 0 of an All call on layer 6 would land, 6 * 100 + 0.
    EXPECT_FALSE(manager().subSounds.contains(600));
    EXPECT_TRUE(world.log.contains("오디오소스를 전달하는 방식은 All을 사용할수 없음"));
    EXPECT_TRUE(own().played().empty());
}

TEST_F(SoundManagerTest, ARotationPlaysInTurnOnARegisteredLayerAndNothingOnAnUnregisteredOne) {
    load();
    struct Case {
        const char* name;
        multiClipType type;
        int layer;
        const char* speaker;
    };
    // Both cases run against one manager, so each has its own layer and speaker. Sharing them
    // would leave the second case with a registered layer and a play record that is not empty.
    const Case cases[] = {{"in list order", multiClipType::Rotate, 7, "own"},
                          {"at random", multiClipType::RandomRotate, 9, "other"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AudioSource& speaker = world.get<AudioSource>(k.speaker);
        manager().playEffect(k.layer, multi(k.type, {&a, &b, &c}, 5), linear(0, 0, 1), false, true, true, &speaker);
        EXPECT_TRUE(speaker.played().empty()) << "the layer was not registered";

        // Playing B once registers the layer, which the rotation needs. The 0.6 s wait outlasts
        // B's 0.5 s, so the rotation begins on a source that has finished.
        manager().playEffect(k.layer, &b, linear(0, 0, 1), false, false, false, &speaker);
        world.stepSeconds(0.6f);
        manager().playEffect(k.layer, multi(k.type, {&a, &b, &c}, 5), linear(0, 0, 1), false, true, true, &speaker);
        world.stepSeconds(6);
        std::vector<std::string> clips = played(speaker);
        // The clip that registered the layer plus five rotated ones. In list order the five start
        // at about 0, 1, 1.5, 3.5 and 4.5 s, all within the six seconds stepped.
        ASSERT_EQ(clips.size(), 6u);
        clips.erase(clips.begin());
        if (k.type == multiClipType::Rotate) {
            EXPECT_EQ(clips, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
            // Unlike clips, this list keeps the registering play at index 0, so the rotation
            // starts at index 1 and the first gap is frames[2] - frames[1].
            std::vector<int64_t> frames;
            for (const engine::AudioClipPlay& p : speaker.played()) frames.push_back(p.frame);
            // Each play comes the previous clip's length (1 s, 0.5 s, 2 s, 1 s) after it, at 30 frames a second.
            EXPECT_NEAR(frames[2] - frames[1], 30, 1);
            EXPECT_NEAR(frames[3] - frames[2], 15, 1);
            EXPECT_NEAR(frames[4] - frames[3], 60, 1);
            EXPECT_NEAR(frames[5] - frames[4], 30, 1);
        } else {
            for (const std::string& clip : clips) EXPECT_TRUE(clip == "A" || clip == "B" || clip == "C") << clip;
        }
        EXPECT_TRUE(manager().subSounds.contains(k.layer)) << "a caller's source stays registered";
    }
}

TEST_F(SoundManagerTest, ACallersSourceReplacesAManagerOwnedOneAndIsNeverDestroyed) {
    load();
    manager().playEffect(8, &a, linear(0, 0, 1), false, false, false);
    // A Ref rather than a plain pointer, because it tests false once the source is destroyed,
    // which is checked below.
    const engine::Ref<AudioSource> old = layer(8);
    manager().playEffect(8, &b, linear(0, 0, 1), true, false, true, &own());  // loops until the stop
    EXPECT_EQ(layer(8), &own());
    world.step();
    EXPECT_EQ(managerSources(), 2u);
    EXPECT_FALSE(old) << "the manager's own layer source is destroyed";
    EXPECT_EQ(played(own()), (std::vector<std::string>{"B"}));
    // B's 0.5 s and the margin are over by 0.9 s. On a caller's source the removal flag only stops
    // playback; on a source made by the manager it also drops the layer, as with layer 4 earlier.
    world.stepSeconds(0.9f);
    EXPECT_FALSE(own().isPlaying()) << "stopped after the clip";
    EXPECT_EQ(layer(8), &own()) << "and still registered";

    // A changer of zero length is done by the next step. Once the fade ends, the layer leaves the
    // register but the component on "own" must survive.
    ChangerFloat down = linear(0, 1, 0);
    manager().soundSizeChanger(down, SoundType::SubEffect, true, 8);
    world.step();
    EXPECT_FALSE(manager().subSounds.contains(8));
    EXPECT_NE(world.object("own").getComponent<AudioSource>(), nullptr) << "a caller's source is left alone";
}

TEST_F(SoundManagerTest, VolumesRampInAndChangeAlongTheirChangers) {
    load();
    // Set before playBGM(), which uses it as the ramp-in: 0 to 0.8 over 1 s, so 0.4 is expected
    // after half a second.
    manager().changeBGM_UP = linear(1, 0, 0.8f);
    manager().playBGM();
    manager().playBGM();
    const std::vector<std::string> lines = world.logTexts();
    // The start line is logged before the running ramp is checked, so two calls give two lines but
    // only one recorded play.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "배경음악 시작합니다"), 2);
    EXPECT_EQ(played(*manager().BGM), (std::vector<std::string>{"Song"})) << "a running ramp-in refuses the second";
    world.stepSeconds(0.5f);
    EXPECT_NEAR(manager().BGM->volume, 0.4f, 0.03f);
    world.engine.time().setTimeScale(0);
    world.stepSeconds(1);
    EXPECT_NEAR(manager().BGM->volume, 0.4f, 0.03f) << "ramps hold while time is stopped";
    world.engine.time().setTimeScale(1);
    // Scaled time reaches 1.1 s, past the end of the ramp. The volume must then equal the end
    // value exactly, and the finished change must have left isChange.
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(manager().BGM->volume, 0.8f);
    EXPECT_TRUE(manager().isChange.empty());
    EXPECT_GT(manager().BGM->volumeChanges().size(), 10u) << "the ramp moves the volume every frame";

    // Halfway from 0.8 down to 0.2 is 0.5.
    manager().soundSizeChanger(linear(1, 0.8f, 0.2f), SoundType::BGM, false, 0);
    world.stepSeconds(0.5f);
    EXPECT_NEAR(manager().BGM->volume, 0.5f, 0.03f);
    world.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(manager().BGM->volume, 0.2f);

    // No layer 42 was ever registered, so neither call has a source to change, and neither may
    // create an entry.
    manager().soundSizeChanger(linear(0, 0, 1), SoundType::SubEffect, true, 42);
    manager().soundSizeChanger(linear(0, 0, 1), SoundType::PrivateEffect, true, 42);
    world.step();
    EXPECT_TRUE(manager().subSounds.entries.empty()) << "changes aimed at no layer do nothing";
}

TEST_F(SoundManagerTest, TheEffectChannelIgnoresAPlayWhileItsRampInRuns) {
    load();
    manager().playEffect(&a, linear(0.5f, 0, 1), false, false);
    manager().playEffect(&b, linear(0.5f, 0, 1), false, false);
    EXPECT_EQ(played(*manager().Effect), (std::vector<std::string>{"A"}));
    // The 0.5 s ramp is over after 0.6 s while A, 1 s long, has not reached its end. What held B
    // back was therefore the ramp and not the playing clip.
    world.stepSeconds(0.6f);
    manager().playEffect(&b, linear(0.5f, 0, 1), true, true);
    EXPECT_EQ(played(*manager().Effect), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(manager().Effect->loop);
}

TEST_F(SoundManagerTest, ClearingFadesEverythingOutInThreeSecondsAlongStraightLines) {
    load();
    // Zero-length ramps bring the volumes to 0.8 and 0.5 at once. The step before soundAllClear()
    // lets them settle, so the fade starts from those values.
    manager().changeBGM_UP = linear(0, 0, 0.8f);
    manager().playBGM();
    manager().playEffect(&c, linear(0, 0, 0.5f), true, false);
    manager().playEffect(1, &a, linear(0, 0, 1), true, false, false);
    manager().playEffect(2, &a, linear(0, 0, 1), true, false, false, &own());
    manager().playEffect(3, &b, linear(0, 0, 1), true, false, false, &own());  // shares the caller's source
    world.step();
    manager().soundAllClear();
    EXPECT_TRUE(world.log.contains("사운드를 전~~~~~~~~~~부 꺼보자"));
    // Half of the three seconds halves each volume, 0.8 to 0.4 and 0.5 to 0.25. The next 1.6 s
    // make 3.1 s, just past the end of the fade.
    world.stepSeconds(1.5f);
    EXPECT_NEAR(manager().BGM->volume, 0.4f, 0.03f);
    EXPECT_NEAR(manager().Effect->volume, 0.25f, 0.03f);
    world.stepSeconds(1.6f);
    EXPECT_EQ(manager().BGM->volume, 0);
    EXPECT_EQ(manager().Effect->volume, 0);
    EXPECT_TRUE(manager().BGM->isPlaying()) << "the music plays on, silent";
    EXPECT_FALSE(manager().subSounds.contains(1));
    EXPECT_FALSE(manager().subSounds.contains(2));
    EXPECT_TRUE(manager().subSounds.contains(3)) << "a shared source fades once, for its first layer";
    world.step();
    EXPECT_EQ(managerSources(), 2u);
}

TEST_F(SoundManagerTest, StoppingTimePausesTheEffectsAndKeepsTheMusic) {
    load();
    manager().changeBGM_UP = linear(0, 0, 1);
    manager().playBGM();
    manager().playEffect(&c, linear(0, 0, 1), false, false);
    manager().playEffect(1, &c, linear(0, 0, 1), false, false, false);
    manager().playEffect(2, &c, linear(0, 0, 1), false, false, false, &own());
    // C lasts 2 s, so nothing ends by itself during the test. The position is 0.5 s at the pause,
    // must still be 0.5 after a further second, and reaches 1 s half a second after timeStart().
    // Without the pause it would read 1.5 at the first check.
    world.stepSeconds(0.5f);
    manager().timeStop();
    world.stepSeconds(1);
    EXPECT_TRUE(manager().BGM->isPlaying());
    for (AudioSource* s : {manager().Effect.get(), layer(1), layer(2)}) {
        EXPECT_TRUE(s->isPaused());
        EXPECT_NEAR(s->time(), 0.5, 0.05) << "the position holds";
    }
    manager().timeStart();
    world.stepSeconds(0.5f);
    for (AudioSource* s : {manager().Effect.get(), layer(1), layer(2)}) {
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), 1, 0.05);
    }
}

} // namespace
} // namespace qmr::test
