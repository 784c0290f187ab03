// The video player on the real clock, the desktop output's record of what played, and clip files.
#include "support/World.h"

#include "services/Video.h"

#include <fstream>

namespace qmr::test {
namespace {

// Puts one player on an object named Screen, with a clip built in memory, so the playback tests
// need no content folder. The player pointer belongs to the world and is valid only while its
// object exists.
class VideoPlayerTest : public ::testing::Test {
protected:
    World world;
    engine::VideoClip clip;
    engine::VideoPlayer* player = nullptr;

    void SetUp() override {
        clip.name = "Opening";
        // The playback tests count on these 2 seconds: 1 second in is still playing, 2.1 seconds
        // is past the end.
        clip.length = 2;
        world.load(R"({ "scene": "S", "objects": [ { "id": "screen", "name": "Screen",
                        "components": [ { "type": "VideoPlayer" } ] } ] })");
        player = &world.get<engine::VideoPlayer>("screen");
        player->clip = &clip;
    }
    // What the desktop output recorded, one entry for each play that really started.
    const std::vector<engine::DesktopVideo::Play>& played() {
        return dynamic_cast<engine::DesktopVideo&>(engine::Video::current()).played();
    }
};

TEST_F(VideoPlayerTest, AClipRunsItsLengthOnTheRealClockWhateverTheTimeScale) {
    world.step();
    player->play();
    // Stopped after play began, so any progress from here on can only come from the real clock.
    world.engine.time().setTimeScale(0);
    world.stepSeconds(1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 1, 1e-3) << "a stopped time scale does not hold the clip";
    player->play();
    EXPECT_NEAR(player->time(), 1, 1e-3) << "play while playing does not restart";
    // 1 + 1.1 = 2.1 seconds, just past the end, so the reported time has to be held at 2.
    world.stepSeconds(1.1f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->time(), 2, 1e-6) << "time stops at the clip's length";

    // Still one entry after two calls to play, because the second came while the clip was running.
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "Opening");
    EXPECT_EQ(played()[0].player, "Screen");
    EXPECT_FLOAT_EQ(played()[0].length, 2);
    EXPECT_TRUE(world.log.contains("Video: Opening plays on Screen"));
    EXPECT_FALSE(world.log.contains("Video: Opening stopped on Screen")) << "a clip that ran out was not cut short";

    player->play();
    EXPECT_TRUE(player->isPlaying()) << "a clip that ran out plays again from the start";
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(VideoPlayerTest, StopAndDeactivationCutTheClipShortAndRewind) {
    world.step();
    player->play();
    world.stepSeconds(0.5f);
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    // A stop goes back to 0, unlike a clip that runs out, which stays at its length.
    EXPECT_EQ(player->time(), 0);
    EXPECT_TRUE(world.log.contains("Video: Opening stopped on Screen"));

    player->play();
    // Deactivating the object takes the same path as stop, so the log line appears a second time.
    world.object("screen").setActive(false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(world.log.count("Video: Opening stopped on Screen"), 2);
}

TEST_F(VideoPlayerTest, PlayWithoutAClipLogsAndShowsNothing) {
    // SetUp gave the player a clip; taking it away leads to a logged message that names the object
    // and the field, not to a failure.
    player->clip = nullptr;
    player->play();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(world.log.contains("Screen: VideoPlayer.clip is not set; nothing plays"));
    EXPECT_TRUE(played().empty());
}

TEST(VideoClip, AClipFileIsReadAndANegativeLengthIsRefused) {
    TempFolder folder;
    auto write = [&](const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it. Binary mode keeps the bytes as written.
        std::ofstream(file, std::ios::binary) << text;
    };
    // The content folder needs a project file, but its scene list can be empty because the scenes
    // here come from strings.
    write(folder.path / "project.json", R"({ "scenes": [] })");
    // A scene refers to this file as "Video/Good": the path below assets, without the extension.
    write(folder.path / "assets" / "Video" / "Good.json",
          R"({ "type": "VideoClip", "fields": { "name": "Intro", "length": 3.5 } })");
    write(folder.path / "assets" / "Video" / "Bad.json",
          R"({ "type": "VideoClip", "fields": { "name": "Broken", "length": -1 } })");
    World world;
    // Succeeds although Bad.json is already in the folder. The bad length is reported only once a
    // scene asks for that clip.
    ASSERT_TRUE(world.installContent(folder.path));
    world.load(R"({ "scene": "S", "objects": [ { "id": "screen", "components": [
                    { "type": "VideoPlayer", "fields": { "clip": { "asset": "Video/Good" } } } ] } ] })");
    const engine::VideoClip* good = world.get<engine::VideoPlayer>("screen").clip.get();
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->name, "Intro");
    EXPECT_FLOAT_EQ(good->length, 3.5f);

    // The name passed last is the one the errors give for the scene text.
    const std::vector<std::string> errors = world.loadErrors(
        R"({ "scene": "S", "objects": [ { "id": "screen", "components": [
             { "type": "VideoPlayer", "fields": { "clip": { "asset": "Video/Bad" } } } ] } ] })",
        "Broken.json");
    // The clip's file and field, then the scene's object and field that wanted it.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Bad.json, component VideoClip, field \"length\": a clip lasts 0 seconds or more, got -1"),
              std::string::npos)
        << errors[0];
    // The scene's own error names object, component and field, so an author can find which
    // reference led to the bad file.
    EXPECT_NE(errors[1].find("Broken.json: object \"screen\", component VideoPlayer, field \"clip\""), std::string::npos)
        << errors[1];
}

} // namespace
} // namespace qmr::test
