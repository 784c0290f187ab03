// Engine audio sources on the real clock: own clip, loops, one-shots, pause, the record of what
// played, sources added at run time, and clip files.
#include "support/World.h"

#include "audio/AudioSource.h"
#include "core/GameObject.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qmr::test {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Drives engine audio sources through a stepped world and checks what sounds, for how long and
// what gets recorded. The fixture loads one speaker object, gives its source a two-second clip and
// takes a step, so each fixture test starts from a silent source. Tests then alternate calls on
// the source with steps of known length, and read results from the source itself, from the audio
// system's shared history or from the log. Clip files are covered at the end with a separate world
// and a temporary project folder.
class AudioSourceTest : public ::testing::Test {
protected:
    World world;
    AudioClip song, step;
    AudioSource* source = nullptr;

    void SetUp() override {
        song.name = "Song";
        // The expected times below are worked out from these two lengths, 2 s for the clip and 0.5
        // s for the one-shot; changing either means recalculating the steps.
        song.length = 2;
        step.name = "Step";
        step.length = 0.5f;
        world.load(R"({ "scene": "S", "objects": [ { "id": "speaker", "name": "Speaker",
                        "components": [ { "type": "AudioSource" } ] } ] })");
        source = &world.get<AudioSource>("speaker");
        source->clip = &song;
        world.step();
    }
    // Returns a reference to the current audio system's history, which covers plays from more than
    // one source, unlike played(), which belongs to a single source.
    const std::deque<engine::AudioClipPlay>& history() { return engine::AudioSystem::current().clipHistory(); }
};

TEST_F(AudioSourceTest, OwnClipRunsItsLengthOnTheRealClockAndLoopsUntilStopped) {
    // With scaled time frozen, any progress seen below can only come from the real clock.
    world.engine.time().setTimeScale(0);
    source->play();
    world.stepSeconds(1);
    EXPECT_TRUE(source->isPlaying()) << "a stopped time scale does not hold the clip";
    EXPECT_NEAR(source->time(), 1, 1e-3);
    // 1 s plus 1.1 s is 2.1 s, just past the 2 s clip, and a finished clip reports time 0 rather
    // than its length.
    world.stepSeconds(1.1f);
    EXPECT_FALSE(source->isPlaying()) << "played out";
    EXPECT_EQ(source->time(), 0);

    source->loop = true;
    source->play();
    // 5.5 s is two full passes of 2 s plus 1.5 s into the third, hence the expected 1.5.
    world.stepSeconds(5.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.5, 1e-3) << "a loop counts from its latest pass";
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsSoundBesideTheClipAndStopSilencesAll) {
    source->playOneShot(&step, 0.5f);
    source->playOneShot(&step);
    EXPECT_TRUE(source->isPlaying()) << "a one-shot alone counts as playing";
    // Both one-shots last 0.5 s and began together, so 0.6 s outlasts them; the source's own clip
    // was never started.
    world.stepSeconds(0.6f);
    EXPECT_FALSE(source->isPlaying()) << "both one-shots played out";

    source->play();
    source->playOneShot(&step);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    // Only 0.1 s of the 0.5 s one-shot has gone by, so it would still be heard here if stop had
    // merely hidden it.
    world.stepSeconds(0.1f);
    EXPECT_FALSE(source->isPlaying()) << "a stopped one-shot does not come back";
}

TEST_F(AudioSourceTest, PauseHoldsEverySoundWhereItIs) {
    source->play();
    world.stepSeconds(0.5f);
    source->playOneShot(&step);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    // Ten seconds is far longer than what is left of either sound, so a pause that let time run
    // would end both.
    world.stepSeconds(10);
    EXPECT_NEAR(source->time(), 0.5, 1e-3) << "held while paused";
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    // 0.5 s before the pause plus 0.4 s after it gives 0.9; the ten paused seconds add nothing.
    world.stepSeconds(0.4f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.9, 1e-3);
    // Brings the clip to 2.1 s of playing time, past its 2 s end.
    world.stepSeconds(1.2f);
    EXPECT_FALSE(source->isPlaying()) << "the clip's remaining 1.5 s ran after the pause";
}

