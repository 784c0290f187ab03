// Audio banks listed by a content folder: the checks when the folder is opened, the load when it
// is installed, and the bundled stage's music.
#include "SoundScene.h"

#include "scene_io/Content.h"
#include "scene_io/SceneFile.h"

namespace qmr::test {
namespace {

// Both keys matter: the "a broken event" case below leaves out the length and must be reported.
const char* goodBank = R"({ "events": [ { "path": "event:/SFX/A", "length": 1 } ] })";

/// A content folder with no scenes, the given "banks" value and bank files.
std::vector<std::string> openErrors(const TempFolder& folder, const Json& banks,
                                    const std::vector<std::pair<std::string, std::string>>& files) {
    writeFile(folder.path / "project.json", Json{{"scenes", Json::array()}, {"banks", banks}}.dump());
    // The bank path gets the assets folder in front and .json behind, so "Sound/A" is written to
    // assets/Sound/A.json, where the content looks for it.
    for (const auto& [path, text] : files) writeFile(folder.path / "assets" / (path + ".json"), text);
    std::vector<std::string> errors;
    const bool opened = engine::Content::open(folder.path, errors).has_value();
    // Checked in both directions: content that opens despite an error fails here, and so does a
    // refusal that gives no reason.
    EXPECT_EQ(opened, errors.empty()) << "a folder with a problem does not open";
    return errors;
}

TEST(AudioContent, EveryProblemWithTheBanksIsReported) {
    struct Case {
        const char* name;
        // A bare string stays a string and so is not a list, while a braced value becomes an
        // array, as in {3}, whose bad entry is reported as banks[0].
        Json banks;
        std::vector<std::pair<std::string, std::string>> files;
        const char* part;  // found in the one error
    };
    // The blame falls on the later entry: with "A" and "B" both holding event:/SFX/A, the error is
    // at banks[1] and names bank "A" as the first owner. A bank listed twice gives one error, so
    // its events are not reported as declared twice on top of that.
    const Case cases[] = {
        {"not a list", "Audio/Master", {}, "expected an array of bank paths under assets/, got a string"},
        {"not a path", {3}, {}, "key \"banks[0]\": expected a bank path, got a whole number"},
        {"leaving the folder", {"../secrets"}, {}, "a bank path is relative to assets/"},
        {"no file", {"Audio/Missing"}, {}, "bank \"Audio/Missing\" has no file"},
        {"listed twice", {"A", "A"}, {{"A", goodBank}}, "key \"banks[1]\": bank \"A\" is listed twice"},
        {"not JSON", {"A"}, {{"A", "{ events"}}, "A.json"},
        {"a broken event", {"A"}, {{"A", R"({ "events": [ { "path": "event:/SFX/B" } ] })"}}, "event:/SFX/B"},
        {"an event in two banks", {"A", "B"}, {{"A", goodBank}, {"B", goodBank}},
         "key \"banks[1]\": event event:/SFX/A is declared by bank \"A\" too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so a bank file written by one case cannot satisfy the
        // next.
        TempFolder folder;
        const std::vector<std::string> errors = openErrors(folder, c.banks, c.files);
        // Exactly one error is wanted, so a problem that sets off a second message fails too. The
        // message tests for an empty list before it reads the first error.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0]);
        EXPECT_NE(errors[0].find(c.part), std::string::npos) << errors[0];
    }
}

TEST(AudioContent, InstallingTheContentLoadsItsBanks) {
    TempFolder folder;
    // Used here for the folder it writes; the content it opens is dropped, and installContent()
    // below opens the same folder for the world.
    EXPECT_TRUE(openErrors(folder, {"Sound/A"}, {{"Sound/A", goodBank}}).empty());
    World world;
    ASSERT_TRUE(world.installContent(folder.path));
    const engine::AudioEventDescription* event = world.engine.service<engine::AudioSystem>().findEvent("event:/SFX/A");
    ASSERT_NE(event, nullptr);
    EXPECT_FLOAT_EQ(event->length, 1);
    ASSERT_EQ(engine::installedContent(world.engine)->banks(), (std::vector<std::string>{"Sound/A"}));
}

class BundledStage : public StageTest {
protected:
    // isMusic is static and mutes music when true. A value left by an earlier test would keep the
    // stage's music from starting.
    BundledStage() { StudioEventEmitter::isMusic = false; }
};

TEST_F(BundledStage, TheTempleMusicPlaysFromTheStageStartWithTheSceneChangeOver) {
    ASSERT_TRUE(world.installContent(std::filesystem::path(QMR_SOURCE_DIR) / "content"));
    ASSERT_NE(world.engine.scenes().loadSceneNow("TEMPLE"), nullptr);
    world.step();
    StudioEventEmitter& music = world.get<StudioEventEmitter>("music");
    // An assert, because the description and the parameters read below are dereferenced and need a
    // live instance.
    ASSERT_TRUE(music.IsPlaying());
    engine::AudioSystem& audio = world.engine.service<engine::AudioSystem>();
    EXPECT_EQ(audio.description(music.instance())->path, "event:/Music/Temple");
    EXPECT_FLOAT_EQ(*audio.parameter(music.instance(), "scenechange"), 0);
    EXPECT_FLOAT_EQ(*audio.parameter(music.instance(), "dead"), 0);
    EXPECT_EQ(RuntimeManager::FSoundList.size(), 1u);
    world.stepSeconds(5);
    EXPECT_TRUE(music.IsPlaying()) << "the music loops";
    RuntimeManager::FSoundStop();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(BundledStage, AResetStopsTheOldStagesMusicBeforeTheNewStageStartsItsOwn) {
    ASSERT_TRUE(world.installContent(std::filesystem::path(QMR_SOURCE_DIR) / "content"));
    ASSERT_NE(world.engine.scenes().loadSceneNow("TEMPLE"), nullptr);
    world.step();
    engine::AudioSystem& audio = world.engine.service<engine::AudioSystem>();
    // The id is copied out because the emitter goes away with its stage; a reference to the
    // emitter could not be used after the reload.
    const engine::AudioInstanceId old = world.get<StudioEventEmitter>("music").instance();
    manager().resetAllCall();
    // No frame has run since the reset, so the stop must come from resetAllCall() itself and not
    // from the unloading of the scene.
    EXPECT_EQ(audio.playbackState(old), engine::AudioPlaybackState::stopping) << "stopped before the load";
    // The first scene starts the game again: its login step brings the stage back through the loader.
    world.stepSeconds(3);
    EXPECT_FALSE(audio.isValid(old));
    // Two records, one for each stage: the old music was played once, and the reload started the
    // new music once, not twice.
    ASSERT_EQ(audio.history().size(), 2u);
    EXPECT_EQ(audio.history()[0].end, engine::AudioEnd::fadeOut);
    EXPECT_EQ(audio.history()[1].end, engine::AudioEnd::none) << "the reloaded stage plays its music";
    ASSERT_EQ(RuntimeManager::FSoundList.size(), 1u);
    // The emitter is looked up again, which proves that the single entry is the new stage's and
    // not a leftover of the old one.
    EXPECT_EQ(RuntimeManager::FSoundList[0].get(), &world.get<StudioEventEmitter>("music"));
}

} // namespace
} // namespace qmr::test
