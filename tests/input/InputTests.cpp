/*
 * Feeds pointer, key, button, axis and application events to the engine and checks in which frame
 * game code sees them. Events come either from direct calls on Input or from a script played on
 * unscaled time, and both become visible only when a frame is stepped. InputWorld sets up an
 * engine with one InputReader, which samples the input in its update and keeps one Seen per frame;
 * the tests then ask in which frames a reading was true. PointerLog and the joypad player look at
 * the same input as an event list and as a named pad.
 */
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// What game code saw in one frame's update.
struct Seen {
    int64_t frame = 0;
    bool down = false, held = false, up = false;
    float x = 0, y = 0;
    bool keyDown = false, key = false, keyUp = false;
    bool otherKey = false;
    float moveX = 0;
    bool btnA = false, btnAHeld = false;
};

// Samples the input from inside update, as game code would, so the tests see what a behaviour sees
// and not what Input holds between frames. Application callbacks go into a separate list, because
// they are calls and not readings.
class InputReader : public engine::Behaviour {
public:
    std::vector<Seen> seen;
    std::vector<std::string> events;
    void update() override {
        const engine::Input& in = engine::Input::current();
        Seen s;
        s.frame = engine::Engine::current().time().frameCount();
        s.down = in.pointerDown();
        s.held = in.pointerHeld();
        s.up = in.pointerUp();
        s.x = in.pointerPosition().x;
        s.y = in.pointerPosition().y;
        s.keyDown = in.keyDown("back");
        s.key = in.key("back");
        s.keyUp = in.keyUp("back");
        // A name these tests do not press; a true value would mean that one key's press leaks into
        // another's.
        s.otherKey = in.keyDown("space");
        s.moveX = in.axis("moveX");
        s.btnA = in.buttonDown("BtnA");
        s.btnAHeld = in.button("BtnA");
        seen.push_back(s);
    }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onApplicationFocus(bool focused) override { note(focused ? "focus on" : "focus off"); }
    void onApplicationQuit() override { note("quit"); }

private:
    // Adds the frame number to the callback's name, as in "pause @2", so one comparison checks
    // both order and timing.
    void note(const std::string& what) {
        events.push_back(what + " @" + std::to_string(engine::Engine::current().time().frameCount()));
    }
};

/// The engine's input with one reader in a scene.
struct InputWorld {
    // Declared before input, whose initializer asks this engine for the service; members are built
    // in declaration order.
    engine::Engine engine;
    engine::Input& input = engine.service<engine::Input>();
    engine::log::LogCapture log;
    // Borrowed from the scene that owns the object, so it must not be used once the engine is
    // gone.
    InputReader* reader = nullptr;
    InputWorld() {
        // The console switch is global, so the destructor turns it back on for the tests that
        // follow.
        engine::log::setConsoleEnabled(false);
        reader = &engine.scenes().createScene("test").createObject("reader").addComponent<InputReader>();
    }
    ~InputWorld() { engine::log::setConsoleEnabled(true); }
    // Needs at least one stepped frame, since back() on an empty vector is undefined.
    const Seen& last() const { return reader->seen.back(); }
    void play(std::string_view script) {
        std::vector<std::string> errors;
        std::optional<engine::InputScript> s = engine::InputScript::parse(script, "test.txt", errors);
        // On failure this returns from play before the empty optional is dereferenced, but the
        // calling test carries on.
        ASSERT_TRUE(s) << errors.front();
        input.play(std::move(*s));
    }
    /// Frames (1-based) in which `pick` was true.
    template <class F> std::vector<int64_t> framesWhere(F pick) const {
        std::vector<int64_t> out;
        for (const Seen& s : reader->seen)
            if (pick(s)) out.push_back(s.frame);
        return out;
    }
};

using Frames = std::vector<int64_t>;

} // namespace

