/*
 * Checks single tweens from making to completion, through a handle that can outlive the tween it
 * names. A fresh TweenWorld makes the tweens, the setters chained on them fix ease, loops, delay,
 * clock and links before the first step, and w.step() then advances them, 30 frames to the second
 * unless a test changes the rate. Seeking sets a value directly and also works while paused. The
 * last part compares tween ends and delays with a routine's wait, so both agree on the frame in
 * which a time is reached.
 */
#include "TweenWorld.h"

#include "render/Camera.h"
#include "render/Renderer.h"
#include "ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenClock;
using engine::Vector3;
using qmr::test::near;
using qmr::test::TweenWorld;
using qmr::test::yawGap;

TEST(FloatTween, RunsOnTheFrameClockAndLandsExactlyOnItsEnd) {
    TweenWorld w;
    float value = -1;
    int completions = 0;
    Tween t = w.tweens.tweenFloat(2, 6, 1, [&](float v) { value = v; })
                  .setEase(Ease::Linear)
                  .onComplete([&] { ++completions; });
    // -1 lies outside the tweened range, here and in the tests below, so it shows whether the
    // setter has run at all.
    EXPECT_EQ(value, -1) << "nothing runs before the first step";
    w.step(15);
    EXPECT_NEAR(value, 4, 1e-5f);
    EXPECT_TRUE(t.isPlaying());
    EXPECT_NEAR(t.elapsedShare(), 0.5f, 1e-5f);
    w.step(14);
    EXPECT_LT(value, 6);
    EXPECT_EQ(completions, 0);
    w.step(1);
    // Exact, while half way is compared with a tolerance: the last step must hand over the given
    // end, not the sum of thirty rounded frames.
    EXPECT_EQ(value, 6.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.valid()) << "a completed tween is killed";
    w.step(5);
    // Steps after completion must not bring the callback back.
    EXPECT_EQ(completions, 1);
}

TEST(FloatTween, EndIsExactEvenAcrossVeryDifferentMagnitudes) {
    TweenWorld w;
    float value = -1;
    engine::Transform& box = w.make("box").transform();
    box.setPosition({1e7f, 0, 0});
    // Start + (end - start) * 1 would miss here: in float 0.1 - 1e8 rounds to -1e8, and adding 1e8
    // back gives 0. The end has to be written as given.
    w.tweens.tweenFloat(1e8f, 0.1f, 0.5f, [&](float v) { value = v; });
    w.tweens.move(box, {0.1f, 0, 0}, 0.5f);
    w.step(15);
    EXPECT_EQ(value, 0.1f);
    EXPECT_EQ(box.position().x, 0.1f);
}

TEST(FloatTween, WithoutAnEaseUsesOutQuad) {
    TweenWorld w;
    float value = -1;
    w.tweens.tweenFloat(0, 1, 1, [&](float v) { value = v; });
    w.step(15);
    // OutQuad at one half is 1 - 0.5² = 0.75; a linear tween would be at 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-5f);
}

TEST(TweenSeek, PausedTweenLandsExactlyWhereTheTimeSays) {
    struct Case {
        const char* name;
        Ease ease;
        int loops;
        LoopType type;
        float seekTo;
        float expected;
        bool completes;
    };
    // A float tween from 0 to 10 over 2 seconds.
    const Case cases[] = {
        {"linear half way", Ease::Linear, 1, LoopType::restart, 1, 5, false},
        {"out quad half way", Ease::OutQuad, 1, LoopType::restart, 1, 7.5f, false},
        {"in out sine a quarter in", Ease::InOutSine, 1, LoopType::restart, 0.5f,
         10 * engine::easeValue(Ease::InOutSine, 0.25f), false},
        {"before the start lands on the start", Ease::Linear, 1, LoopType::restart, -1, 0, false},
        {"past the end lands on the end and completes", Ease::Linear, 1, LoopType::restart, 5, 10, true},
        {"second restart loop", Ease::Linear, 2, LoopType::restart, 2.5f, 2.5f, false},
        {"a loop's end belongs to that loop", Ease::Linear, 2, LoopType::restart, 2, 10, false},
        {"second yoyo loop runs back", Ease::Linear, 2, LoopType::yoyo, 2.5f, 7.5f, false},
        {"a yoyo of two loops ends at the start", Ease::Linear, 2, LoopType::yoyo, 4, 0, true},
    };
    // Seek times count over the loops, so 2.5 is half a second into the second loop: a restart
    // reads 2.5, a yoyo 10 - 2.5 = 7.5. Exactly 2 still belongs to the first loop and reads its
    // end, 10, not the next start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        float value = -1;
        int completions = 0;
        Tween t = w.tweens.tweenFloat(0, 10, 2, [&](float v) { value = v; })
                      .setEase(c.ease)
                      .setLoops(c.loops, c.type)
                      .onComplete([&] { ++completions; });
        // Paused before its first step, so the value seen after the seek can come from the seek
        // alone.
        t.pause();
        w.step(3);
        EXPECT_EQ(value, -1) << "a tween paused before its first step does nothing";
        t.seek(c.seekTo);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(completions, c.completes ? 1 : 0);
        // Reaching the end by seeking counts as completion, paused or not, and a completed tween
        // is killed by default.
        EXPECT_EQ(t.valid(), !c.completes);
        w.step(10);
        EXPECT_EQ(value, c.expected) << "still paused after the seek";
    }
}

