// A state's speed parameter: it scales playback (backwards when negative, past either end of the
// clip), shows in the state's information, and is checked when the controller is prepared; and
// jumping the current state to a time.
#include "AnimRig.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using engine::AnimatorControllerParameterType;
using qmr::test::AnimRig;

// One two-second state "Turn" scaled by the float "RotateSpeed" (default 0: it rests until driven).
engine::Animator& turning(AnimRig& rig) {
    engine::AnimatorController& c = rig.controller();
    c.parameters = {AnimRig::parameter("RotateSpeed", AnimatorControllerParameterType::Float)};
    engine::AnimatorState s = AnimRig::state("Turn", rig.clip(2, false));
    s.speedParameter = "RotateSpeed";
    c.states = {s};
    c.defaultState = "Turn";
    return rig.animate(c);
}

TEST(AnimatorSpeedParameter, ScalesPlaybackBothWaysPastEitherEnd) {
    struct Case {
        float multiplier;
        float seconds;
        float expected;  // normalised time from 0.5
    };
    const Case cases[] = {
        {0, 1, 0.5f},        // at rest
        {1, 1, 1.0f},        // a second of a two-second clip
        {2, 1, 1.5f},        // past the end: the time is not clamped
        {-1, 0.5f, 0.25f},   // backwards
        {-3, 1, -1.0f},      // backwards past the start
    };
    for (const Case& c : cases) {
        AnimRig rig;
        engine::Animator& a = turning(rig);
        a.playCurrent(0.5f);
        a.setFloat("RotateSpeed", c.multiplier);
        a.evaluate(c.seconds);
        const engine::AnimatorStateInfo info = a.getCurrentAnimatorStateInfo(0);
        EXPECT_NEAR(info.normalizedTime, c.expected, 1e-5) << "multiplier " << c.multiplier;
        EXPECT_FLOAT_EQ(info.speedMultiplier, c.multiplier);
        EXPECT_TRUE(info.isName("Turn"));
    }
}

TEST(AnimatorSpeedParameter, PlayCurrentJumpsToAnyFiniteTimeAndRefusesTheRest) {
    AnimRig rig;
    engine::Animator& a = turning(rig);
    a.playCurrent(-0.25f);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, -0.25f);
    a.playCurrent(1.75f);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 1.75f);
    a.playCurrent(std::numeric_limits<float>::quiet_NaN());
    a.playCurrent(0.5f, 1);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 1.75f);
}

TEST(AnimatorSpeedParameter, MustNameAFloatParameter) {
    AnimRig rig;
    engine::AnimatorController& c = rig.controller();
    c.parameters = {AnimRig::parameter("Open", AnimatorControllerParameterType::Bool)};
    c.states = {AnimRig::state("A"), AnimRig::state("B")};
    c.states[0].speedParameter = "Open";
    c.states[1].speedParameter = "Missing";
    c.defaultState = "A";
    std::vector<std::string> errors;
    EXPECT_FALSE(c.prepare(errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("states[0].speedParameter"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("a speed multiplier is a Float"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("unknown parameter \"Missing\""), std::string::npos) << errors[1];
}

} // namespace
