/*
 * Checks how the time scale, the fixed step and the maximum frame length shape the engine's scaled
 * time, and that values which would break a frame are refused with a log line. The tests step an
 * engine by whole frames, while small behaviours in its scene note what the clock reads inside
 * fixed steps and when waits resume. Scaled time decides how many fixed steps run; unscaled time
 * goes on at the frame rate.
 */
#include "Probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace coretest;

namespace {

// Records what the clock says inside each fixed step.
class FixedClock : public engine::Behaviour {
public:
    std::vector<float> deltas;
    std::vector<double> times;
    void fixedUpdate() override {
        // During a fixed step these accessors give the step's own time and length, not those of
        // the frame around it.
        const engine::Time& t = engine::Engine::current().time();
        deltas.push_back(t.deltaTime());
        times.push_back(t.time());
    }
};

// Notes the frame in which each of its waits resumed.
class DueWatcher : public engine::Behaviour {
public:
    std::vector<std::string> resumed;
    // Both parameters are taken by value so that they live in the coroutine's frame; references to
    // the caller's temporaries would dangle by the time it resumes.
    engine::Routine wait(std::string name, engine::WaitAwaiter awaiter) {
        co_await std::move(awaiter);
        resumed.push_back(name + " " + std::to_string(engine::Engine::current().time().frameCount()));
    }
};

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(Clock, DeltaTimeInsideAFixedStepIsTheFixedStepWhateverTheScale) {
    for (float scale : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        EngineTest t;
        FixedClock& f = t.scene.createObject("f").addComponent<FixedClock>();
        t.engine.time().setTimeScale(scale);
        // The scale changes how many steps fit into this second, about 25, 50 and 100, and not how
        // long a step is.
        t.engine.stepSeconds(1.0f);
        ASSERT_FALSE(f.deltas.empty());
        for (float d : f.deltas) EXPECT_FLOAT_EQ(d, 0.02f) << "the fixed step is scaled time already";
        EXPECT_NEAR(f.times.back(), 0.02 * static_cast<double>(f.times.size()), 1e-6);
        EXPECT_NEAR(t.engine.time().deltaTime(), scale / 30.0, 1e-6) << "outside the step, the frame's scaled delta";
    }
}

TEST(Clock, NonFiniteTimeScaleIsRefusedAndTheScaleStaysAsItWas) {
    for (float bad : {notANumber, infinity, -infinity}) {
        SCOPED_TRACE(bad);
        EngineTest t;
        FixedClock& f = t.scene.createObject("f").addComponent<FixedClock>();
        // Starting from 0.5 shows that a refused scale keeps the old value and doesn't fall back
        // to 1.
        t.engine.time().setTimeScale(0.5f);
        t.engine.time().setTimeScale(bad);
        EXPECT_FLOAT_EQ(t.engine.time().timeScale(), 0.5f);
        ASSERT_EQ(t.log.lines().size(), 1u);
        EXPECT_NE(t.log.lines()[0].text.find("a time scale must be a finite number; it stays 0.5"), std::string::npos)
            << t.log.lines()[0].text;
        // 30 frames of 1/30 s at half speed make 0.5 s, which is 25 steps of 0.02 s.
        t.engine.stepFrames(30);
        EXPECT_NEAR(t.engine.time().time(), 0.5, 1e-6);
        EXPECT_EQ(f.deltas.size(), 25u);
    }
}

TEST(Clock, AFrameAdvancesScaledTimeByAtMostTheMaximumDeltaTime) {
    struct Case {
        const char* name;
        float scale;
        double scaledDelta;  // per frame, at 30 frames a second
    };
    const Case cases[] = {
        {"a scale of 5 is not capped", 5, 5.0 / 30},
        {"a scale of 10 reaches the cap exactly", 10, 1.0 / 3},
        {"a scale of 20 is capped", 20, 1.0 / 3},
        {"a huge scale is capped", 1e30f, 1.0 / 3},
        {"the largest float is capped", std::numeric_limits<float>::max(), 1.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineTest t;
        FixedClock& f = t.scene.createObject("f").addComponent<FixedClock>();
        t.engine.time().setTimeScale(c.scale);
        t.engine.stepFrames(3);
        EXPECT_NEAR(t.engine.time().deltaTime(), c.scaledDelta, 1e-6);
        EXPECT_NEAR(t.engine.time().time(), 3 * c.scaledDelta, 1e-5);
        EXPECT_NEAR(t.engine.time().unscaledTime(), 0.1, 1e-6) << "unscaled time is never capped";
        // Fixed steps keep up with the scaled clock, so their number per frame is bounded too.
        EXPECT_EQ(f.deltas.size(), static_cast<size_t>(std::floor(3 * c.scaledDelta / 0.02 + 1e-6)));
    }
}

TEST(Clock, MaximumDeltaTimeIsOneThirdOfASecondAndRefusesBadValues) {
    EngineTest t;
    engine::Time& time = t.engine.time();
    EXPECT_FLOAT_EQ(time.maximumDeltaTime(), 1.0f / 3);
    time.setMaximumDeltaTime(0.05f);
    // At this scale a frame would be 0.1 s, so the cap of 0.05 s decides.
    time.setTimeScale(3);
    t.engine.step();
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.05f);
    for (float bad : {0.0f, -1.0f, notANumber, infinity}) time.setMaximumDeltaTime(bad);
    EXPECT_FLOAT_EQ(time.maximumDeltaTime(), 0.05f);
    EXPECT_EQ(t.log.lines().size(), 4u);
}

TEST(Clock, FixedDeltaTimeRefusesValuesThatWouldStallTheFrame) {
    EngineTest t;
    engine::Time& time = t.engine.time();
    // A step of zero or less would never use up the frame's time, and one of 1e-30 s would need
    // about 3e28 steps a frame.
    for (float bad : {0.0f, -0.02f, 1e-30f, notANumber, infinity}) time.setFixedDeltaTime(bad);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f);
    EXPECT_EQ(t.log.lines().size(), 5u);
    time.setFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.01f);
}

