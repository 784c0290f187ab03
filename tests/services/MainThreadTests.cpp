// Work handed from platform SDKs to the main thread runs in a later frame, before update.
#include "support/World.h"

#include "input/Input.h"
#include "services/MainThread.h"

#include <thread>

namespace qmr::test {
namespace {

/// Logs "update in frame <n>" each frame.
class UpdateProbe : public engine::Behaviour {
public:
    void update() override { engine::log::info("update in frame {}", engine::Engine::current().time().frameCount()); }
    static void describe(engine::Describer<UpdateProbe>&) {}
};
// Registration lets the scene text in the tests create the component by this type name.
QMR_REGISTER(UpdateProbe);

/// Posts a task that logs "<label> ran in frame <n>" when it runs.
void postLogged(const std::string& label) {
    // The label is captured by value because the task runs in a later frame, after the caller's
    // string may be gone. The frame number is read when the task runs, not when it is posted.
    engine::MainThread::current().post(
        [label] { engine::log::info("{} ran in frame {}", label, engine::Engine::current().time().frameCount()); });
}

/// Posts from its own life cycle, so tests can post from inside a frame's phases.
class PostProbe : public engine::Behaviour {
public:
    void awake() override { postLogged("posted in awake"); }
    void update() override {
        // Limited to one frame so that there is a single post to follow. Frame 2 is the first
        // frame this probe lives through in its test.
        if (engine::Engine::current().time().frameCount() == 2) postLogged("posted in update");
    }
    static void describe(engine::Describer<PostProbe>&) {}
};
QMR_REGISTER(PostProbe);

TEST(MainThread, TasksRunInTheFrameAfterTheirPostBeforeUpdate) {
    World world;
    world.load(R"({ "objects": [ { "id": "probe", "components": [ { "type": "UpdateProbe" } ] } ] })");
    postLogged("between frames");
    EXPECT_EQ(engine::MainThread::current().pending(), 1u) << "nothing runs inside the call";
    world.step();
    const std::vector<std::string> lines = world.logTexts();
    // Two lines exactly: the task ran once and the probe updated once. Their order shows that the
    // tasks come before update within frame 1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "between frames ran in frame 1");
    EXPECT_EQ(lines[1], "update in frame 1");
}

TEST(MainThread, APostInsideAFrameWaitsForTheNextOne) {
    World world;
    // Uses up frame 1 before the probe exists, so that the post in its awake falls between frames
    // 1 and 2.
    world.step();
    world.load(R"({ "objects": [ { "id": "probe", "components": [ { "type": "PostProbe" } ] } ] })");
    world.log.clear();
    // Runs frames 2 to 4. Frame 2 runs the task from awake and then, in update, posts another;
    // that one waits for frame 3 although frame 2 is not over.
    world.step(3);
    EXPECT_TRUE(world.log.contains("posted in awake ran in frame 2")) << "posted between frames 1 and 2";
    EXPECT_TRUE(world.log.contains("posted in update ran in frame 3"));
}

TEST(MainThread, ATaskThatPostsAgainWaitsAFrameAndOrderIsKept) {
    World world;
    engine::MainThread& main = engine::MainThread::current();
    // The queue starts as first, second. Running first adds "again" behind them, but frame 1 runs
    // only what was waiting when it began, so "again" is left for frame 2. A task that keeps
    // posting itself therefore cannot hold up a frame.
    main.post([] {
        engine::log::info("first");
        postLogged("again");
    });
    postLogged("second");
    world.step();
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"first", "second ran in frame 1"}));
    world.step();
    EXPECT_TRUE(world.log.contains("again ran in frame 2"));
    EXPECT_EQ(main.pending(), 0u);
}

TEST(MainThread, PostsFromAnotherThreadRunOnTheMainThread) {
    World world;
    const std::thread::id mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    int ran = 0;
    engine::MainThread& main = engine::MainThread::current();
    std::thread sdk([&] {
        for (int i = 0; i < 100; ++i)
            main.post([&] {
                ranOn = std::this_thread::get_id();
                ++ran;
            });
    });
    // The join guarantees that all 100 posts are in before the count is read. The counter needs no
    // lock because the tasks run only in the step, on this thread.
    sdk.join();
    EXPECT_EQ(ran, 0);
    world.step();
    EXPECT_EQ(ran, 100);
    EXPECT_EQ(ranOn, mainId);
}

TEST(MainThread, ATaskSeesTheInputOfItsFrameEvenWhenTheHandOverWasMadeFirst) {
    World world;
    engine::MainThread& main = engine::MainThread::current();
    engine::Input& input = engine::Input::current();
    // The press is made outside a frame, so the task can see it only if the frame samples input
    // before running the tasks.
    input.pointerDown(100, 200);
    bool sawPress = false;
    main.post([&] { sawPress = input.pointerDown(); });
    world.step();
    EXPECT_TRUE(sawPress) << "input is sampled before the hand-over runs its tasks";
}

TEST(MainThread, APosterRunsItsTasksAndDropsThoseAfterTheEngineIsGone) {
    auto made = std::make_unique<World>();
    // Taken while the engine lives and kept beyond it. Other threads post through this copy and
    // never have to look up the current engine.
    const engine::MainThread::Poster poster = engine::MainThread::current().poster();
    int ran = 0;
    std::thread([&] { poster.post([&] { ++ran; }); }).join();
    made->step();
    EXPECT_EQ(ran, 1);
    poster.post([&] { ++ran; });  // left in the queue when the engine goes
    // Destroys the engine with one task still queued. Neither that task nor the post made
    // afterwards may run, so the count stays at 1.
    made.reset();
    std::thread([&] { poster.post([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace qmr::test
