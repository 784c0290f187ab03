/*
 * Tests the seeded generator from two sides: exact outputs for known seeds, and bounds and
 * averages over thousands of draws. The tests share no generator; they seed their own with fixed
 * numbers, so the statistical tolerances face the same sequence on every run. Comparing two
 * generators works because a draw moves the state forward: if one call took more or fewer raw
 * outputs than before, the values after it would shift.
 */
#include "math/Math.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace engine {
namespace {

// A mixed run of every kind of draw, so any call that draws a different amount shows up.
std::vector<float> mixedRun(Random& random) {
    std::vector<float> run;
    for (int i = 0; i < 200; ++i) {
        run.push_back(static_cast<float>(random.range(-50, 50)));
        run.push_back(random.range(-2.5f, 8.0f));
        run.push_back(random.value());
        // An empty range gives back 3 and, as a later test checks, takes nothing from the
        // generator. A stray draw here would shift the calls after it.
        run.push_back(static_cast<float>(random.range(3, 3)));
    }
    return run;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random first(1234);
    Random second(1234);
    EXPECT_EQ(mixedRun(first), mixedRun(second));

    // A neighbouring seed has to diverge. The comparison needs a new generator for 1234, since
    // first has already moved past its start.
    Random other(1235);
    Random again(1234);
    EXPECT_NE(mixedRun(other), mixedRun(again));

    // Reseeding starts over, and copies carry on from the same place.
    Random reseeded(99);
    // The result is dropped on purpose: the run moves the state away from its start, so that
    // seed() has something to undo.
    mixedRun(reseeded);
    reseeded.seed(1234);
    Random fresh(1234);
    EXPECT_EQ(mixedRun(reseeded), mixedRun(fresh));
    // Copied after fresh has made 800 calls, so the match covers state from mid-sequence. Running
    // the copy must not advance fresh, or the two runs would differ.
    Random copy = fresh;
    EXPECT_EQ(mixedRun(copy), mixedRun(fresh));

    Random defaulted;
    Random zero(0);
    EXPECT_EQ(mixedRun(defaulted), mixedRun(zero));
}

TEST(Random, UnderlyingGeneratorIsTheStandardTwister) {
    // The 10000th output of the 32-bit twister seeded with 5489 is fixed by the C++ standard.
    // The full int range maps each raw output x to INT_MIN + x.
    Random random(5489);
    // Skipping to the 10000th output relies on value() taking exactly one raw output per call.
    for (int i = 0; i < 9999; ++i) {
        random.value();
    }
    // Widened before subtracting, because the offset can exceed INT_MAX. Here range returns
    // 4123659995 - 2147483648 = 1976176347, and taking INT_MIN away again gives the raw output.
    EXPECT_EQ(static_cast<long long>(random.range(INT_MIN, INT_MAX)) - INT_MIN, 4123659995LL);
}

TEST(Random, DistributionsAreFrozen) {
    // Saved games and replays depend on these exact values; changing them breaks both.
    Random random(42);
    std::array<int, 6> ints{};
    for (int& i : ints) {
        i = random.range(0, 100);
    }
    // The draws come from one generator in a fixed order: six ints, four floats, then one value.
    // Reordering them changes the expected numbers.
    std::array<float, 4> floats{};
    for (float& f : floats) {
        f = random.range(-1.0f, 1.0f);
    }
    const float unit = random.value();
    EXPECT_EQ(ints, (std::array<int, 6>{42, 67, 76, 14, 26, 35}));
    EXPECT_EQ(floats, (std::array<float, 4>{0.197316974f, 0.193700328f, -0.687962711f, -0.108334482f}));
    EXPECT_EQ(unit, 0.15599452f);
}

TEST(Random, IntRangeStaysInsideHalfOpenBounds) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{-3, 7}, {0, 1}, {100, 102}, {INT_MIN, INT_MAX}, {INT_MAX - 2, INT_MAX}, {-1, 0}};
    Random random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "range(" << c.a << ", " << c.b << ")");
        const long long span = static_cast<long long>(c.b) - c.a;
        // Hits are counted just for spans under 16: {-3, 7} gets 10 counters, while {INT_MIN,
        // INT_MAX} gets none and has its bounds checked alone.
        std::vector<int> hits(static_cast<std::size_t>(span < 16 ? span : 0));
        for (int i = 0; i < 5000; ++i) {
            const int v = random.range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            if (!hits.empty()) {
                ++hits[static_cast<std::size_t>(static_cast<long long>(v) - c.a)];
            }
        }
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_GT(hits[i], 0) << "value " << c.a + static_cast<long long>(i) << " never came up";
        }
    }
}