TEST(TweenSeek, SeekAndPlayGoesOnFromThereSkippingAnyDelay) {
    TweenWorld w;
    float value = -1;
    Tween t = w.tweens.tweenFloat(0, 10, 2, [&](float v) { value = v; }).setEase(Ease::Linear).setDelay(5);
    w.step(3);
    // The time given does not include the delay: 1 of 2 seconds gives 5 at once, though the tween
    // was 0.1 s into a 5 s wait. The `true` sets it playing, and 15 frames later it is at 1.5 of 2
    // seconds.
    t.seek(1, true);
    EXPECT_EQ(value, 5);
    w.step(15);
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    EXPECT_TRUE(t.isPlaying());
}

TEST(TweenDelay, WaitsThenStartsFromWhereTheTargetIsThen) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    Tween t = w.tweens.move(box, {10, 0, 0}, 1).setEase(Ease::Linear).setDelay(0.5f);
    w.step(14);
    EXPECT_EQ(box.position(), Vector3(0, 0, 0));
    // Time spent waiting is not counted as elapsed.
    EXPECT_EQ(t.elapsed(), 0);
    box.setPosition({4, 0, 0});  // moved by something else during the delay
    // Frame 15 uses up the delay. The start is read now, after the box was moved, so the tween
    // runs from 4 to 10 and stands at 7 half way; a start read at creation would give 5.
    w.step(1);
    EXPECT_TRUE(near(box.position(), {4, 0, 0}));
    w.step(15);
    EXPECT_TRUE(near(box.position(), {7, 0, 0}));
    w.step(15);
    EXPECT_EQ(box.position(), Vector3(10, 0, 0));
    EXPECT_FALSE(t.valid());
}

TEST(TweenLoops, RestartBeginsAgainAndYoyoRunsBack) {
    struct Case {
        const char* name;
        LoopType type;
        float atLoopEnd;      // after 15 frames
        float oneFrameOn;     // after 16
        float atTheEnd;       // after 30, completed
    };
    const Case cases[] = {
        {"restart", LoopType::restart, 1, 1.0f / 15, 1},
        {"yoyo", LoopType::yoyo, 1, 14.0f / 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        float value = -1;
        int completions = 0;
        Tween t = w.tweens.tweenFloat(0, 1, 0.5f, [&](float v) { value = v; })
                      .setEase(Ease::Linear)
                      .setLoops(2, c.type)
                      .onComplete([&] { ++completions; });
        EXPECT_FLOAT_EQ(t.duration(), 1);
        w.step(15);
        // Frame 15 falls on the end of the first loop, and both types read 1 there; they part a
        // frame later, when restart is 1/15 in and yoyo 1/15 back.
        EXPECT_NEAR(value, c.atLoopEnd, 1e-5f);
        w.step(1);
        EXPECT_NEAR(value, c.oneFrameOn, 1e-5f);
        EXPECT_EQ(completions, 0);
        w.step(14);
        // The yoyo finishes on its start value, so completing a tween does not mean landing on the
        // `to` value.
        EXPECT_EQ(value, c.atTheEnd);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.valid());
    }
}

TEST(TweenLoops, EndlessLoopsKeepGoing) {
    TweenWorld w;
    float value = -1;
    Tween t = w.tweens.tweenFloat(0, 1, 0.5f, [&](float v) { value = v; })
                  .setEase(Ease::Linear)
                  .setLoops(-1, LoopType::yoyo);
    // 85 / 30 = 2.833 s is 5.667 loops of half a second. The sixth runs backwards, so at two
    // thirds of it the value is 1 - 2/3.
    w.step(85);  // 2.83 s: the sixth loop, a backward one, two thirds through
    EXPECT_TRUE(t.isPlaying());
    EXPECT_EQ(t.loops(), -1);
    EXPECT_TRUE(std::isinf(t.duration()));
    EXPECT_FLOAT_EQ(t.duration(false), 0.5f);
    // A share of an infinite duration would be no use, so for an endless tween it is the share of
    // the current loop.
    EXPECT_NEAR(t.elapsedShare(), 2.0f / 3, 1e-4f);
    EXPECT_NEAR(value, 1.0f / 3, 1e-4f);
}