// The press is fed before frame 1 and the move before frame 4. The release lands in frame 5, where
// held is already false because the press came in an earlier frame.
TEST(InputPointer, APressIsDownInExactlyOneFrameAndHeldUntilReleased) {
    InputWorld w;
    w.input.pointerDown(800, 450);
    EXPECT_FALSE(w.input.pointerDown()) << "fed events wait for the next input phase";
    w.engine.stepFrames(3);
    w.input.pointerMove(820, 460);
    w.engine.step();
    w.input.pointerUp(830, 470);
    w.engine.stepFrames(2);

    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.down; }), (Frames{1}));
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.held; }), (Frames{1, 2, 3, 4}));
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.up; }), (Frames{5}));
    // Index 3 is frame 4, the first one after the move. The reference stays valid because no frame
    // is stepped after it is taken; another push_back could reallocate the vector.
    const Seen& moved = w.reader->seen[3];
    EXPECT_FLOAT_EQ(moved.x, 820);
    EXPECT_FLOAT_EQ(moved.y, 460);
    EXPECT_FLOAT_EQ(w.last().x, 830) << "the position stays where the pointer was released";
    EXPECT_FLOAT_EQ(w.last().y, 470);
}

// Press and release arrive in the same input phase. Held must still be true for that frame, or
// code that looks only at held would miss a quick tap. The position is the last one fed, 12 and
// not 10.
TEST(InputPointer, ATapInOneFrameIsSeenAsDownHeldAndUp) {
    InputWorld w;
    w.input.pointerDown(10, 20);
    w.input.pointerUp(12, 22);
    w.engine.stepFrames(2);
    const Seen& tap = w.reader->seen[0];
    EXPECT_TRUE(tap.down);
    EXPECT_TRUE(tap.held);
    EXPECT_TRUE(tap.up);
    EXPECT_FLOAT_EQ(tap.x, 12);
    const Seen& after = w.reader->seen[1];
    EXPECT_FALSE(after.down || after.held || after.up);
}

// The press is made in the middle of frame 2 and must wait for frame 3. Otherwise the result would
// depend on whether the feeder or the reader updates first.
TEST(InputPointer, InputFedDuringAFrameIsSeenInTheNextOne) {
    struct Feeder : engine::Behaviour {
        void update() override {
            if (engine::Engine::current().time().frameCount() == 2) engine::Input::current().pointerDown(1, 1);
        }
    };
    InputWorld w;
    w.engine.scenes().activeScene()->createObject("feeder").addComponent<Feeder>();
    w.engine.stepFrames(4);
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.down; }), (Frames{3}));
}

// keyPress and buttonPress have no matching release: one call gives down, held and up in a single
// frame. Frame 2 has no press and must read false, and the second press in frame 3 must register
// again.
TEST(InputKeysAndButtons, APressIsSeenInOneFrameByEveryReadingAndOnlyForItsName) {
    InputWorld w;
    w.input.keyPress("back");
    w.input.buttonPress("BtnA");
    w.engine.stepFrames(2);
    w.input.keyPress("back");
    w.engine.step();
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.keyDown && s.key && s.keyUp; }), (Frames{1, 3}));
    // The check above asks for the three readings together, this one for at least one of them. The
    // same frames in both mean that no reading is ever true alone.
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.keyDown || s.key || s.keyUp; }), (Frames{1, 3}));
    EXPECT_TRUE(w.framesWhere([](const Seen& s) { return s.otherKey; }).empty());
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.btnA && s.btnAHeld; }), (Frames{1}));
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.btnA || s.btnAHeld; }), (Frames{1}));
}

// One idle frame reads 0, three frames read 0.5 without the axis being set again, and the last
// reads -1. Exact comparison works because these values have exact float forms.
TEST(InputAxes, AnAxisHoldsItsValueUntilChanged) {
    InputWorld w;
    w.engine.step();
    w.input.setAxis("moveX", 0.5f);
    w.engine.stepFrames(3);
    w.input.setAxis("moveX", -1);
    w.engine.step();
    std::vector<float> values;
    for (const Seen& s : w.reader->seen) values.push_back(s.moveX);
    EXPECT_EQ(values, (std::vector<float>{0, 0.5f, 0.5f, 0.5f, -1}));
    EXPECT_EQ(w.input.axis("moveY"), 0) << "an axis never set reads 0";
}