TEST(Clock, EveryDueTimeIsReachedInTheSameFrameWhenFrameLengthsSumShort) {
    // At 50 frames a second the float frame lengths sum to 0.99999998 after one second of frames.
    EngineTest t;
    t.engine.time().setTargetFrameRate(50);
    DueWatcher& w = t.scene.createObject("watcher").addComponent<DueWatcher>();
    Probe& p = t.probe(w.gameObject(), "p");
    engine::GameObject& doomed = t.scene.createObject("doomed");
    w.startRoutine(w.wait("seconds", engine::seconds(1)));
    w.startRoutine(w.wait("real seconds", engine::realSeconds(1)));
    p.invoke("ping", 1);
    engine::destroy(doomed, 1);
    // The Ref turns false once the object is destroyed, when the plain reference may no longer be
    // used.
    engine::Ref<engine::GameObject> doomedRef(doomed);
    // 49 frames make 0.98 s, so nothing is due yet. At frame 50 the sum falls just short of 1, and
    // a plain comparison would wait for frame 51.
    t.engine.stepFrames(49);
    EXPECT_TRUE(w.resumed.empty());
    EXPECT_EQ(p.calls, 0);
    EXPECT_TRUE(doomedRef);
    t.engine.step();
    EXPECT_EQ(w.resumed, (std::vector<std::string>{"seconds 50", "real seconds 50"}));
    EXPECT_EQ(p.calls, 1);
    EXPECT_FALSE(doomedRef) << "a delayed destroy is due with the rest";

    const int64_t before = t.engine.time().frameCount();
    t.engine.stepSeconds(1);
    EXPECT_EQ(t.engine.time().frameCount() - before, 50);
}