TEST(TweenClocks, TimeScaleZeroFreezesScaledTweensOnly) {
    TweenWorld w;
    float scaled = -1;
    float unscaled = -1;
    w.tweens.tweenFloat(0, 1, 1, [&](float v) { scaled = v; }).setEase(Ease::Linear);
    w.tweens.tweenFloat(0, 1, 1, [&](float v) { unscaled = v; }).setEase(Ease::Linear).setClock(TweenClock::unscaled);
    w.world.engine.time().setTimeScale(0);
    w.step(10);
    // Still -1, not 0: a frame without time for its clock does not even write the start value.
    EXPECT_EQ(scaled, -1);
    EXPECT_NEAR(unscaled, 1.0f / 3, 1e-5f);
    w.world.engine.time().setTimeScale(1);
    w.step(10);
    EXPECT_NEAR(scaled, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(unscaled, 2.0f / 3, 1e-5f);
}

TEST(TweenClocks, EachTweenHasItsOwnTimeScale) {
    TweenWorld w;
    float fast = -1;
    float frozen = -1;
    Tween f = w.tweens.tweenFloat(0, 1, 1, [&](float v) { fast = v; }).setEase(Ease::Linear).setTimeScale(2);
    Tween z = w.tweens.tweenFloat(0, 1, 1, [&](float v) { frozen = v; }).setEase(Ease::Linear).setTimeScale(0);
    EXPECT_EQ(f.timeScale(), 2);
    // A refused call logs and leaves the earlier scale of 0 in force.
    z.setTimeScale(-1);
    EXPECT_TRUE(w.world.log.containsPart("time scale"));
    EXPECT_EQ(z.timeScale(), 0) << "a negative scale is refused";
    w.step(10);
    // Ten frames are a third of a second; at double speed they cover two thirds of the tween.
    EXPECT_NEAR(fast, 2.0f / 3, 1e-5f);
    EXPECT_EQ(frozen, -1);
}

TEST(TweenDuration, ZeroOrLessCompletesAtTheFirstStep) {
    struct Case {
        const char* name;
        float duration;
        float delay;
        float timeScale;
        int framesToEnd;
    };
    const Case cases[] = {
        {"zero, even with time frozen", 0, 0, 0, 1},
        {"negative", -1, 0, 1, 1},
        {"zero after its delay", 0, 0.2f, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        engine::Transform& box = w.make("box").transform();
        int completions = 0;
        Tween t = w.tweens.move(box, {3, 0, 0}, c.duration).setDelay(c.delay).onComplete([&] { ++completions; });
        // Set after the tween is made but before its first step. With a scale of 0 the first case
        // gets no time at all and must still finish in one frame.
        w.world.engine.time().setTimeScale(c.timeScale);
        EXPECT_EQ(box.position(), Vector3(0, 0, 0)) << "not in the making call";
        // One frame short of the end, which is no frame at all in the first two cases. A delay of
        // 0.2 s lasts six frames, so the third is still waiting after five.
        w.step(c.framesToEnd - 1);
        EXPECT_EQ(completions, 0);
        w.step(1);
        EXPECT_EQ(box.position(), Vector3(3, 0, 0));
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.valid());
    }
}

TEST(TweenDuration, ElapsedShareAndDurationCountLoops) {
    TweenWorld w;
    Tween t = w.tweens.tweenFloat(0, 1, 2, [](float) {}).setLoops(3);
    EXPECT_FLOAT_EQ(t.duration(), 6);
    EXPECT_FLOAT_EQ(t.duration(false), 2);
    w.step(30);
    // With `false` the loop queries look at the current loop, otherwise at the whole run: after 1
    // s of three 2 s loops the shares are 1/6 and 1/2. At 2.5 s the second loop is 0.5 s in, a
    // share of 0.25.
    EXPECT_NEAR(t.elapsed(), 1, 1e-5f);
    EXPECT_NEAR(t.elapsedShare(), 1.0f / 6, 1e-5f);
    EXPECT_NEAR(t.elapsedShare(false), 0.5f, 1e-5f);
    w.step(45);
    EXPECT_NEAR(t.elapsed(), 2.5f, 1e-5f);
    EXPECT_NEAR(t.elapsed(false), 0.5f, 1e-5f);
    EXPECT_NEAR(t.elapsedShare(false), 0.25f, 1e-5f);
}

TEST(TweenControl, PausedTweenHoldsAndNeverCompletes) {
    TweenWorld w;
    float value = -1;
    int completions = 0;
    Tween t = w.tweens.tweenFloat(0, 10, 1, [&](float v) { value = v; })
                  .setEase(Ease::Linear)
                  .onComplete([&] { ++completions; });
    w.step(15);
    t.pause();
    EXPECT_FALSE(t.isPlaying());
    const float held = value;
    w.step(60);
    EXPECT_EQ(value, held);
    EXPECT_EQ(completions, 0);
    // Goes on from the held value. The 60 paused frames do not count, so the remaining half takes
    // 15 more.
    t.play();
    w.step(15);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);

    Tween instant = w.tweens.tweenFloat(0, 1, 0, [](float) {});
    // A tween of no length would finish in the next frame; pausing comes before that rule.
    instant.pause();
    w.step(5);
    EXPECT_TRUE(instant.valid()) << "a paused tween of no length waits to be played";
}

