/*
 * Checks how a sequence places child tweens, gaps and callbacks on one time line and drives them.
 * The tests build the line with append, join, insert and the interval calls, then either play it
 * by frames, 30 to the second, or pause it and seek, which sets values but passes over callbacks
 * on the way. Most children are linear ramps writing into floats that begin at -1, a value no ramp
 * produces, so -1 means a child was not touched. The shape has to be complete before the
 * sequence's first step.
 */
#include "TweenWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Vector3;
using qmr::test::near;
using qmr::test::TweenWorld;

/// A linear float tween from 0 to 1 writing into `out`.
Tween ramp(TweenWorld& w, float& out, float duration) {
    // The setter keeps a reference to `out`, so the float must live as long as the tween can still
    // be stepped or sought.
    return w.tweens.tweenFloat(0, 1, duration, [&out](float v) { out = v; }).setEase(Ease::Linear);
}

TEST(Sequence, ChildrenTakeTheirPlacesOnTheTimeLine) {
    TweenWorld w;
    float a = -1, b = -1, c = -1, d = -1;
    Tween seq = w.tweens.sequence();
    // a takes 0 to 0.5 and b 0.5 to 1. join starts c where b starts, so it ends at 0.75, and
    // insert puts d at 0.2 to 0.6 without moving the end of the line. At 0.25, d is therefore 0.05
    // / 0.4 = 0.125.
    seq.append(ramp(w, a, 0.5f)).append(ramp(w, b, 0.5f)).join(ramp(w, c, 0.25f)).insert(0.2f, ramp(w, d, 0.4f));
    EXPECT_FLOAT_EQ(seq.duration(), 1);
    seq.pause();

    seq.seek(0.25f);
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, -1) << "not reached: untouched";
    EXPECT_EQ(c, -1);
    EXPECT_NEAR(d, 0.125f, 1e-6f);

    seq.seek(0.75f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(c, 1) << "joined: starts with b, ends at 0.75";
    EXPECT_EQ(d, 1);

    seq.seek(0.3f);
    EXPECT_NEAR(a, 0.6f, 1e-6f);
    EXPECT_EQ(b, 0) << "sought back before its start: at its start value";
    EXPECT_EQ(c, 0);
    EXPECT_NEAR(d, 0.25f, 1e-6f);
}

TEST(Sequence, ZeroLengthChildSetsItsValueWhenReachedAndUndoesItBeforeThat) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    float a = -1;
    Tween seq = w.tweens.sequence();
    // The move sits at 0.5, between the ramp and the gap. Having no length, it is either done or
    // undone: from 0.5 on the box is at its end, before that back at its start.
    seq.append(ramp(w, a, 0.5f)).append(w.tweens.moveLocal(box, {0, 5, 0}, 0)).appendInterval(0.5f);
    seq.pause();
    seq.seek(0.75f);
    EXPECT_EQ(box.localPosition(), Vector3(0, 5, 0));
    seq.seek(0.25f);
    EXPECT_EQ(box.localPosition(), Vector3(0, 0, 0));
    seq.seek(0.5f);
    EXPECT_EQ(box.localPosition(), Vector3(0, 5, 0)) << "reached at its own time";
}

TEST(Sequence, CallbacksAndCompletionsRunInTimeOrderWhilePlaying) {
    TweenWorld w;
    std::vector<std::string> order;
    // `what` is captured by copy since the callback runs long after this helper has returned;
    // `order` is shared by reference.
    auto note = [&](std::string what) { return [&order, what] { order.push_back(what); }; };
    float a = -1, b = -1;
    Tween seq = w.tweens.sequence();
    seq.insertCallback(0, note("start"))
        .append(ramp(w, a, 0.5f).onComplete(note("a done")))
        .appendCallback(note("after a"))
        .append(ramp(w, b, 0.5f).onComplete(note("b done")))
        .appendCallback(note("end"))
        .onComplete(note("sequence done"));
    w.step(1);
    // A callback at time 0 waits for the first step and then runs in it.
    EXPECT_EQ(order, std::vector<std::string>({"start"}));
    w.step(40);
    // Several events share a time here. At 0.5 the child's completion comes before the callback
    // appended after it; at 1 the order is child, callback, then the sequence itself.
    EXPECT_EQ(order, std::vector<std::string>({"start", "a done", "after a", "b done", "end", "sequence done"}));
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(seq.valid());
}

