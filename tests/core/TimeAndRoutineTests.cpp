/*
 * Checks the engine's clocks, the routine waits that depend on them, and delayed calls by method
 * name. Each test steps a fresh engine by a known number of frames, then reads the clocks, the
 * notes a Waiter took or the journal of a Probe. The default frame lasts 1/30 s and the expected
 * frame numbers follow from that. Time scale 0 is used throughout to tell waits on scaled time
 * from those on frames or real time.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

// Each routine records "<name> <frame>" when it resumes.
class Waiter : public engine::Behaviour {
public:
    std::vector<std::string> seen;
    // The first note is written inside startRoutine and the second after the wait, so the length
    // of `seen` tells whether the wait has ended.
    engine::Routine waitOne(std::string name, engine::WaitAwaiter wait) {
        seen.push_back(name + " started " + std::to_string(frame()));
        co_await std::move(wait);
        seen.push_back(name + " " + std::to_string(frame()));
    }
    engine::Routine inner() {
        co_await engine::nextFrame();
        seen.push_back("inner done " + std::to_string(frame()));
    }
    engine::Routine outer() {
        // Neither routine notes anything before its first wait, so `seen` stays empty until inner
        // resumes.
        co_await inner();
        seen.push_back("outer done " + std::to_string(frame()));
    }
    engine::Routine forever() {
        for (;;) {
            seen.push_back("tick " + std::to_string(frame()));
            co_await engine::nextFrame();
        }
    }
    static int64_t frame() { return engine::Engine::current().time().frameCount(); }
};

class Fixed : public engine::Behaviour {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

} // namespace

TEST(Time, FrameAdvancesClocksAndNegativeScaleIsRefused) {
    EngineTest t;
    t.engine.step();
    EXPECT_EQ(t.engine.time().frameCount(), 1);
    EXPECT_NEAR(t.engine.time().deltaTime(), 1.0 / 30, 1e-6);
    t.engine.time().setTimeScale(0.5f);
    t.engine.step();
    // One full frame and one at half scale give 1 + 0.5 = 1.5 frames of scaled time, while the
    // unscaled clock counts 2.
    EXPECT_NEAR(t.engine.time().time(), 1.5 / 30, 1e-6);
    EXPECT_NEAR(t.engine.time().unscaledTime(), 2.0 / 30, 1e-6);
    t.engine.time().setTimeScale(-1);
    // A negative scale becomes 0 and leaves one line in the log.
    EXPECT_EQ(t.engine.time().timeScale(), 0);
    EXPECT_EQ(t.log.lines().size(), 1u);
    t.engine.time().setTargetFrameRate(60);
    t.engine.step();
    EXPECT_NEAR(t.engine.time().unscaledDeltaTime(), 1.0 / 60, 1e-6);
}

TEST(Time, FixedStepsFollowTheScaledClockAndStopAtScaleZero) {
    EngineTest t;
    Fixed& f = t.scene.createObject("f").addComponent<Fixed>();
    t.engine.stepSeconds(1.0f);
    // 50 steps in one second mean a fixed step of 0.02 s, so steps do not match frames one to one.
    EXPECT_EQ(f.steps, 50);
    t.engine.time().setTimeScale(0);
    t.engine.stepSeconds(1.0f);
    EXPECT_EQ(f.steps, 50);
}

TEST(Routine, RunsToItsFirstWaitInsideStart) {
    EngineTest t;
    Waiter& w = t.scene.createObject("w").addComponent<Waiter>();
    w.startRoutine(w.waitOne("a", engine::nextFrame()));
    EXPECT_EQ(w.seen, (Strings{"a started 0"}));
}

TEST(Routine, WaitsResumeByTheirClocks) {
    struct Case {
        const char* name;
        float timeScale;
        std::function<engine::WaitAwaiter()> wait;
        int framesToStep;
        bool resumed;
    };
    // At 1/30 s a frame, 0.5 s is reached after 15 frames, and 14 give only 0.467 s. The last case
    // steps no frame at all, so it shows that a wait of zero seconds does not finish inside
    // startRoutine.
    const Case cases[] = {
        {"next frame resumes next frame", 1, [] { return engine::nextFrame(); }, 1, true},
        {"next frame runs at time scale 0", 0, [] { return engine::nextFrame(); }, 1, true},
        {"end of frame resumes in the first frame", 1, [] { return engine::endOfFrame(); }, 1, true},
        {"end of frame runs at time scale 0", 0, [] { return engine::endOfFrame(); }, 1, true},
        {"seconds not yet due", 1, [] { return engine::seconds(0.5f); }, 14, false},
        {"seconds due after 15 frames", 1, [] { return engine::seconds(0.5f); }, 15, true},
        {"seconds frozen at time scale 0", 0, [] { return engine::seconds(0.5f); }, 60, false},
        {"real seconds ignore time scale", 0, [] { return engine::realSeconds(0.5f); }, 15, true},
        {"physics step waits for a step", 1, [] { return engine::fixedStep(); }, 1, true},
        {"no physics step at time scale 0", 0, [] { return engine::fixedStep(); }, 30, false},
        {"zero seconds still waits a frame", 1, [] { return engine::seconds(0); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineTest t;
        t.engine.time().setTimeScale(c.timeScale);
        Waiter& w = t.scene.createObject("w").addComponent<Waiter>();
        w.startRoutine(w.waitOne("r", c.wait()));
        t.engine.stepFrames(c.framesToStep);
        EXPECT_EQ(w.seen.size() == 2, c.resumed);
    }
}

TEST(Routine, UntilChecksItsConditionEachLaterFrame) {
    EngineTest t;
    Waiter& w = t.scene.createObject("w").addComponent<Waiter>();
    // The condition already holds when the wait begins, yet it is first tested in the next frame.
    bool open = true;
    w.startRoutine(w.waitOne("u", engine::until([&] { return open; })));
    EXPECT_EQ(w.seen.size(), 1u) << "never resumes in the frame it began waiting";
    open = false;
    t.engine.stepFrames(3);
    EXPECT_EQ(w.seen.size(), 1u);
    open = true;
    t.engine.step();
    // Three frames passed with the condition false, so the wait ends in frame 4.
    EXPECT_EQ(w.seen.back(), "u 4");
}

TEST(Routine, AwaitingAnotherRoutineResumesWhenItEnds) {
    EngineTest t;
    Waiter& w = t.scene.createObject("w").addComponent<Waiter>();
    w.startRoutine(w.outer());
    EXPECT_TRUE(w.seen.empty());
    t.engine.step();
    // Both resume in frame 1: the awaiting routine goes on in the same frame in which the inner
    // one ends.
    EXPECT_EQ(w.seen, (Strings{"inner done 1", "outer done 1"}));
}

TEST(Routine, DeactivationStopsRoutinesForGoodButDisablingDoesNot) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("w");
    Waiter& w = o.addComponent<Waiter>();
    engine::RoutineId id = w.startRoutine(w.forever());
    w.setEnabled(false);
    t.engine.step();
    // One tick was noted inside startRoutine and one in the step, which makes 2.
    EXPECT_EQ(w.seen.size(), 2u) << "a disabled component's routine keeps running";
    o.setActive(false);
    EXPECT_FALSE(w.isRoutineRunning(id));
    o.setActive(true);
    t.engine.stepFrames(2);
    EXPECT_EQ(w.seen.size(), 2u) << "not resumed on reactivation";
    // Ids are handed out one after another, and no other routine was started in between.
    EXPECT_EQ(w.startRoutine(w.forever()), engine::RoutineId{1} + id) << "a new one can start";
}

TEST(Routine, StartOnInactiveObjectIsRefused) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("w");
    Waiter& w = o.addComponent<Waiter>();
    o.setActive(false);
    // Id 0 means that nothing was started. `seen` stays empty because creating the routine does
    // not run its body.
    EXPECT_EQ(w.startRoutine(w.forever()), 0u);
    EXPECT_TRUE(w.seen.empty());
    EXPECT_EQ(t.log.lines().size(), 1u);
}

TEST(Routine, StopRoutineFromInsideItselfEndsItAtTheWait) {
    struct SelfStop : engine::Behaviour {
        engine::RoutineId id = 0;
        int after = 0;
        engine::Routine run() {
            // During the first run `id` is still 0, so this call stops nothing and the routine
            // reaches its wait.
            stopRoutine(id);
            co_await engine::nextFrame();
            ++after;
        }
    };
    EngineTest t;
    SelfStop& s = t.scene.createObject("s").addComponent<SelfStop>();
    // The id is known only after start returns; a second routine stops the first from inside.
    s.id = s.startRoutine(s.run());
    s.startRoutine(s.run());
    t.engine.stepFrames(2);
    // The second run stopped the first one at its wait, so only the second gets to count.
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(t.engine.scheduler().activeCount(), 0u);
}

namespace {
Strings pings() {
    Strings out;
    // Lines from pingWith contain ".ping" too and would also be kept.
    for (const std::string& j : journal())
        if (j.find(".ping") != std::string::npos) out.push_back(j);
    return out;
}
} // namespace

TEST(Invoke, DelayedCallsRunOnScaledTimeInScheduleOrder) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    Probe& a = t.probe(o, "a");
    Probe& b = t.probe(o, "b");
    journal().clear();
    // Scheduled in the opposite order to the components, so the expected "b" before "a" can only
    // come from the order of the invoke calls.
    b.invoke("ping", 0.1f);
    a.invoke("ping", 0.1f);
    t.engine.stepFrames(2);
    EXPECT_TRUE(pings().empty());
    t.engine.time().setTimeScale(0);
    t.engine.stepFrames(5);
    EXPECT_TRUE(pings().empty()) << "frozen at time scale 0";
    t.engine.time().setTimeScale(1);
    // Two frames ran before the freeze and the five frozen ones add nothing, so this third frame
    // completes the 0.1 s.
    t.engine.step();
    EXPECT_EQ(pings(), (Strings{"b.ping", "a.ping"}));
}

TEST(Invoke, FiresForDisabledComponentsAndStopsWhenCancelledOrDestroyed) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("o");
    Probe& p = t.probe(o, "p");
    p.setEnabled(false);
    // With no delay and an interval of one frame, the call fires once in each of the 3 frames
    // stepped.
    p.invokeRepeating("ping", 0, 1.0f / 30);
    t.engine.stepFrames(3);
    EXPECT_EQ(p.calls, 3);
    EXPECT_TRUE(p.isInvoking("ping"));
    p.cancelInvoke("ping");
    t.engine.stepFrames(3);
    EXPECT_EQ(p.calls, 3);
    p.invoke("ping", 0.5f);
    // The pending call is due after 0.5 s, but the component goes first, so its entry must leave
    // the scheduler as well.
    engine::destroy(p);
    t.engine.stepSeconds(1);
    EXPECT_EQ(t.engine.scheduler().activeCount(), 0u);
}

TEST(Invoke, UnknownMethodIsAnErrorNamingObjectAndMethod) {
    EngineTest t;
    engine::GameObject& o = t.scene.createObject("lamp");
    Probe& p = t.probe(o, "p");
    p.invoke("blink", 0);
    // The failed lookup is logged at once and leaves no pending call behind.
    EXPECT_FALSE(p.isInvoking("blink"));
    ASSERT_EQ(t.log.lines().size(), 1u);
    EXPECT_EQ(t.log.lines()[0].text, "lamp: Probe has no method named blink to call later");
}