TEST(InputScriptPlayback, EachEventLandsInTheFirstFrameWhoseUnscaledTimeReachesIt) {
    // 30 frames a second: frame n ends at n / 30 seconds.
    struct Case {
        const char* time;
        int64_t frame;
    };
    // The chosen times lie around the frame ends. 0.0333333 is just below 1/30 and still fits
    // frame 1, while 0.034 is past it and waits for frame 2. 0.5 * 30 is exactly 15, and 1.01 * 30
    // = 30.3 rounds up to 31. Time 0 has no earlier frame to land in, so it takes frame 1.
    const Case cases[] = {
        {"0", 1}, {"0.0333333", 1}, {"0.034", 2}, {"0.1", 3}, {"0.5", 15}, {"1.0", 30}, {"1.01", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        InputWorld w;
        w.play(std::string(c.time) + " key back\n");
        // Runs past the latest expected frame, 31, so a second, repeated press would show up as
        // well.
        w.engine.stepFrames(40);
        EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.keyDown; }), (Frames{c.frame}));
        EXPECT_FALSE(w.input.playing());
    }
}

// At 30 frames a second 0.1 is frame 3 and 0.2 is frame 6. On scaled time the clock would stay at
// 0 and none of the three events would arrive.
TEST(InputScriptPlayback, ScriptTimeIsUnscaledSoAStoppedClockStillReplays) {
    InputWorld w;
    w.engine.time().setTimeScale(0);
    w.play("0.1 down 5 6\n0.2 up 5 6\n0.2 axis moveX 1\n");
    w.engine.stepFrames(8);
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.down; }), (Frames{3}));
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.up; }), (Frames{6}));
    EXPECT_EQ(w.framesWhere([](const Seen& s) { return s.moveX == 1; }), (Frames{6, 7, 8}));
}

// 0.05 * 30 = 1.5, so pause and resume share frame 2 and must keep their script order. In the same
// way 0.15 lands in frame 5 and 0.2 in frame 6. The key has the same time as quit but stands after
// it, so it is dropped.
TEST(InputScriptPlayback, ApplicationEventsReachBehavioursInTheirFrameAndQuitEndsTheRun) {
    InputWorld w;
    w.play("0.05 pause\n"
           "0.05 resume\n"
           "0.1 focus off\n"
           "0.15 focus on\n"
           "0.2 quit\n"
           "0.2 key back\n"
           "0.3 pause\n");
    // Asks for far more frames than the script needs; quit cuts the run short at 6.
    w.engine.stepFrames(100);
    EXPECT_EQ(w.reader->events, (std::vector<std::string>{"pause @2", "resume @2", "focus off @3", "focus on @5",
                                                          "quit @6"}));
    EXPECT_TRUE(w.engine.quitRequested());
    EXPECT_EQ(w.engine.time().frameCount(), 6) << "the frame with quit is the last one";
    EXPECT_TRUE(w.framesWhere([](const Seen& s) { return s.keyDown; }).empty()) << "events after quit are dropped";
    // Playback is over even though the pause at 0.3 was never reached.
    EXPECT_FALSE(w.input.playing());
}

namespace {

using PE = engine::PointerEvent;
using PEKind = engine::PointerEvent::Kind;

/// Every pointer event list the engine's input held in each frame's update.
struct PointerLog : engine::Behaviour {
    std::vector<std::vector<PE>> frames;
    // Stores a copy per frame, because the engine's own list is replaced by the next frame's
    // events.
    void update() override { frames.push_back(engine::Input::current().pointerEvents()); }
};

} // namespace