TEST(TweenControl, KilledHandleIsInvalidAndCallsOnItDoNothing) {
    TweenWorld w;
    float value = -1;
    int completions = 0;
    Tween t = w.tweens.tweenFloat(0, 10, 1, [&](float v) { value = v; })
                  .setEase(Ease::Linear)
                  .onComplete([&] { ++completions; });
    w.step(15);
    t.kill();
    EXPECT_FALSE(t.valid());
    const float held = value;
    // Calls on a dead handle are harmless no-ops, and queries answer with neutral values such as 0
    // and false. Code that keeps a handle need not check valid() before each call.
    t.seek(0.9f);
    t.play();
    t.complete();
    t.setTimeScale(5);
    w.step(40);
    EXPECT_EQ(value, held);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(t.elapsed(), 0);
    EXPECT_FALSE(t.isPlaying());

    // The slot is reused under a new generation; the old handle does not reach the new tween.
    Tween next = w.tweens.tweenFloat(0, 1, 1, [](float) {});
    // The index alone does not identify a tween: both handles carry the same one. Without the
    // generation, the pause through `t` would stop `next`.
    EXPECT_EQ(next.id().index, t.id().index);
    t.pause();
    EXPECT_TRUE(next.isPlaying());
    EXPECT_FALSE(Tween().valid());
}

TEST(TweenControl, KillWithCompleteLandsOnTheEndFirst) {
    TweenWorld w;
    float value = -1;
    int completions = 0;
    Tween t = w.tweens.tweenFloat(0, 10, 1, [&](float v) { value = v; }).onComplete([&] { ++completions; });
    w.step(3);
    // `true` completes before killing: the end value is written and onComplete runs, although only
    // 3 of 30 frames have passed. A plain kill() does neither.
    t.kill(true);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.valid());
}

TEST(TweenControl, WithoutAutoKillACompletedTweenCanBeSoughtBackAndReplayed) {
    TweenWorld w;
    float value = -1;
    int completions = 0;
    Tween t = w.tweens.tweenFloat(0, 10, 1, [&](float v) { value = v; })
                  .setEase(Ease::Linear)
                  .setAutoKill(false)
                  .onComplete([&] { ++completions; });
    w.step(30);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.isComplete());
    EXPECT_FALSE(t.isPlaying());
    // Seeking back clears the completed state but does not start the tween; it takes play() to
    // move it again.
    t.seek(0);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(t.isComplete());
    t.play();
    w.step(15);
    EXPECT_NEAR(value, 5, 1e-4f);
    t.seek(1);
    EXPECT_EQ(value, 10);
    // Completion is reported again for the second arrival, and the tween still lives, so its owner
    // has to kill it when done.
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(t.valid());
}

TEST(TweenTargets, KillByTargetTakesEveryTweenOfThatTarget) {
    TweenWorld w;
    engine::Transform& a = w.make("a").transform();
    engine::Transform& b = w.make("b").transform();
    auto& renderer = w.make("lamp").addComponent<engine::Renderer>();
    auto& image = w.make("icon").addComponent<engine::Image>();
    // Starts transparent so that the completed fade shows as alpha 1.
    image.color = {1, 1, 1, 0};
    Tween moveA = w.tweens.move(a, {5, 0, 0}, 1);
    Tween scaleA = w.tweens.scale(a, {2, 2, 2}, 1);
    Tween linkedToA = w.tweens.tweenFloat(0, 1, 1, [](float) {}).setLink(a);
    Tween moveB = w.tweens.move(b, {5, 0, 0}, 1);
    Tween lamp = w.tweens.color(renderer, Color::red(), 1);
    Tween fadeIn = w.tweens.fade(image, 1, 1);

    // Counts the move, the scale and the float tween that is merely linked to `a`: a link makes an
    // object a target as far as killing goes.
    EXPECT_EQ(w.tweens.killTweensOf(a), 3);
    EXPECT_FALSE(moveA.valid());
    EXPECT_FALSE(scaleA.valid());
    EXPECT_FALSE(linkedToA.valid());
    EXPECT_TRUE(moveB.valid());
    EXPECT_EQ(w.tweens.killTweensOf(renderer), 1);
    EXPECT_FALSE(lamp.valid());
    EXPECT_EQ(w.tweens.killTweensOf(image, true), 1);
    EXPECT_FALSE(fadeIn.valid());
    EXPECT_EQ(image.color.a, 1) << "completed on the way out";
    EXPECT_EQ(w.tweens.tweenCount(), 1);

    // The killed tweens had not been stepped, so `a` and the lamp must still be as they were made,
    // while `b` moves on.
    w.step(15);
    EXPECT_EQ(a.position(), Vector3(0, 0, 0));
    EXPECT_GT(b.position().x, 0);
    EXPECT_EQ(renderer.material().color(), Color::white());
    EXPECT_EQ(w.tweens.killTweensOf(b), 1);
    EXPECT_EQ(w.tweens.killTweensOf(b), 0);
}