TEST(Sequence, SeekJumpsWithoutRunningTheCallbacksItPasses) {
    TweenWorld w;
    std::vector<std::string> order;
    auto note = [&](std::string what) { return [&order, what] { order.push_back(what); }; };
    float a = -1, b = -1;
    Tween seq = w.tweens.sequence();
    seq.append(ramp(w, a, 0.5f).onComplete(note("a done")))
        .appendCallback(note("after a"))
        .append(ramp(w, b, 0.5f))
        .onComplete(note("sequence done"));
    seq.pause();
    seq.seek(0.75f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0.5f);
    EXPECT_TRUE(order.empty());
    // Seeking to the very end does complete the sequence, even a paused one: its own completion
    // runs and it is killed. The callbacks it jumped over stay silent.
    seq.seek(1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(order, std::vector<std::string>({"sequence done"}));
    EXPECT_FALSE(seq.valid());
}

TEST(Sequence, IntervalsMoveWhatComesAfterThem) {
    TweenWorld w;
    float a = -1;
    int calls = 0;
    Tween seq = w.tweens.sequence();
    // Before the last call the ramp and the callback both sit at 0.5. prependInterval shifts what
    // is already placed by 0.25, giving 0.75 for both and a total of 1.25, so the later seek to 1
    // finds the ramp at 0.25 / 0.5 = 0.5.
    seq.appendInterval(0.5f).append(ramp(w, a, 0.5f)).insertCallback(0.5f, [&] { ++calls; }).prependInterval(0.25f);
    EXPECT_FLOAT_EQ(seq.duration(), 1.25f);
    w.step(21);  // 0.7 s
    EXPECT_EQ(a, -1);
    EXPECT_EQ(calls, 0);
    w.step(2);   // 0.767 s: the callback moved to 0.75 with its tween
    EXPECT_GT(a, 0);
    EXPECT_EQ(calls, 1);
    seq.pause();
    seq.seek(1);
    EXPECT_EQ(a, 0.5f);
}

TEST(Sequence, RestartLoopRewindsChildrenAndRunsItsCallbacksAgain) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    int starts = 0;
    Tween seq = w.tweens.sequence();
    seq.insertCallback(0, [&] { ++starts; })
        .append(w.tweens.move(box, {1, 0, 0}, 0.5f).setEase(Ease::Linear))
        .setLoops(2);
    w.step(15);
    // Frame 15 is the end of the first loop, not the start of the second, so the callback at 0 has
    // run once so far.
    EXPECT_EQ(box.position(), Vector3(1, 0, 0));
    EXPECT_EQ(starts, 1);
    w.step(1);
    EXPECT_TRUE(near(box.position(), {1.0f / 15, 0, 0})) << "back from the start value it read in the first loop";
    EXPECT_EQ(starts, 2);
    w.step(15);
    EXPECT_EQ(box.position(), Vector3(1, 0, 0));
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(seq.valid());
}

TEST(Sequence, RestartLoopPutsChildrenNotReachedYetBackAtTheirStart) {
    TweenWorld w;
    float a = -1, b = -1;
    Tween seq = w.tweens.sequence();
    seq.append(ramp(w, a, 0.5f)).append(ramp(w, b, 0.5f)).setLoops(2);
    w.step(30);
    EXPECT_EQ(b, 1);
    // Frame 31 opens the second loop. b is not due for another half second but must not keep its 1
    // from the first loop.
    w.step(1);
    EXPECT_NEAR(a, 1.0f / 15, 1e-5f);
    EXPECT_EQ(b, 0) << "rewound with the loop";
}

TEST(Sequence, YoyoPassesACallbackBothWays) {
    TweenWorld w;
    float a = -1;
    int hits = 0;
    Tween seq = w.tweens.sequence();
    seq.append(ramp(w, a, 0.5f)).insertCallback(0.25f, [&] { ++hits; }).setLoops(2, LoopType::yoyo);
    w.step(15);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(a, 1);
    // Goes beyond frame 30, where the way back ends; the callback at 0.25 is passed a second time
    // on that way.
    w.step(20);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(a, 0) << "a yoyo of two loops ends where it began";
}