TEST_F(AudioSourceTest, EveryPlayIsRecordedWithClipObjectFrameAndKind) {
    // Taken before the first play, so the later one-shot, one step on, must carry this number plus
    // one.
    const int64_t frame = world.engine.time().frameCount();
    source->volume = 0.8f;
    source->play();
    world.step();
    source->playOneShot(&step, 0.5f);
    ASSERT_EQ(history().size(), 2u);
    EXPECT_EQ(history()[0].clip, "Song");
    EXPECT_EQ(history()[0].object, "Speaker");
    EXPECT_EQ(history()[0].frame, frame);
    EXPECT_FALSE(history()[0].oneShot);
    EXPECT_FLOAT_EQ(history()[0].volume, 0.8f);
    EXPECT_EQ(history()[1].clip, "Step");
    EXPECT_EQ(history()[1].frame, frame + 1);
    EXPECT_TRUE(history()[1].oneShot);
    // A one-shot's recorded volume is the source volume times its own scale: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(history()[1].volume, 0.4f);
    EXPECT_EQ(source->played().size(), 2u) << "the source keeps its own record for the dump";
    const std::string dump = engine::dumpState(world.engine).dump();
    // The match is on raw text, so it depends on the dump's key order and on it having no spaces;
    // clip must come first and frame second.
    EXPECT_NE(dump.find(R"("plays":[{"clip":"Song","frame":)" + std::to_string(frame)), std::string::npos) << dump;

    // Two plays are already recorded, so this goes five past the limit.
    for (size_t i = 0; i < AudioSource::recordLength + 3; ++i) source->playOneShot(&step);
    EXPECT_EQ(source->played().size(), AudioSource::recordLength) << "the source's record stays short";
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrOnADisabledSource) {
    // withClip decides the source's own clip and also the clip handed to playOneShot, so one flag
    // serves both kinds of play.
    struct Case {
        const char* name;
        bool withClip;
        bool enabled;
        bool oneShot;
        const char* message;
    };
    const Case cases[] = {
        {"no clip", false, true, false, "Speaker: AudioSource.clip is not set; nothing plays"},
        {"no one-shot clip", false, true, true, "Speaker: AudioSource.playOneShot has no clip; nothing plays"},
        {"disabled", true, false, false,
         "Speaker: AudioSource.play on a disabled source or inactive object; nothing plays"},
        {"disabled one-shot", true, false, true,
         "Speaker: AudioSource.playOneShot on a disabled source or inactive object; nothing plays"},
    };
    // One source and one log serve all rows, so each row sets both clip and enabled state again,
    // and the messages differ so that an earlier row's entry cannot satisfy a later check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->clip = c.withClip ? &song : nullptr;
        source->setEnabled(c.enabled);
        if (c.oneShot) source->playOneShot(c.withClip ? &step : nullptr);
        else source->play();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(world.log.contains(c.message));
    }
    // A refused play must leave no trace in the history, only a log message.
    EXPECT_TRUE(history().empty());

    // The last row left the source disabled, so it has to be enabled again before it can play.
    source->setEnabled(true);
    source->clip = &song;
    source->play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying()) << "disabling stops the source";
}

TEST_F(AudioSourceTest, VolumeChangesAreNotedWithTheirFrameAndTheRecordKeepsTheLatest) {
    const int64_t first = world.engine.time().frameCount();
    source->setVolume(0.25f);
    source->setVolume(0.25f);  // no change, no note
    world.step();
    source->setVolume(0.5f);
    // Three calls but two notes, because the repeated 0.25 is dropped.
    ASSERT_EQ(source->volumeChanges().size(), 2u);
    EXPECT_EQ(source->volumeChanges()[0].frame, first);
    EXPECT_EQ(source->volumeChanges()[1].frame, first + 1);
    EXPECT_EQ(source->volumeChanges()[1].volume, 0.5f);
    EXPECT_EQ(source->volume, 0.5f);
    // Starts at 0, which differs from the current 0.5, and rises by 0.01, so every call is a real
    // change. The last i is volumeRecordLength + 4, the value expected at the back once the oldest
    // notes have been pushed out.
    for (size_t i = 0; i < AudioSource::volumeRecordLength + 5; ++i) source->setVolume(static_cast<float>(i) / 100);
    ASSERT_EQ(source->volumeChanges().size(), AudioSource::volumeRecordLength);
    EXPECT_FLOAT_EQ(source->volumeChanges().back().volume, (AudioSource::volumeRecordLength + 4) / 100.0f);
}

TEST_F(AudioSourceTest, ASourceAddedAtRunTimePlays) {
    engine::GameObject& o = world.object("speaker");
    // A second source on the same object: it has no clip of its own, and a one-shot needs only the
    // clip passed in. The history names the object, so both sources would appear there as Speaker.
    AudioSource& added = o.addComponent<AudioSource>();
    added.playOneShot(&step);
    EXPECT_TRUE(added.isPlaying());
    EXPECT_FALSE(source->isPlaying()) << "each source has its own sounds";
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].object, "Speaker");
}

TEST(AudioClip, AClipFileIsReadAndPlaysOnAwakeAndABadLengthIsRefused) {
    // Declared before the world so that it is destroyed after it, keeping the project files in
    // place for the world's whole life.
    TempFolder folder;
    auto write = [&](const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    };
    // The build list can be empty because the scenes below are loaded from text, not by name.
    write(folder.path / "project.json", R"({ "scenes": [] })");
    write(folder.path / "assets" / "Audio" / "Good.json",
          R"({ "type": "AudioClip", "fields": { "name": "Chime", "length": 1.5 } })");
    // Installing the content still succeeds with this clip present; the bad length is reported
    // once a scene refers to the clip.
    write(folder.path / "assets" / "Audio" / "Bad.json",
          R"({ "type": "AudioClip", "fields": { "name": "Broken", "length": -1 } })");
    World world;
    ASSERT_TRUE(world.installContent(folder.path));
    // The asset name Audio/Good leads to assets/Audio/Good.json, without the folder prefix or the
    // extension.
    world.load(R"({ "scene": "S", "objects": [ { "id": "bell", "name": "Bell", "components": [
                    { "type": "AudioSource", "fields": { "playOnAwake": true, "clip": { "asset": "Audio/Good" } } } ] } ] })");
    const AudioSource& bell = world.get<AudioSource>("bell");
    ASSERT_NE(bell.clip.get(), nullptr);
    EXPECT_FLOAT_EQ(bell.clip->length, 1.5f);
    EXPECT_TRUE(bell.isPlaying()) << "played on creation";
    ASSERT_EQ(bell.played().size(), 1u);
    EXPECT_EQ(bell.played()[0].clip, "Chime");

    const std::vector<std::string> errors = world.loadErrors(
        R"({ "scene": "S", "objects": [ { "id": "bell", "components": [
             { "type": "AudioSource", "fields": { "clip": { "asset": "Audio/Bad" } } } ] } ] })",
        "Broken.json");
    // One bad clip yields two errors; the first, checked below, points at the clip file and field.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Bad.json, component AudioClip, field \"length\": a clip lasts 0 seconds or more, got -1"),
              std::string::npos)
        << errors[0];
}

} // namespace
} // namespace qmr::test