TEST(TweenTargets, KillByObjectFollowsLinksAndKeepsTheRestRunning) {
    TweenWorld w;
    engine::Transform& a = w.make("a").transform();
    engine::Transform& b = w.make("b").transform();
    engine::Transform& c = w.make("c").transform();
    std::vector<std::string> completed;
    // Freed slots are reused newest first, so the order made differs from the slot order.
    w.tweens.tweenFloat(0, 1, 1, [](float) {}).setLink(c);
    w.tweens.tweenFloat(0, 1, 1, [](float) {}).setLink(c);
    ASSERT_EQ(w.tweens.killTweensOf(c), 2);
    // A second link replaces the first, so this tween now belongs to `b` and must survive the kill
    // of `a`.
    Tween relinked = w.tweens.tweenFloat(0, 1, 1, [](float) {}).setLink(a).setLink(b);
    Tween both = w.tweens.move(a, {1, 0, 0}, 1).setLink(a);
    w.tweens.tweenFloat(0, 1, 1, [](float) {}).setLink(c).onComplete([&] { completed.push_back("first"); });
    w.tweens.tweenFloat(0, 1, 1, [](float) {}).setLink(c).onComplete([&] { completed.push_back("second"); });

    EXPECT_EQ(w.tweens.killTweensOf(a), 1) << "a tween whose target and link are the object counts once";
    EXPECT_FALSE(both.valid());
    EXPECT_TRUE(relinked.valid()) << "linked away from a";
    // Completion callbacks run in the order the tweens were made, even though the two slots freed
    // above were handed out in reverse.
    EXPECT_EQ(w.tweens.killTweensOf(c, true), 2);
    EXPECT_EQ(completed, (std::vector<std::string>{"first", "second"}));

    // Killing object by object leaves the others stepping and counted.
    std::vector<engine::Transform*> boxes;
    for (int i = 0; i < 100; ++i) {
        boxes.push_back(&w.make("box" + std::to_string(i)).transform());
        w.tweens.move(*boxes.back(), {1, 0, 0}, 1);
    }
    for (int i = 0; i < 99; ++i) EXPECT_EQ(w.tweens.killTweensOf(*boxes[static_cast<size_t>(i)]), 1);
    // The last box's move and the tween linked to `b`. Taking tweens out one object at a time must
    // neither lose nor double-count the others.
    EXPECT_EQ(w.tweens.tweenCount(), 2);
    w.step(15);
    EXPECT_NEAR(boxes.back()->position().x, 0.75f, 0.01f) << "half way, eased OutQuad";
    EXPECT_EQ(boxes.front()->position().x, 0);
    EXPECT_EQ(w.tweens.killTweensOf(b), 1);
    EXPECT_EQ(w.tweens.killTweensOf(*boxes.back()), 1);
    EXPECT_EQ(w.tweens.tweenCount(), 0);
}

TEST(TweenTargets, DestroyedTargetKillsItsTweenQuietly) {
    TweenWorld w;
    engine::GameObject& box = w.make("box");
    int updates = 0;
    int completions = 0;
    Tween t = w.tweens.move(box.transform(), {5, 0, 0}, 1)
                  .onUpdate([&] { ++updates; })
                  .onComplete([&] { ++completions; });
    w.step(5);
    EXPECT_EQ(updates, 5);
    // Destruction comes between two steps. The next step notices it and drops the tween without a
    // value, an update or a completion.
    engine::destroy(box);
    w.step(1);
    EXPECT_EQ(updates, 5) << "marked destroyed: no more values";
    EXPECT_FALSE(t.valid());
    w.step(40);
    EXPECT_EQ(completions, 0);
}

TEST(TweenTargets, DestroyedLinkOwnerStopsTheSetter) {
    TweenWorld w;
    engine::GameObject& owner = w.make("owner");
    auto& lamp = owner.addComponent<engine::Renderer>();
    int writes = 0;
    // The setter captures a plain reference, about which the tween knows nothing. The link ties
    // its life to the lamp.
    Tween t = w.tweens.tweenFloat(0, 1, 1, [&](float) { ++writes; }).setLink(lamp);
    w.step(2);
    EXPECT_EQ(writes, 2);
    // Destroys the component alone; its object lives on, and that is enough to end the tween.
    engine::destroy(lamp);
    w.step(3);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(t.valid());
}