TEST(Sequence, YoyoRunsACallbackAtTheTurnOnce) {
    TweenWorld w;
    float a = -1;
    int atStart = 0;
    int atEnd = 0;
    Tween seq = w.tweens.sequence();
    seq.insertCallback(0, [&] { ++atStart; }).append(ramp(w, a, 0.5f)).appendCallback([&] { ++atEnd; });
    seq.setLoops(2, LoopType::yoyo);
    w.step(40);
    // The two ends differ: time 0 is met when leaving and again when coming back, while the far
    // end is one moment shared by both loops.
    EXPECT_EQ(atStart, 2) << "at the start and at the end of the way back";
    EXPECT_EQ(atEnd, 1) << "passed once where the yoyo turns";
}

TEST(Sequence, AChildsDelayMovesItsPlace) {
    TweenWorld w;
    float a = -1, b = -1;
    Tween seq = w.tweens.sequence();
    // The delay counts as part of a's stretch: a waits until 0.25 and runs to 0.75, while b joins
    // at 0. At 0.2, b is at 0.2 / 0.25 = 0.8.
    seq.append(ramp(w, a, 0.5f).setDelay(0.25f)).join(ramp(w, b, 0.25f));
    EXPECT_FLOAT_EQ(seq.duration(), 0.75f);
    seq.pause();
    seq.seek(0.2f);
    EXPECT_EQ(a, -1);
    EXPECT_NEAR(b, 0.8f, 1e-6f) << "joined at the place, not after the delay";
    seq.seek(0.5f);
    EXPECT_EQ(a, 0.5f);
}

TEST(Sequence, ChildrenReadTheirStartWhenReached) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    Tween seq = w.tweens.sequence();
    seq.append(w.tweens.move(box, {1, 0, 0}, 0.5f).setEase(Ease::Linear))
        .append(w.tweens.move(box, {3, 0, 0}, 0.5f).setEase(Ease::Linear));
    seq.pause();
    // One jump across both moves. The first must be put at its end before the second reads its
    // start, giving 1 to 3 and 2 at half way; a start read when the tween was made would give 1.5.
    seq.seek(0.75f);
    EXPECT_TRUE(near(box.position(), {2, 0, 0})) << "the second move starts where the first ended";
    // Going back, the order matters the other way: the second move returns to its start of 1, and
    // the first must write after it to leave the box at 0.5.
    seq.seek(0.25f);
    EXPECT_TRUE(near(box.position(), {0.5f, 0, 0}));
}

TEST(Sequence, SequencesNest) {
    TweenWorld w;
    float a = -1, b = -1, c = -1;
    Tween inner = w.tweens.sequence();
    inner.append(ramp(w, a, 0.5f)).append(ramp(w, b, 0.5f));
    Tween outer = w.tweens.sequence();
    outer.append(ramp(w, c, 0.5f)).append(inner);
    EXPECT_FLOAT_EQ(outer.duration(), 1.5f);
    outer.pause();
    // The inner sequence covers 0.5 to 1.5, so this is its own time 0.75: a done, b half way.
    outer.seek(1.25f);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0.5f);
    outer.seek(0.25f);
    EXPECT_EQ(c, 0.5f);
    EXPECT_EQ(a, 0) << "rewound with its sequence";
    EXPECT_EQ(b, 0);
}

TEST(Sequence, PauseAndKillActOnTheWholeSequence) {
    TweenWorld w;
    float a = -1;
    Tween child = ramp(w, a, 1);
    Tween seq = w.tweens.sequence();
    seq.append(child);
    EXPECT_EQ(w.tweens.tweenCount(), 1) << "a child does not run by itself";
    w.step(6);
    seq.pause();
    EXPECT_FALSE(child.isPlaying()) << "a child answers for its sequence";
    const float held = a;
    w.step(10);
    EXPECT_EQ(a, held);
    seq.play();
    w.step(1);
    EXPECT_GT(a, held);
    seq.kill();
    EXPECT_FALSE(child.valid());
    const float last = a;
    w.step(10);
    EXPECT_EQ(a, last);
}

