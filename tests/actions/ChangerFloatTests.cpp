// The value changer: curve and tween modes, the set-up and its edge cases.
#include "support/World.h"

#include "actions/ChangerFloat.h"
#include "tween/TweenSystem.h"

#include <cmath>
#include <vector>

namespace qmr::test {
namespace {

/// A curve of straight segments through the given (time, value) points.
engine::AnimationCurve polyline(std::vector<std::pair<float, float>> points) {
    // Each tangent is the slope of the segment on its side, which makes the curve between two keys
    // a straight line. For (0, 0), (0.25, 2), (1, 1) the slopes are 8 and -4/3. Times have to rise
    // strictly, since two equal times would divide by zero. The outer tangents of the first and
    // last key stay 0.
    std::vector<engine::Keyframe> keys;
    for (size_t i = 0; i < points.size(); ++i) {
        engine::Keyframe k{points[i].first, points[i].second, 0, 0};
        if (i > 0)
            k.inTangent = (points[i].second - points[i - 1].second) / (points[i].first - points[i - 1].first);
        if (i + 1 < points.size())
            k.outTangent = (points[i + 1].second - points[i].second) / (points[i + 1].first - points[i].first);
        keys.push_back(k);
    }
    return engine::AnimationCurve(keys);
}

// Only fills in the fields. The changer reads the curve and works out its span on the first
// changeValue().
ChangerFloat curveChanger(engine::AnimationCurve curve, float start, float end, float time, bool isMax = false) {
    ChangerFloat c;
    c.changeCurve = std::move(curve);
    c.start = start;
    c.end = end;
    c.time = time;
    c.isMaxEndValue = isMax;
    return c;
}

// The tween counterpart of curveChanger(): the ease takes the place of the curve, and the tween
// does not exist until a value is asked for.
ChangerFloat tweenChanger(engine::Ease ease, float start, float end, float time) {
    ChangerFloat c;
    c.useTween = true;
    c.ease = ease;
    c.start = start;
    c.end = end;
    c.time = time;
    return c;
}

TEST(ChangerFloatCurve, MapsTheCurveOntoStartEndAndTime) {
    struct Case {
        const char* name;
        engine::AnimationCurve curve;
        bool isMax;
        float start, end, time;
        std::vector<std::pair<float, float>> timeToValue;
    };
    // In the first row, time 1 of 4 is a quarter of the way, so 2 + 4 * 0.25 = 3. In the overshoot
    // rows the curve peaks at 2 at time 1. Without isMaxEndValue the last key's 1 counts as the
    // end, so the peak gives 2 + 4 * 2 = 10. With it the peak is the end and gives 6, and the last
    // key, at half the peak, gives 4.
    const Case cases[] = {
        {"a linear curve runs from start to end", polyline({{0, 0}, {1, 1}}), false, 2, 6, 4, {{1, 3}, {4, 6}, {0, 2}}},
        {"past the last key gives the end value", polyline({{0, 0}, {1, 1}}), false, 2, 6, 4, {{5, 6}, {100, 6}}},
        {"the curve's own value range is stretched onto start and end", polyline({{0, 0.5f}, {1, 1.5f}}), false, 2, 6,
         4, {{0, 2}, {4, 6}}},
        {"key times are stretched onto the duration", polyline({{2, 0}, {4, 1}}), false, 0, 10, 1, {{0.5f, 5}, {1, 10}}},
        {"with isMaxEndValue the overshoot becomes the end", polyline({{0, 0}, {0.25f, 2}, {1, 1}}), true, 2, 6, 4,
         {{1, 6}, {4, 4}}},
        {"without it the overshoot goes past the end", polyline({{0, 0}, {0.25f, 2}, {1, 1}}), false, 2, 6, 4,
         {{1, 10}, {4, 6}}},
        {"the largest sample of a curve below zero is its end value", polyline({{0, -2}, {0.5f, -0.5f}, {1, -1}}), true,
         2, 6, 4, {{2, 6}, {0, 2}}},
        {"start equal to end gives the end for any time", polyline({{0, 0}, {1, 1}}), false, 5, 5, 4,
         {{-1, 5}, {0, 5}, {2, 5}, {9, 5}}},
        {"duration 0 gives the end at once", polyline({{0, 0}, {1, 1}}), false, 2, 6, 0, {{0, 6}, {3, 6}}},
        {"a flat curve follows the time fraction", polyline({{0, 1}, {1, 1}}), false, 2, 6, 4,
         {{1, 3}, {2, 4}, {4, 6}, {-1, 2}, {5, 6}}},
        {"a single key follows the time fraction", polyline({{0.5f, 3}}), false, 2, 6, 4, {{2, 4}, {8, 6}}},
        {"a curve without keys gives the end", engine::AnimationCurve(), false, 2, 6, 4, {{0, 6}, {2, 6}}},
    };
    World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One changer serves the whole row, so later times use the set-up made by the first. Rows
        // that go back in time show that a value depends on the time given and not on the one
        // before.
        ChangerFloat changer = curveChanger(c.curve, c.start, c.end, c.time, c.isMax);
        for (auto [t, expected] : c.timeToValue) {
            SCOPED_TRACE(t);
            const float v = changer.changeValue(t);
            // Flat curves, single keys and a duration of 0 all have a span of zero, where a plain
            // division would give infinity or NaN.
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_NEAR(v, expected, 1e-4f);
        }
    }
}

TEST(ChangerFloatCurve, ACurveWithoutKeysIsReportedOnce) {
    World world;
    ChangerFloat changer = curveChanger(engine::AnimationCurve(), 0, 1, 2);
    changer.changeValue(0);
    changer.changeValue(1);
    // Even a new set-up does not repeat the message, so a changer that is set up again and again
    // does not fill the log.
    changer.reFirstSetting();
    changer.changeValue(2);
    EXPECT_EQ(world.log.count("ChangerFloat: the curve has no keys; the change gives its end value 1 at once"), 1);
    EXPECT_FLOAT_EQ(changer.realValue, 1);
}

TEST(ChangerFloatCurve, AChangedStartKeepsTheOldSpanUntilSetUpAgain) {
    ChangerFloat changer = curveChanger(polyline({{0, 0}, {1, 1}}), 2, 6, 4);
    // The first call fixes the span at 6 - 2 = 4, so half the time gives 2 + 4 * 0.5 = 4.
    EXPECT_FLOAT_EQ(changer.changeValue(2), 4);
    changer.start = 10;
    // Here 10 + 4 * 0.5 = 12. Past the end, the next check gets the end field itself and not 10 +
    // 4 = 14.
    EXPECT_FLOAT_EQ(changer.changeValue(2), 12) << "the new start with the old span of 4";
    EXPECT_FLOAT_EQ(changer.changeValue(8), 6) << "past the end gives the new end";
    changer.reFirstSetting();
    // mid holds the span, end minus start: 6 - 10 = -4. Half the time then gives 10 - 2 = 8.
    EXPECT_FLOAT_EQ(changer.mid, -4);
    EXPECT_FLOAT_EQ(changer.changeValue(2), 8);
}

TEST(ChangerFloatCurve, SetTimeRemembersTheTimeOnly) {
    ChangerFloat changer = curveChanger(polyline({{0, 0}, {1, 1}}), 2, 6, 4);
    changer.changeValue(1);
    changer.setTime(3);
    EXPECT_FLOAT_EQ(changer.timeValue, 3);
    // The 3 comes from changeValue(1), which gave 2 + 4 * 0.25. A value computed for time 3 would
    // be 5, so the match with the new time is a coincidence of the numbers.
    EXPECT_FLOAT_EQ(changer.realValue, 3) << "no value is computed";
    EXPECT_TRUE(changer.isFirstSet);
}

TEST(ChangerFloatCurve, DebugLinesDescribeTheSetUpAndEachValue) {
    World world;
    ChangerFloat changer = curveChanger(polyline({{0, 0}, {1, 1}}), 2, 6, 4);
    changer.isDebug = true;
    // Time 5 lies past the duration of 4, so one call produces the set-up lines, the line about a
    // time that is too large and the returned value 6.
    changer.changeValue(5);
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"시작값 : 0   중간값 : 1 끝값 : 1",
                                                           "시작 시간0 중간 시간 1 끝 시간 1",
                                                           "시작벨류값 : 0   끝벨류값 : 1", "시간이 너무 커요",
                                                           "애니메이션 커브 리턴값6"}));
    world.log.clear();
    // A duration of 0 ends the call before the curve is read, so its own line is the only one. The
    // set-up lines do not come back either, because the changer is already set up.
    changer.time = 0;
    changer.changeValue(1);
    EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"타임이 0입니다 즉시 실행"}));
    world.log.clear();
    changer.isDebug = false;
    changer.time = 4;
    changer.changeValue(1);
    EXPECT_TRUE(world.logTexts().empty());
}