TEST(TweenCallbacks, RunOverASnapshotOfTheFrame) {
    TweenWorld w;
    float made = -1;
    float victim = -1;
    Tween later;
    // A tween made in a callback waits for the next frame.
    w.tweens.tweenFloat(0, 1, 0, [](float) {}).onComplete([&] {
        later = w.tweens.tweenFloat(0, 1, 1, [&](float v) { made = v; }).setEase(Ease::Linear);
    });
    // A tween killed in a callback is skipped, even later in the same frame.
    Tween killer = w.tweens.tweenFloat(0, 1, 1, [](float) {});
    Tween doomed = w.tweens.tweenFloat(0, 1, 1, [&](float v) { victim = v; });
    // `killer` was made first and so steps first; `doomed` dies before its setter has run even
    // once.
    killer.onUpdate([&] { doomed.kill(); });
    // A tween may kill itself in its own callback.
    int selfUpdates = 0;
    Tween self = w.tweens.tweenFloat(0, 1, 1, [](float) {});
    // The callback uses the handle by reference, so `self` must already hold the tween when it
    // runs; that is why onUpdate is set in a separate statement.
    self.onUpdate([&] {
        ++selfUpdates;
        self.kill();
    });

    w.step(1);
    EXPECT_EQ(made, -1);
    EXPECT_TRUE(later.valid());
    EXPECT_EQ(victim, -1);
    EXPECT_FALSE(doomed.valid());
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_FALSE(self.valid());
    w.step(1);
    // The first step of the tween made last frame: one thirtieth, not two.
    EXPECT_NEAR(made, 1.0f / 30, 1e-6f);
    EXPECT_EQ(selfUpdates, 1);
}

TEST(TweenRotation, TurnsTheShortestWayToTheEulerGoal) {
    struct Case {
        const char* name;
        float fromYaw;
        float toYaw;
        float halfWayYaw;
    };
    const Case cases[] = {
        {"350 to 10 passes through 0, not 180", 350, 10, 0},
        {"three quarters on is one quarter back", 0, 270, 315},
        {"a whole turn more is no turn", 30, 390, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        engine::Transform& box = w.make("box").transform();
        box.setEulerAngles({0, c.fromYaw, 0});
        // From 0 to 270 the short way is 90 degrees back, so half way is -45, that is 315. From
        // 350 to 10 it is 20 degrees forward, over the seam at 360.
        Tween t = w.tweens.rotate(box, {0, c.toYaw, 0}, 1).setEase(Ease::Linear);
        t.pause();
        t.seek(0.5f);
        EXPECT_LT(yawGap(box.eulerAngles().y, c.halfWayYaw), 1e-3f) << box.eulerAngles();
        t.seek(1);
        EXPECT_LT(yawGap(box.eulerAngles().y, c.toYaw), 1e-3f) << box.eulerAngles();
    }
}

TEST(TweenRotation, LocalAndWorldRotationsUnderATurnedParent) {
    TweenWorld w;
    engine::Transform& parent = w.make("parent").transform();
    parent.setEulerAngles({0, 90, 0});
    engine::Transform& local = w.make("local", &parent).transform();
    engine::Transform& world = w.make("world", &parent).transform();
    // Both start with no rotation of their own, so at world yaw 90. The local tween goes from 0 to
    // 90 under the parent, the world one from 90 to 180. The two goals describe the same pose, so
    // both objects must read 45 local and 135 world half way.
    Tween l = w.tweens.rotateLocal(local, {0, 90, 0}, 1).setEase(Ease::Linear);
    Tween g = w.tweens.rotate(world, {0, 180, 0}, 1).setEase(Ease::Linear);
    l.pause();
    g.pause();
    l.seek(0.5f);
    g.seek(0.5f);
    EXPECT_LT(yawGap(local.localEulerAngles().y, 45), 1e-3f);
    EXPECT_LT(yawGap(local.eulerAngles().y, 135), 1e-3f);
    EXPECT_LT(yawGap(world.eulerAngles().y, 135), 1e-3f);
    EXPECT_LT(yawGap(world.localEulerAngles().y, 45), 1e-3f);
}

TEST(TweenRotation, OvershootingEaseTurnsPastTheGoalAlongTheSameArc) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    Tween t = w.tweens.rotate(box, {0, 90, 0}, 1).setEase(Ease::OutBack);
    t.pause();
    t.seek(0.6f);
    // The eased share at 0.6 is about 1.099, so the yaw is near 98.9: the turn runs on past 90
    // instead of stopping at the goal.
    EXPECT_NEAR(box.eulerAngles().y, 90 * engine::easeValue(Ease::OutBack, 0.6f), 1e-3f);
    EXPECT_GT(box.eulerAngles().y, 95);
}

