/*
 * Checks how a keyed curve evaluates and how it travels to and from JSON. The evaluation tests
 * build curves from keys or from the linear and constant helpers and compare evaluate() with
 * worked values, exactly where a line or a held end key is expected. The data tests pass parsed
 * JSON to the codec, mostly through readCurve, which returns the errors: a good read shows as an
 * empty list, a broken one as a single message.
 */
#include "math/AnimationCurve.h"
#include "reflect/Codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, HermiteSegmentsGiveKnownValues) {
    struct Case {
        const char* name;
        // A key is time, value, in-tangent, out-tangent. Between two keys the left one's
        // out-tangent and the right one's in-tangent count, so the 9s in the fifth case must have
        // no effect and 0.3 comes out as 0.3.
        std::vector<Keyframe> keys;
        float time;
        float expected;
    };
    const Case cases[] = {
        {"flat tangents ease in and out", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
        {"flat tangents meet half way", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
        {"a longer segment scales the time", {{0, 1, 0, 0}, {2, 3, 0, 0}}, 0.5f, 1.3125f},
        {"tangents raise a bump between equal keys", {{0, 0, 0, 2}, {1, 0, -2, 0}}, 0.5f, 0.5f},
        {"the out-tangent of the left key and the in-tangent of the right key shape it",
         {{0, 0, 9, 1}, {1, 1, 1, 9}}, 0.3f, 0.3f},
        {"the second segment of three keys", {{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 0, 0, 0}}, 2, 0.5f},
        {"at a key its value exactly", {{0, 0.3f, 5, 5}, {1, 0.7f, -3, -3}, {2, 0.1f, 0, 0}}, 1, 0.7f},
        {"an infinite tangent steps", {{0, 2, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}}, 0.9f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With flat tangents u = 0.25 gives 3u² - 2u³ = 0.1875 - 0.03125 = 0.15625. The two-second
        // segment from 1 to 3 has the same u at 0.5 s, hence 1 + 2 * 0.15625 = 1.3125.
        EXPECT_NEAR(AnimationCurve(c.keys).evaluate(c.time), c.expected, 1e-6f);
    }
}

TEST(AnimationCurve, HoldsTheEndKeysOutsideItsRange) {
    // Both keys slope at 3, so a curve that ran on past its last key would give 6 + 3 * 98 = 300
    // at time 100, not 6.
    const AnimationCurve curve({{1, 4, 3, 3}, {2, 6, 3, 3}});
    EXPECT_EQ(curve.evaluate(-10), 4);
    EXPECT_EQ(curve.evaluate(1), 4);
    EXPECT_EQ(curve.evaluate(2), 6);
    EXPECT_EQ(curve.evaluate(100), 6);
    EXPECT_EQ(curve.evaluate(std::numeric_limits<float>::quiet_NaN()), 4);
    EXPECT_EQ(AnimationCurve().evaluate(3), 0) << "no keys: 0";
    EXPECT_EQ(AnimationCurve({{5, 7, 1, 1}}).evaluate(0), 7) << "one key: its value everywhere";
}

TEST(AnimationCurve, LinearHelperIsExactlyLinear) {
    const AnimationCurve unit = AnimationCurve::linear(0, 0, 1, 1);
    for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) EXPECT_EQ(unit.evaluate(t), t) << t;
    const AnimationCurve ramp = AnimationCurve::linear(0, 2, 4, 6);
    EXPECT_EQ(ramp.evaluate(1), 3);
    EXPECT_EQ(ramp.evaluate(2), 4);
    EXPECT_EQ(ramp.evaluate(3), 5);
    EXPECT_EQ(ramp.evaluate(5), 6);
    // Given the wrong way round it is the same line.
    EXPECT_EQ(AnimationCurve::linear(4, 6, 0, 2).evaluate(1), 3);
    // Same times: a step at that time.
    const AnimationCurve step = AnimationCurve::linear(1, 0, 1, 8);
    EXPECT_EQ(step.evaluate(0.5f), 0);
    EXPECT_EQ(step.evaluate(1), 8);
    EXPECT_EQ(AnimationCurve::constant(0, 2, 1.5f).evaluate(1.2f), 1.5f);
}

TEST(AnimationCurve, LinearHelperIsTheLerpAtEveryTime) {
    struct Line {
        float t0, v0, t1, v1;
    };
    const Line lines[] = {{0, 0, 3, 1}, {0.1f, 0.3f, 2.7f, -5.9f}, {-4, 1e6f, 9, 3}};
    for (const Line& l : lines) {
        const AnimationCurve curve = AnimationCurve::linear(l.t0, l.v0, l.t1, l.v1);
        for (int i = 0; i <= 1000; ++i) {
            const float t = l.t0 + (l.t1 - l.t0) * static_cast<float>(i) / 1000;
            const float u = (t - l.t0) / (l.t1 - l.t0);
            // Bit-for-bit equality ties evaluate() to the form v0 + (v1 - v0) * u. A Hermite sum
            // of the same line is equal on paper but can round differently at some of the 1001
            // samples.
            ASSERT_EQ(curve.evaluate(t), l.v0 + (l.v1 - l.v0) * u) << "line from " << l.t0 << " at " << t;
        }
    }
}

TEST(AnimationCurve, KeysStaySortedByTime) {
    AnimationCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_EQ(curve.keys()[0].time, 0);
    EXPECT_EQ(curve.keys()[2].time, 2);
    // Sorted, the times are now 0, 1, 1.5, 2, so the new key has index 2. The next one, at time 1,
    // goes behind the existing 1, also gets index 2 and pushes 1.5 to index 3.
    EXPECT_EQ(curve.addKey(1.5f, 15), 2u);
    EXPECT_EQ(curve.addKey(1, 11), 2u) << "after the key of the same time";
    EXPECT_EQ(curve.evaluate(1.5f), 15);
}

/// Reads `json` as a curve; the errors it gave.
std::vector<std::string> readCurve(const char* json, AnimationCurve& out) {
    std::vector<std::string> errors;
    engine::ReadContext ctx;
    ctx.errors = &errors;
    // parse() throws on malformed text, so `json` must be well formed; the list collects what the
    // codec objects to in its content.
    engine::Codec<AnimationCurve>::read(nlohmann::json::parse(json), out, ctx);
    return errors;
}

TEST(AnimationCurveData, ReadsFullKeysAndPolylines) {
    AnimationCurve full;
    EXPECT_TRUE(readCurve(R"({ "keys": [ [0, 0, 0, 2], [1, 0, -2, 0] ] })", full).empty());
    EXPECT_NEAR(full.evaluate(0.5f), 0.5f, 1e-6f);

    AnimationCurve poly;
    EXPECT_TRUE(readCurve("[ [0, 0], [1, 2], [3, 2], [4, 0] ]", poly).empty());
    EXPECT_EQ(poly.evaluate(0.5f), 1) << "two-number keys are joined by straight lines";
    EXPECT_EQ(poly.evaluate(2), 2);
    EXPECT_EQ(poly.evaluate(3.5f), 1);

    AnimationCurve mixed;
    EXPECT_TRUE(readCurve(R"({ "keys": [ [0, 0, 0, 0], [1, 1], [2, 3] ] })", mixed).empty());
    EXPECT_EQ(mixed.evaluate(1.5f), 2) << "the polyline keys make their segment straight";

    AnimationCurve none = AnimationCurve::linear(0, 0, 1, 1);
    EXPECT_TRUE(readCurve("null", none).empty());
    EXPECT_EQ(none.length(), 0u);
}

TEST(AnimationCurveData, WritesWhatItReads) {
    const AnimationCurve curve({{0, 1, 0.5f, 0.25f}, {2, -1, 3, 4}});
    engine::WriteContext w;
    const nlohmann::json written = engine::Codec<AnimationCurve>::write(curve, w);
    EXPECT_EQ(written, nlohmann::json::parse(R"({ "keys": [ [0, 1, 0.5, 0.25], [2, -1, 3, 4] ] })"));
    AnimationCurve back;
    EXPECT_TRUE(readCurve(written.dump().c_str(), back).empty());
    EXPECT_EQ(back, curve);
}

TEST(AnimationCurveData, BrokenCurvesAreErrorsAndLeaveTheCurveAsItWas) {
    struct Case {
        const char* name;
        const char* json;
        const char* messagePart;
    };
    const Case cases[] = {
        {"three numbers", "[[0, 1, 2]]", "not 3 numbers"},
        {"keys out of order", "[[1, 0], [0.5, 1]]", "time order"},
        {"an unknown key", R"({ "keys": [], "tangents": [] })", "\"keys\" only"},
        {"no keys in the object", "{}", "needs \"keys\""},
        {"not a list", "5", "expected a curve"},
        {"a key that is not numbers", R"([[0, "a"]])", "entry 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value 9 occurs in none of the cases, so a reader that filled the curve key by key
        // before failing would show. Keys out of order are such a case: the first key is fine and
        // the second is refused.
        AnimationCurve curve = AnimationCurve::constant(0, 1, 9);
        const std::vector<std::string> errors = readCurve(c.json, curve);
        // Guards the errors[0] below and holds the reader to one message per broken curve. Entries
        // count from 1: the bad first key is "entry 1".
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.messagePart), std::string::npos) << errors[0];
        EXPECT_EQ(curve, AnimationCurve::constant(0, 1, 9));
    }
}

} // namespace