TEST(ChangerFloatTween, SeeksThePausedTweenToTheGivenTime) {
    struct Case {
        const char* name;
        engine::Ease ease;
        std::vector<std::pair<float, float>> timeToValue;
    };
    // For InQuad, time 2 of 4 is a fraction of 0.5, which the ease squares to 0.25, so the value
    // is 2 + 4 * 0.25 = 3. The third row reaches the end first and then seeks backwards, which
    // needs a tween that survives its own completion.
    const Case cases[] = {
        {"linear from start to end", engine::Ease::Linear, {{0, 2}, {2, 4}, {4, 6}}},
        {"past the end holds the end", engine::Ease::Linear, {{7, 6}}},
        {"back again after reaching the end", engine::Ease::Linear, {{4, 6}, {1, 3}, {0, 2}}},
        {"the ease shapes the value", engine::Ease::InQuad, {{2, 3}, {4, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        ChangerFloat changer = tweenChanger(c.ease, 2, 6, 4);
        for (auto [t, expected] : c.timeToValue) {
            SCOPED_TRACE(t);
            EXPECT_NEAR(changer.changeValue(t), expected, 1e-4f);
            EXPECT_NEAR(changer.realValue, expected, 1e-4f);
        }
        // A running tween would move on in these frames. The row that ends at time 0 shows this
        // best, since its value has the whole way to 6 still ahead.
        world.step(10);
        EXPECT_NEAR(changer.realValue, c.timeToValue.back().second, 1e-4f) << "the tween stays paused between seeks";
    }
}

TEST(ChangerFloatTween, EachChangerOwnsItsTweenWhereverItIsKept) {
    World world;
    engine::TweenSystem& tweens = engine::TweenSystem::current();
    {
        std::vector<ChangerFloat> changers;
        for (int i = 0; i < 3; ++i) {
            changers.push_back(tweenChanger(engine::Ease::Linear, 0, static_cast<float>(i + 1), 1));
            // Asking for a value creates the tween now, so the growth of the vector below moves
            // changers that already have one.
            changers.back().changeValue(0.5f);
        }
        for (int i = 0; i < 20; ++i) changers.push_back(changers[0]);  // grows and moves the first three
        // The three tweens end at 1, 2 and 3, so a changer that lost its tween or picked up a
        // neighbour's after the move would give another number.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(changers[static_cast<size_t>(i)].changeValue(1), i + 1.0f, 1e-5f);
        ChangerFloat copy = changers[2];
        changers.clear();
        // The copy runs from 0 to 3, so a quarter of the time gives 0.75. It is read after clear()
        // has destroyed the original, which works only if the copy does not rely on the original's
        // tween.
        EXPECT_NEAR(copy.changeValue(0.25f), 0.75f, 1e-5f) << "a copy outlives its original";
    }
    // The inner scope has closed, so the copy is gone as well. Any tween still counted here would
    // have outlived its changer.
    EXPECT_EQ(tweens.tweenCount(), 0) << "a changer's tween dies with it";
}

} // namespace
} // namespace qmr::test