TEST(TweenPosition, WorldAndLocalPositionsAndScale) {
    TweenWorld w;
    engine::Transform& parent = w.make("parent").transform();
    parent.setPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    engine::Transform& a = w.make("a", &parent).transform();
    engine::Transform& b = w.make("b", &parent).transform();
    // In world space `a` starts at 10, the parent's place, so half way to 14 is 12. The parent's
    // scale of 2 makes the final local x (14 - 10) / 2 = 2.
    w.tweens.move(a, {14, 0, 0}, 1).setEase(Ease::Linear);
    w.tweens.moveLocal(b, {1, 0, 0}, 1).setEase(Ease::Linear);
    Tween grow = w.tweens.scale(b, {3, 3, 3}, 1);
    w.step(15);
    EXPECT_TRUE(near(a.position(), {12, 0, 0}));
    EXPECT_TRUE(near(b.localPosition(), {0.5f, 0, 0}));
    w.step(15);
    EXPECT_TRUE(near(a.position(), {14, 0, 0}));
    EXPECT_TRUE(near(a.localPosition(), {2, 0, 0}));
    EXPECT_EQ(b.localPosition(), Vector3(1, 0, 0));
    // The local 1 is scaled by 2 and moved by 10. The tween of b's own scale does not touch its
    // position.
    EXPECT_TRUE(near(b.position(), {12, 0, 0}));
    EXPECT_EQ(b.localScale(), Vector3(3, 3, 3));
    EXPECT_FALSE(grow.valid());
}

TEST(TweenColour, RendererColourPropertiesAndAlpha) {
    TweenWorld w;
    auto& lamp = w.make("lamp").addComponent<engine::Renderer>();
    lamp.material().setColor("_EmissionColor", Color::black());
    lamp.material().setColor(Color::red());
    // The highlight pulse: emission between black and white, for ever.
    w.tweens.color(lamp, Color::white(), 1, "_EmissionColor").setEase(Ease::Linear).setLoops(-1, LoopType::yoyo);
    // Runs beside the emission tween on the same renderer. The two write different properties and
    // must not disturb each other.
    w.tweens.fade(lamp, 0, 1).setEase(Ease::Linear);
    w.step(15);
    EXPECT_TRUE(near(lamp.material().getColor("_EmissionColor"), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(near(lamp.material().color(), {1, 0, 0, 0.5f})) << "a fade leaves red, green and blue";
    w.step(15);
    // Frame 30 is the turn of the yoyo, where the exact end value is written; 15 frames later it
    // is half way back to black.
    EXPECT_EQ(lamp.material().getColor("_EmissionColor"), Color::white());
    EXPECT_EQ(lamp.material().color(), Color(1, 0, 0, 0));
    w.step(15);
    EXPECT_TRUE(near(lamp.material().getColor("_EmissionColor"), {0.5f, 0.5f, 0.5f, 1}));

    // A property never set starts from opaque black.
    w.tweens.color(lamp, Color::white(), 1, "_Tint").setEase(Ease::Linear);
    w.step(15);
    EXPECT_TRUE(near(lamp.material().getColor("_Tint"), {0.5f, 0.5f, 0.5f, 1}));
}

TEST(TweenCamera, OrthographicSizeStartsWhereTheCameraIsWhenItMovesAndDiesWithTheCamera) {
    TweenWorld w;
    engine::GameObject& object = w.make("cam");
    auto& cam = object.addComponent<engine::Camera>();
    cam.orthographicSize = 4;
    Tween zoom = w.tweens.orthographicSize(cam, 8, 1).setEase(Ease::Linear).setClock(TweenClock::unscaled);
    cam.orthographicSize = 2;  // before its first step: the tween starts from here
    w.world.engine.time().setTimeScale(0);
    w.step(15);
    // Half way from 2 to 8. Had the size of 4 been read when the tween was made, this would be 6.
    EXPECT_NEAR(cam.orthographicSize, 5, 1e-4f) << "unscaled: it runs while time is stopped";
    w.step(15);
    EXPECT_EQ(cam.orthographicSize, 8);
    EXPECT_FALSE(zoom.valid());

    // On the default scaled clock, with time still stopped: the tween gets no time, yet the next
    // steps must notice that its camera is gone.
    Tween again = w.tweens.orthographicSize(cam, 1, 1);
    engine::destroy(object);
    w.step(2);
    EXPECT_FALSE(again.valid());
}

TEST(TweenColour, ImageColourAndAlphaAreNotClamped) {
    TweenWorld w;
    auto& image = w.make("icon").addComponent<engine::Image>();
    image.color = {1, 1, 1, 0};
    Tween fade = w.tweens.fade(image, 1, 1).setEase(Ease::OutBack);
    fade.pause();
    // OutBack passes 1 here, so the alpha goes to about 1.1.
    fade.seek(0.6f);
    EXPECT_GT(image.color.a, 1) << "the overshoot stays";
    EXPECT_EQ(image.color.r, 1);
    fade.kill();
    // Starts from the overshot alpha left by the killed fade and still lands exactly on 1.
    w.tweens.color(image, {1, 0, 0, 1}, 1).setEase(Ease::Linear);
    w.step(30);
    EXPECT_EQ(image.color, Color(1, 0, 0, 1));
}

TEST(TweenMaking, BadInputIsRefusedWithAnError) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    w.world.log.clear();
    // A refusal gives an invalid handle, one log line and no tween, so a caller may go on chaining
    // setters without a check. Refused are a duration that is not finite and a missing setter.
    EXPECT_FALSE(w.tweens.tweenFloat(0, 1, std::numeric_limits<float>::quiet_NaN(), [](float) {}).valid());
    EXPECT_FALSE(w.tweens.move(box, {1, 0, 0}, std::numeric_limits<float>::infinity()).valid());
    EXPECT_FALSE(w.tweens.tweenFloat(0, 1, 1, nullptr).valid());
    EXPECT_EQ(w.world.log.lines().size(), 3u);
    EXPECT_EQ(w.tweens.tweenCount(), 0);

    Tween t = w.tweens.tweenFloat(0, 1, 1, [](float) {});
    w.step(1);
    w.world.log.clear();
    // Loops and delay are fixed by the first step; later calls log and leave the defaults of one
    // loop and no delay.
    t.setLoops(3);
    t.setDelay(1);
    EXPECT_EQ(w.world.log.lines().size(), 2u) << "the shape of a started tween stays";
    EXPECT_EQ(t.loops(), 1);
    EXPECT_EQ(t.delay(), 0);
}

std::vector<float> recordRun() {
    std::vector<float> samples;
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    float value = 0;
    // Three loops of 0.7 s end at 2.1 s, the rotation at 1.0 s and the sequence at 0.8 s. The 80
    // frames below last about 2.67 s, so starts, turns and ends all fall within the recording.
    w.tweens.tweenFloat(0, 3, 0.7f, [&](float v) { value = v; }).setEase(Ease::OutElastic).setLoops(3, LoopType::yoyo);
    w.tweens.rotate(box, {20, 200, 10}, 0.9f).setEase(Ease::InOutBack).setDelay(0.1f);
    Tween seq = w.tweens.sequence();
    seq.append(w.tweens.move(box, {1, 2, 3}, 0.4f).setEase(Ease::InBounce))
        .appendInterval(0.1f)
        .append(w.tweens.scale(box, {2, 1, 2}, 0.3f));
    for (int i = 0; i < 80; ++i) {
        w.step(1);
        const Vector3 p = box.position();
        const Vector3 e = box.eulerAngles();
        // Eight floats a frame: the tweened value, position, angles and one scale axis, so a
        // difference in one of the tweens shows up in the samples.
        samples.insert(samples.end(), {value, p.x, p.y, p.z, e.x, e.y, e.z, box.localScale().x});
    }
    return samples;
}

TEST(TweenDeterminism, SameTweensGiveTheSameValuesEveryRun) {
    const std::vector<float> first = recordRun();
    const std::vector<float> second = recordRun();
    // Compared bit for bit. Each run builds its own world, so a difference would mean that a
    // tween's result depends on something left over from outside it.
    EXPECT_EQ(first, second);
}

} // namespace