TEST(Sequence, RefusesWhatItCannotTake) {
    TweenWorld w;
    float started = -1, inOther = -1, endless = -1, late = -1;
    Tween running = ramp(w, started, 1);
    w.step(1);
    Tween other = w.tweens.sequence();
    Tween taken = ramp(w, inOther, 1);
    other.append(taken);
    Tween seq = w.tweens.sequence();
    // Drops earlier lines so that the counts below belong to the calls that follow. The four
    // refused are a tween that has started, the sequence itself, a tween already in another
    // sequence and an empty handle; they add no length.
    w.world.log.clear();

    seq.append(running);
    EXPECT_TRUE(running.isPlaying()) << "a started tween stays on its own";
    seq.append(seq);
    seq.append(taken);
    seq.append(Tween());
    EXPECT_EQ(w.world.log.lines().size(), 4u);
    EXPECT_FLOAT_EQ(seq.duration(), 0);

    w.world.log.clear();
    seq.append(ramp(w, endless, 0.5f).setLoops(-1));
    EXPECT_EQ(w.world.log.lines().size(), 1u);
    EXPECT_FLOAT_EQ(seq.duration(), 0.5f) << "an endless child plays once";

    // Pausing and seeking a child both log and change nothing, which takes the count from 1 to 3.
    taken.pause();
    taken.seek(0.5f);
    EXPECT_EQ(inOther, -1) << "a child is driven by its sequence only";
    EXPECT_EQ(w.world.log.lines().size(), 3u);

    // This is the sequence's first step; after it, additions are refused and the duration stays
    // 0.5.
    w.step(1);
    w.world.log.clear();
    seq.append(ramp(w, late, 1));
    seq.appendInterval(1);
    EXPECT_EQ(w.world.log.lines().size(), 2u) << "a started sequence keeps its shape";
    EXPECT_FLOAT_EQ(seq.duration(), 0.5f);
}

TEST(Sequence, ChildWithADestroyedTargetDropsOutAndTheRestGoOn) {
    TweenWorld w;
    engine::GameObject& doomed = w.make("doomed");
    engine::Transform& kept = w.make("kept").transform();
    float after = -1;
    bool done = false;
    Tween lost = w.tweens.move(doomed.transform(), {1, 0, 0}, 0.5f);
    Tween seq = w.tweens.sequence();
    seq.append(lost)
        .join(w.tweens.move(kept, {2, 0, 0}, 0.5f))
        .append(ramp(w, after, 0.5f))
        .onComplete([&] { done = true; });
    w.step(5);
    // Destroyed in the middle of its move. The sequence lives on, and 35 frames in total take it
    // past its one-second end.
    engine::destroy(doomed);
    w.step(30);
    EXPECT_FALSE(lost.valid());
    EXPECT_EQ(kept.position(), Vector3(2, 0, 0));
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(done);
}

TEST(Sequence, KillByTargetTakesAChildAndTheSequenceGoesOn) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    float after = -1;
    Tween seq = w.tweens.sequence();
    seq.append(w.tweens.move(box, {1, 0, 0}, 0.5f)).append(ramp(w, after, 0.5f));
    w.step(3);
    const Vector3 held = box.position();
    // A child is found by its target although it does not run by itself, and counts as one tween.
    // The box stays where frame 3 left it.
    EXPECT_EQ(w.tweens.killTweensOf(box), 1);
    w.step(30);
    EXPECT_EQ(box.position(), held);
    EXPECT_EQ(after, 1);
}

TEST(Sequence, OfNoLengthCompletesAtTheFirstStepWithItsCallbacks) {
    TweenWorld w;
    engine::Transform& box = w.make("box").transform();
    int calls = 0;
    bool done = false;
    Tween seq = w.tweens.sequence();
    seq.insertCallback(0, [&] { ++calls; }).append(w.tweens.move(box, {4, 0, 0}, 0)).onComplete([&] { done = true; });
    // With time stopped the step brings no scaled time, so completion here cannot depend on time
    // passing.
    w.world.engine.time().setTimeScale(0);
    w.step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box.position(), Vector3(4, 0, 0));
    EXPECT_TRUE(done);
    EXPECT_FALSE(seq.valid());
}

} // namespace
