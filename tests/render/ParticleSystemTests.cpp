// Particle systems: playback, emission and aging on the scaled clock.
#include "render/ParticleSystem.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using engine::ParticleSystem;

// Ten particles a second living one second; one frame is 0.02 s.
struct Emitter : qmr::test::World {
    // The caller's fields are spliced in after the fixed ones, so they must be a bare
    // comma-separated list without braces. A key given again replaces the earlier one: with
    // "duration": 1 added, the cycle lasts 1 s and not 5.
    explicit Emitter(const std::string& fields = R"("playOnAwake": false)") {
        engine.time().setTargetFrameRate(50);
        load(R"({ "objects": [ { "id": "torch", "components": [ { "type": "ParticleSystem", "fields": {
            "emissionRate": 10, "startLifetime": 1, "duration": 5, )" +
             fields + " } } ] } ] }");
    }
    ParticleSystem& ps() { return get<ParticleSystem>("torch"); }
};

TEST(ParticleSystem, PlaysEmitsAndAgesOnScaledTimeAndStopLetsTheLiveOnesDie) {
    Emitter w;
    w.step(10);
    EXPECT_FALSE(w.ps().isPlaying());
    EXPECT_EQ(w.ps().particleCount(), 0) << "nothing is emitted before play";

    w.ps().play();
    w.step(50);
    EXPECT_NEAR(w.ps().time(), 1, 1e-3f);
    // 50 frames of 0.02 s make 1 s, and ten a second gives ten; the tolerance of one allows for a
    // birth or death on the boundary frame.
    EXPECT_NEAR(w.ps().particleCount(), 10, 1);
    w.step(50);
    EXPECT_NEAR(w.ps().particleCount(), 10, 1) << "as many age out as come in";

    w.engine.time().setTimeScale(0);
    w.step(50);
    EXPECT_NEAR(w.ps().time(), 2, 1e-3f) << "stopped time freezes playback";
    EXPECT_NEAR(w.ps().particleCount(), 10, 1) << "and aging";

    w.engine.time().setTimeScale(0.5f);
    w.step(50);
    EXPECT_NEAR(w.ps().time(), 2.5f, 1e-3f) << "a second at half speed is half a second of playback";

    w.ps().stop();
    EXPECT_FALSE(w.ps().isPlaying());
    EXPECT_EQ(w.ps().time(), 0);
    w.step(10);
    EXPECT_GT(w.ps().particleCount(), 0) << "particles already out live on after stop";
    // At half speed the 10 frames after stop were 0.1 s, within the 1 s lifetime. These 100 add 1
    // s, so even a particle born just before stop has outlived it.
    w.step(100);
    EXPECT_EQ(w.ps().particleCount(), 0);
}

TEST(ParticleSystem, ACycleEndsOrStartsAgainAtItsDuration) {
    struct Case {
        const char* fields;
        bool playingAfter;
        float timeAfter;
    };
    const Case cases[] = {
        {R"("duration": 1, "looping": true)", true, 0.5f},
        {R"("duration": 1, "looping": false)", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Emitter w(std::string(c.fields) + R"(, "playOnAwake": true)");
        EXPECT_TRUE(w.ps().isPlaying()) << "playOnAwake plays once enabled";
        // 75 frames are 1.5 s against a duration of 1 s: the looping cycle wraps to 0.5, while the
        // other ends and keeps its time at 1, where stop() would have put it at 0.
        w.step(75);
        EXPECT_EQ(w.ps().isPlaying(), c.playingAfter);
        EXPECT_NEAR(w.ps().time(), c.timeAfter, 1e-3f);
        w.ps().play();
        w.step(5);
        EXPECT_TRUE(w.ps().isPlaying()) << "playing again after the end starts a new cycle";
        EXPECT_LT(w.ps().time(), 1);
    }
}

TEST(ParticleSystem, SetTimeKeepsWithinTheCycleAndRefusesNonNumbers) {
    Emitter w;
    w.ps().setTime(3);
    EXPECT_EQ(w.ps().time(), 3);
    w.ps().setTime(9);
    EXPECT_EQ(w.ps().time(), 5);
    w.ps().setTime(-1);
    EXPECT_EQ(w.ps().time(), 0);
    w.ps().setTime(2);
    // NaN compares false with both ends of the range, so it is refused instead of clamped: the old
    // time stays and one line is logged.
    w.ps().setTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(w.ps().time(), 2);
    EXPECT_EQ(w.log.count("torch: particle time nan refused; it stays 2"), 1);
}

} // namespace