namespace {

// A behaviour whose coroutine notes the frame in which its one-second wait resumes. It serves as
// the yardstick for the tween ends below; resumedIn stays 0 until then.
class FrameNoter : public engine::Behaviour {
public:
    int64_t resumedIn = 0;
    engine::Routine waitOneSecond() {
        co_await engine::seconds(1);
        resumedIn = engine::Engine::current().time().frameCount();
    }
};

} // namespace

TEST(TweenClocks, EndsAndDelaysAreReachedInTheFrameARoutineWaitOfTheSameLengthResumes) {
    // At 50 frames a second, one second of frames sums a hair short of 1.
    TweenWorld w;
    w.world.engine.time().setTargetFrameRate(50);
    FrameNoter& noter = w.make("noter").addComponent<FrameNoter>();
    noter.startRoutine(noter.waitOneSecond());
    auto frameNow = [&] { return w.world.engine.time().frameCount(); };
    int64_t plainEnd = 0, delayedEnd = 0;
    w.tweens.tweenFloat(0, 1, 1, [](float) {}).onComplete([&] { plainEnd = frameNow(); });
    // The split into 0.6 s of delay and 0.4 s of running adds a second place to round, and must
    // still end in the same frame as the undivided second.
    w.tweens.tweenFloat(0, 1, 0.4f, [](float) {}).setDelay(0.6f).onComplete([&] { delayedEnd = frameNow(); });
    // Ten frames more than needed, so an end that comes late shows as 51 and not as the initial 0.
    w.step(60);
    // Fifty steps of 0.02 s. A strict comparison with 1 would miss by the rounding and wait for
    // frame 51, so tweens and routines need the same allowance, or code that mixes them would
    // drift apart by a frame.
    EXPECT_EQ(noter.resumedIn, 50);
    EXPECT_EQ(plainEnd, 50);
    EXPECT_EQ(delayedEnd, 50);
}