// The third argument is the pointer's number and defaults to 0, the primary one. The two pointers
// are interleaved on purpose: the list must follow the order of the calls and not group them by
// pointer.
TEST(InputPointerEvents, EveryPressMoveAndReleaseOfAFrameArrivesInOrderWithItsPointer) {
    InputWorld w;
    auto& log = w.engine.scenes().activeScene()->createObject("log").addComponent<PointerLog>();
    w.input.pointerDown(10, 20);
    w.input.pointerDown(500, 600, 1);
    w.input.pointerMove(15, 20);
    w.input.pointerUp(15, 21);
    w.input.pointerUp(505, 600, 1);
    w.engine.stepFrames(2);
    // Must stop the test on a wrong size, as both frames are indexed below.
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(log.frames[0], (std::vector<PE>{{PEKind::down, 0, {10, 20}},
                                              {PEKind::down, 1, {500, 600}},
                                              {PEKind::move, 0, {15, 20}},
                                              {PEKind::up, 0, {15, 21}},
                                              {PEKind::up, 1, {505, 600}}}));
    EXPECT_TRUE(log.frames[1].empty()) << "the list holds one frame's events";
    const Seen& tap = w.reader->seen[0];
    EXPECT_TRUE(tap.down && tap.held && tap.up) << "the readings still see the primary pointer's tap";
}

// Script lines have no pointer number, so their events must carry 0. Both have time 0 and land in
// frame 1, in script order.
TEST(InputPointerEvents, ScriptedPointerEventsJoinTheListAsThePrimaryPointer) {
    InputWorld w;
    auto& log = w.engine.scenes().activeScene()->createObject("log").addComponent<PointerLog>();
    w.play("0 down 800 450\n0 up 801 450\n");
    w.engine.step();
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0], (std::vector<PE>{{PEKind::down, 0, {800, 450}}, {PEKind::up, 0, {801, 450}}}));
}

// Pointer 2 goes down and up in frame 2 while pointer 0 has been held since frame 1. The readings
// follow pointer 0 alone, so x stays 10 and not 700, but the event list holds both of pointer 2's
// events.
TEST(InputPointerEvents, AnotherPointerLeavesThePrimaryReadingsAlone) {
    InputWorld w;
    w.input.pointerDown(10, 10);
    w.engine.step();
    w.input.pointerDown(700, 300, 2);
    w.input.pointerUp(700, 300, 2);
    w.engine.step();
    const Seen& second = w.last();
    EXPECT_FALSE(second.down || second.up) << "pointer 2's tap is not the primary pointer's";
    EXPECT_TRUE(second.held) << "the primary pointer is still held";
    EXPECT_FLOAT_EQ(second.x, 10);
    EXPECT_EQ(w.input.pointerEvents().size(), 2u);
}

TEST(InputJoypadPlayer, Player0ReadsTheScriptedPadAndNoOtherPlayerExists) {
    InputWorld w;
    w.play("0.01 axis moveX 0.5\n"
           "0.01 button BtnA\n"
           "0.05 axis moveY -1\n"
           "0.05 button BtnMenu\n");
    // Fetched once before any frame and read after each step, so the pad must be a live view of
    // the input, not a snapshot. Names match by exact case: player0 finds nothing.
    const engine::JoypadPlayer* pad = w.input.joypadPlayer("Player0");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->name(), "Player0");
    EXPECT_EQ(w.input.joypadPlayer("Player1"), nullptr);
    EXPECT_EQ(w.input.joypadPlayer("player0"), nullptr);

    struct Frame {
        float moveX, moveY;
        bool btnA, btnMenu;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 3; ++i) {
        w.engine.step();
        // Read after the step and outside any update, so a button press has to stay visible until
        // the next frame's input phase.
        frames.push_back({pad->getAxis("moveX"), pad->getAxis("moveY"), pad->getButtonDown("BtnA"),
                          pad->getButtonDown("BtnMenu")});
    }
    // 30 frames a second: the first pair lands in frame 1, the second in frame 2.
    const Frame want[] = {{0.5f, 0, true, false}, {0.5f, -1, false, true}, {0.5f, -1, false, false}};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(frames[i].moveX, want[i].moveX);
        EXPECT_EQ(frames[i].moveY, want[i].moveY);
        EXPECT_EQ(frames[i].btnA, want[i].btnA);
        EXPECT_EQ(frames[i].btnMenu, want[i].btnMenu);
    }
}
