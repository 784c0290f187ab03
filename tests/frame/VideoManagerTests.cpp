// The video scene's manager: its scaled waits around the clip, the end action, and a scene whose
// player or clip is missing.
#include "StageScene.h"

#include "frame/VideoManager.h"
#include "services/Video.h"

namespace qmr::test {
namespace {

// A wait may end up to a frame late at each of its two steps.
constexpr double twoFrames = 2.0 / 30;

class VideoManagerTest : public StageTest {
protected:
    engine::VideoClip clip;

    /// A player with `clip` (2 s unless changed) and a manager waiting 1 s before and 0.5 s after it.
    void load(Json managerFields = Json::object(), bool withClip = true) {
        clip.name = "Opening";
        clip.length = 2;
        Json fields = {{"video", {{"ref", "screen"}, {"component", "VideoPlayer"}}},
                       {"startDelayTime", 1},
                       {"endDelayTime", 0.5},
                       {"actionEnd", ref("end")}};
        fields.update(managerFields);
        world.load(scene({object("screen", {component("VideoPlayer")}),
                          object("manager", {component("VideoManager", fields)}), node("end", "video over")},
                         "Video"));
        if (withClip) player().clip = &clip;
    }
    engine::VideoPlayer& player() { return world.get<engine::VideoPlayer>("screen"); }
    /// Steps frames until the end action runs (at most `limit` seconds); the scaled seconds it took.
    double secondsUntilEnd(float limit = 10) {
        const double from = world.engine.time().time();
        while (ran().empty() && world.engine.time().time() - from < limit) world.step();
        return world.engine.time().time() - from;
    }
};

TEST_F(VideoManagerTest, TheClipStartsAfterTheStartDelayAndTheEndActionFollowsItsLengthAndTheEndDelay) {
    load();
    world.step();
    world.stepSeconds(0.9f);
    EXPECT_FALSE(player().isPlaying()) << "still in the start delay";
    world.stepSeconds(0.2f);
    EXPECT_TRUE(player().isPlaying());
    // 1.1 s in; the end comes 1 + 2 + 0.5 s after the first frame.
    const double rest = secondsUntilEnd();
    EXPECT_NEAR(rest, 2.4, twoFrames);
    EXPECT_EQ(ran(), (std::vector<std::string>{"video over"}));
    world.stepSeconds(3);
    EXPECT_EQ(ran().size(), 1u) << "the end action runs once";
}

TEST_F(VideoManagerTest, StoppedTimeHoldsTheWaitsWhileTheClipRunsOnRealTime) {
    load();
    world.step();
    world.engine.time().setTimeScale(0);
    world.stepSeconds(2);
    EXPECT_FALSE(player().isPlaying()) << "the start delay is scaled";
    world.engine.time().setTimeScale(1);
    world.stepSeconds(1.1f);
    ASSERT_TRUE(player().isPlaying());

    // The clip runs out during a stop; the manager does not watch it, and waits on.
    world.engine.time().setTimeScale(0);
    world.stepSeconds(3);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_TRUE(ran().empty()) << "the wait after the clip is scaled";
    world.engine.time().setTimeScale(1);
    EXPECT_NEAR(secondsUntilEnd(), 2.4, twoFrames);
    EXPECT_EQ(ran(), (std::vector<std::string>{"video over"}));
}

TEST_F(VideoManagerTest, WithoutAnEndActionTheClipPlaysAndNothingFollows) {
    load({{"actionEnd", nullptr}});
    world.step();
    world.stepSeconds(5);
    EXPECT_EQ(dynamic_cast<engine::DesktopVideo&>(engine::Video::current()).played().size(), 1u);
    EXPECT_TRUE(ran().empty());
    for (const engine::log::Line& line : world.log.lines())
        EXPECT_NE(line.level, engine::log::Level::error) << line.text;
}

// No clip to show: one error names what is missing, and the end action still runs, after the start
// and end delays only, so the scene does not stay on a blank screen.
TEST_F(VideoManagerTest, AMissingPlayerIsLoggedAndTheSceneStillMovesOnAfterTheDelays) {
    load({{"video", nullptr}});
    world.step();
    EXPECT_NEAR(secondsUntilEnd(), 1.5, twoFrames);
    EXPECT_TRUE(world.log.contains(
        "manager: VideoManager.video is not set; no clip plays and the scene moves on after endDelayTime"));
    EXPECT_EQ(ran(), (std::vector<std::string>{"video over"}));
}

TEST_F(VideoManagerTest, APlayerWithoutAClipIsLoggedAndTheSceneStillMovesOnAfterTheDelays) {
    load(Json::object(), false);
    world.step();
    EXPECT_NEAR(secondsUntilEnd(), 1.5, twoFrames);
    EXPECT_TRUE(world.log.contains(
        "manager: VideoManager.video (screen) has no clip; nothing plays and the scene moves on after endDelayTime"));
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(ran(), (std::vector<std::string>{"video over"}));
}

} // namespace
} // namespace qmr::test