TEST(Random, EmptyIntRangeReturnsTheStartWithoutDrawing) {
    Random random(77);
    Random untouched(77);
    EXPECT_EQ(random.range(5, 5), 5);
    // Int bounds in reverse count as empty and return the first argument, unlike float bounds,
    // which work in either order.
    EXPECT_EQ(random.range(5, 3), 5);
    EXPECT_EQ(random.range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
    // Both generators began at 77, so equal values here show that none of the four calls above
    // drew.
    EXPECT_EQ(random.value(), untouched.value());
}

TEST(Random, IntRangeHasNoModuloBias) {
    // For a span of 3 * 2^30, folding raw 32-bit draws with % alone makes the lowest third
    // come up half the time instead of a third.
    Random random(2024);
    const int low = INT_MIN;
    // 3 * 2^30 is 3221225472, too large for an int, hence the LL. Adding INT_MIN brings high to
    // 1073741824, which fits again.
    const int high = static_cast<int>(INT_MIN + 3LL * (1LL << 30));
    const int thirdEnd = INT_MIN + (1 << 30);
    int lowest = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        if (random.range(low, high) < thirdEnd) {
            ++lowest;
        }
    }
    // About 10000 of the 30000 draws should land in the lowest third. The tolerance lets through
    // roughly 9550 to 10450, far from the 15000 that plain folding would give.
    EXPECT_NEAR(static_cast<double>(lowest) / draws, 1.0 / 3.0, 0.015);

    std::array<int, 10> counts{};
    for (int i = 0; i < 100000; ++i) {
        ++counts[static_cast<std::size_t>(random.range(0, 10))];
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        EXPECT_NEAR(counts[i], 10000, 500) << "value " << i;
    }
}

TEST(Random, FloatRangeCoversInclusiveBoundsInEitherOrder) {
    struct Case {
        float a, b;
    };
    // Floats near 1e6 lie 0.0625 apart, so the 1% check below passes for that row only if both end
    // values themselves come up. {5, 2} covers reversed bounds.
    const Case cases[] = {{0, 1}, {-2.5f, 8}, {5, 2}, {1e6f, 1e6f + 1}, {-1e30f, 1e30f}, {0.1f, 0.1000001f}};
    Random random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "range(" << c.a << ", " << c.b << ")");
        const float lo = c.a < c.b ? c.a : c.b;
        const float hi = c.a < c.b ? c.b : c.a;
        // These start at the opposite ends, so a range that didn't spread out would fail the
        // checks after the loop.
        float seenLow = hi;
        float seenHigh = lo;
        double sum = 0;
        const int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            const float v = random.range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLow = v < seenLow ? v : seenLow;
            seenHigh = v > seenHigh ? v : seenHigh;
            sum += v;
        }
        const double width = static_cast<double>(hi) - lo;
        EXPECT_LT(seenLow - lo, width * 0.01);
        EXPECT_LT(hi - seenHigh, width * 0.01);
        EXPECT_NEAR(sum / draws, lo + width / 2, width * 0.02);
    }
}

TEST(Random, ValueStaysInTheUnitInterval) {
    Random random(3);
    double sum = 0;
    const int draws = 50000;
    for (int i = 0; i < draws; ++i) {
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        // Exactly 1.0 is accepted, so code that turns a draw into an index can't count on a result
        // below 1.
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

} // namespace
} // namespace engine
