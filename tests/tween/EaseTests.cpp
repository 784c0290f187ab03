/*
 * Checks the easing functions as plain arithmetic, without an engine or a running tween. easeValue
 * maps a fraction of the way to an eased share; the tests compare it with worked values, pin its
 * ends, and vary the shape settings in EaseParams. resolveEase supplies the fallback for numbers
 * that name no ease, and the codec is the path by which scene data picks an ease by name or
 * number.
 */
#include "reflect/Context.h"
#include "tween/Ease.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::EaseParams;
using engine::easeValue;

// An Out ease mirrors its In ease: out(t) = 1 - in(1 - t). InBack gives -0.0876975 at 0.5, so
// OutBack gives 1.0876975. An InOut ease squeezes the In shape into the first half: InOutBounce at
// 0.25 is InBounce at 0.5 halved, 0.234375 / 2 = 0.1171875.
TEST(Ease, KnownValuesOfTheStandardSet) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.75f, 0.984375f},
        {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},
        {Ease::InOutCirc, 0.25f, 0.066987298f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
        // Three swings by default: up, down, up.
        {Ease::Flash, 0.25f, 0.75f},
        {Ease::Flash, 0.5f, 0.5f},
        {Ease::Flash, 0.75f, 0.25f},
        {Ease::InFlash, 0.25f, 0.5625f},
        {Ease::OutFlash, 0.25f, 0.9375f},
        {Ease::InOutFlash, 0.125f, 0.28125f},
    };
    for (const Case& c : cases) {
        // Looks the name up by position, which relies on the entries being listed in the order of
        // the enum's numbers.
        SCOPED_TRACE(testing::Message() << engine::enumEntries(Ease{})[static_cast<int>(c.ease)].name << " at " << c.t);
        EXPECT_NEAR(easeValue(c.ease, c.t), c.expected, 2e-6f);
    }
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    for (const auto& entry : engine::enumEntries(Ease{})) {
        SCOPED_TRACE(entry.name);
        // Exact, because a tween must start and land on its given values. The bare formula does
        // not do this for each ease: 2^(10(t - 1)) for InExpo leaves 2^-10, about 0.001, at t = 0.
        EXPECT_EQ(easeValue(entry.value, 0), 0.0f);
        EXPECT_EQ(easeValue(entry.value, 1), 1.0f);
        // Outside [0, 1] the fraction is clamped.
        EXPECT_EQ(easeValue(entry.value, -2), 0.0f);
        EXPECT_EQ(easeValue(entry.value, 3), 1.0f);
    }
}

TEST(Ease, UnsetAndUnknownNumbersMeanOutQuad) {
    EXPECT_EQ(engine::resolveEase(Ease::Unset), Ease::OutQuad);
    EXPECT_EQ(engine::resolveEase(static_cast<Ease>(99)), Ease::OutQuad);
    EXPECT_EQ(engine::resolveEase(Ease::InBack), Ease::InBack);
    for (float t : {0.1f, 0.5f, 0.9f}) {
        EXPECT_EQ(easeValue(Ease::Unset, t), easeValue(Ease::OutQuad, t));
        EXPECT_EQ(easeValue(static_cast<Ease>(-4), t), easeValue(Ease::OutQuad, t));
    }
}

TEST(Ease, ShapeSettingsChangeBackElasticAndFlash) {
    EaseParams noOvershoot;
    noOvershoot.overshoot = 0;
    // Without overshoot the back term drops out and the plain cubic is left.
    EXPECT_NEAR(easeValue(Ease::OutBack, 0.5f, noOvershoot), easeValue(Ease::OutCubic, 0.5f), 1e-6f);

    EaseParams evenFlashes;
    evenFlashes.flashes = 2;
    // An even number of swings ends on a downward one, so the eased share at the end is 0 here,
    // unlike the default three swings, which end at 1.
    EXPECT_EQ(easeValue(Ease::Flash, 1, evenFlashes), 0.0f);  // back at the start
    EXPECT_EQ(easeValue(Ease::Flash, 0.5f, evenFlashes), 1.0f);
    EaseParams oneFlash;
    oneFlash.flashes = 0;  // counts as one: a plain swing to the end
    EXPECT_NEAR(easeValue(Ease::Flash, 0.3f, oneFlash), 0.3f, 1e-6f);

    // A longer period swings slower: at 0.3 the standard swing is back below 1, the slow one is at its top.
    EaseParams slow;
    slow.period = 0.6f;
    // At 0.3 the swing has decayed to 2^(-10 * 0.3) = 0.125. The standard period is at a trough
    // there, 1 - 0.125 = 0.875, while the doubled one is at a crest, 1 + 0.125 = 1.125.
    EXPECT_NEAR(easeValue(Ease::OutElastic, 0.3f), 0.875f, 1e-6f);
    EXPECT_NEAR(easeValue(Ease::OutElastic, 0.3f, slow), 1.125f, 1e-6f);
}

TEST(Ease, SceneDataNamesEasesAndRefusesUnknownNames) {
    struct Case {
        const char* json;
        Ease expected;
        bool error;
    };
    const Case cases[] = {
        {R"("InOutBounce")", Ease::InOutBounce, false},
        {R"("Flash")", Ease::Flash, false},
        {R"("Unset")", Ease::Unset, false},
        {"27", Ease::OutBack, false},
        {R"("outQuad")", Ease::Linear, true},  // names are exact
        {"true", Ease::Linear, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        engine::ReadContext ctx;
        ctx.errors = &errors;
        // None of the accepted cases expects Linear, so a read that did nothing would be noticed;
        // the refused ones expect it because an error must leave the old value in place.
        Ease e = Ease::Linear;
        engine::Codec<Ease>::read(nlohmann::json::parse(c.json), e, ctx);
        EXPECT_EQ(e, c.expected);
        EXPECT_EQ(errors.empty(), !c.error);
    }
    engine::WriteContext w;
    // Written by name although numbers can be read too.
    EXPECT_EQ(engine::Codec<Ease>::write(Ease::InOutElastic, w), "InOutElastic");
}

} // namespace
