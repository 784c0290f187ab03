// Animator parameters: typed values, damped floats, and the names or types a call gets wrong.
#include "AnimRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::AnimatorControllerParameterType;
using qmr::test::AnimRig;

// Gives the tests one parameter of each type. The defaults for Forward, Count and Crouch differ
// from 0 and false, so a test can tell a default from an unset value. "Idle" gets no clip, as
// these tests look at parameters alone.
engine::AnimatorController& oneOfEach(AnimRig& rig) {
    engine::AnimatorController& c = rig.controller();
    c.parameters = {AnimRig::parameter("Forward", AnimatorControllerParameterType::Float),
                    AnimRig::parameter("Count", AnimatorControllerParameterType::Int),
                    AnimRig::parameter("Crouch", AnimatorControllerParameterType::Bool),
                    AnimRig::parameter("Jump", AnimatorControllerParameterType::Trigger)};
    // The indices follow the order of the list above; reordering it would put defaults on
    // parameters of another type.
    c.parameters[0].defaultFloat = 0.25f;
    c.parameters[1].defaultInt = 7;
    c.parameters[2].defaultBool = true;
    c.states = {AnimRig::state("Idle")};
    c.defaultState = "Idle";
    return c;
}

TEST(AnimatorDampedFloat, ApproachesItsTargetAsASmoothDamp) {
    struct Case {
        const char* name;
        float start, target, dampTime, deltaTime;
        int calls;
        float maxLeft;  // |target - value| at the end is at most this
        float minLeft;  // ... and at least this (it has not jumped there)
    };
    // Five damping times are 15 frames at 0.1 s and 30 frames at 0.2 s, and both rows allow 1% of
    // the starting distance: 0.01 of 1 and 0.03 of 3. Where both limits are equal, the result is
    // pinned to one distance.
    const Case cases[] = {
        {"one frame moves part of the way", 0, 1, 0.1f, 1 / 30.0f, 1, 0.99f, 0.5f},
        {"within five damping times it is there", 0, 1, 0.1f, 1 / 30.0f, 15, 0.01f, 0},
        {"from above it comes down the same way", 2, -1, 0.2f, 1 / 30.0f, 30, 0.03f, 0},
        {"a long frame lands next to the target, never past it", 0, 1, 0.1f, 5.0f, 1, 0.001f, 0},
        {"damp time 0 sets the value at once", 0, 1, 0, 1 / 30.0f, 1, 0, 0},
        {"delta time 0 changes nothing", 0.5f, 1, 0.1f, 0, 10, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimRig rig;
        engine::Animator& a = rig.animate(oneOfEach(rig));
        a.setFloat("Forward", c.start);
        float last = c.start;
        for (int i = 0; i < c.calls; ++i) {
            a.setFloat("Forward", c.target, c.dampTime, c.deltaTime);
            const float v = a.getFloat("Forward");
            // Damp time 0 and delta time 0 are the rows where a division could produce NaN.
            // Stopping at once spares the follow-on failures of the comparisons below.
            ASSERT_FALSE(std::isnan(v));
            // Monotonic toward the target and never beyond it.
            EXPECT_LE(std::abs(c.target - v), std::abs(c.target - last) + 1e-6f);
            // The product is positive while the value is on the side it started from. Going from 2
            // to -1, a value of 0 gives 1 * 3, while an overshoot to -2 would give -1 * 3 and
            // fail.
            EXPECT_GE((v - c.target) * (c.start - c.target), -1e-6f);
            last = v;
        }
        EXPECT_LE(std::abs(c.target - last), c.maxLeft + 1e-6f);
        EXPECT_GE(std::abs(c.target - last), c.minLeft - 1e-6f);
    }
}

TEST(AnimatorDampedFloat, KeepsItsVelocityBetweenCalls) {
    AnimRig rig;
    engine::Animator& a = rig.animate(oneOfEach(rig));
    a.setFloat("Forward", 0);
    for (int i = 0; i < 3; ++i) a.setFloat("Forward", 1, 0.3f, 1 / 30.0f);
    const float moving = a.getFloat("Forward");
    // Asked to hold where it is, it still drifts on for a moment: the velocity carried over.
    a.setFloat("Forward", moving, 0.3f, 1 / 30.0f);
    // The target of the last call was the current value, so only velocity kept from the three
    // calls before can have moved it.
    EXPECT_GT(a.getFloat("Forward"), moving);
    float v = 0;
    EXPECT_EQ(engine::smoothDamp(0.4f, 0.4f, v, 0.3f, 1 / 30.0f), 0.4f) << "at rest on the target it stays";
}

TEST(AnimatorParameters, StartAtTheirDefaultsAndHoldWhatIsSet) {
    AnimRig rig;
    engine::Animator& a = rig.animate(oneOfEach(rig));
    EXPECT_FLOAT_EQ(a.getFloat("Forward"), 0.25f);
    EXPECT_EQ(a.getInteger("Count"), 7);
    EXPECT_TRUE(a.getBool("Crouch"));
    EXPECT_FALSE(a.getBool("Jump"));
    a.setFloat("Forward", -3.5f);
    a.setInteger("Count", -2);
    a.setBool("Crouch", false);
    a.setTrigger("Jump");
    EXPECT_FLOAT_EQ(a.getFloat("Forward"), -3.5f);
    EXPECT_EQ(a.getInteger("Count"), -2);
    EXPECT_FALSE(a.getBool("Crouch"));
    // A trigger reads as a bool, and it stays set here because no transition exists to use it up.
    EXPECT_TRUE(a.getBool("Jump"));
    a.resetTrigger("Jump");
    EXPECT_FALSE(a.getBool("Jump"));
    EXPECT_TRUE(a.hasParameter("Count"));
    EXPECT_FALSE(a.hasParameter("count"));
    // An empty log also shows that reading a trigger with getBool and asking hasParameter for an
    // unknown name, here one differing only in case, raise no warning.
    EXPECT_TRUE(rig.world.log.lines().empty()) << ::testing::PrintToString(rig.world.logTexts());
}

TEST(AnimatorParameters, UnknownNamesAndWrongTypesWarnOnceAndChangeNothing) {
    AnimRig rig;
    engine::Animator& a = rig.animate(oneOfEach(rig));
    // Four different mistakes, made three times over, are twelve calls but must leave four log
    // lines. The empty name goes through the damped overload, so that path is covered too.
    for (int i = 0; i < 3; ++i) {
        a.setFloat("JumpLeg", 1);
        a.setFloat("", 1, 0.1f, 0.1f);
        a.setInteger("Forward", 4);
        a.setFloat("Forward", NAN);
    }
    // Reading the unknown name gives 0 and, as the line count below shows, adds no second warning
    // for it.
    EXPECT_EQ(a.getFloat("JumpLeg"), 0);
    EXPECT_FLOAT_EQ(a.getFloat("Forward"), 0.25f);
    EXPECT_EQ(rig.world.log.count("Body: the animator has no parameter \"JumpLeg\""), 1);
    EXPECT_EQ(rig.world.log.count("Body: the animator has no parameter \"\""), 1);
    EXPECT_TRUE(rig.world.log.contains("Body: animator parameter \"Forward\" is a Float; setInteger does not apply to it"));
    EXPECT_TRUE(rig.world.log.contains("Body: animator parameter \"Forward\" takes finite numbers only"));
    EXPECT_EQ(rig.world.log.lines().size(), 4u) << ::testing::PrintToString(rig.world.logTexts());

    // This second animator has no controller. It is added after the line count was checked,
    // because its own warning would be a fifth line.
    engine::Animator& bare = rig.body->addComponent<engine::Animator>();
    bare.setBool("Crouch", true);
    EXPECT_FALSE(bare.getBool("Crouch"));
    EXPECT_FALSE(bare.hasParameter("Crouch"));
    EXPECT_EQ(bare.controllerName(), "");
    EXPECT_TRUE(rig.world.log.containsPart("Body: the animator has no usable controller"));
}

TEST(AnimatorHash, IsTheCrcOfTheText) {
    EXPECT_EQ(engine::Animator::stringToHash(""), 0);
    // This is the standard check value of CRC-32. It does not fit a positive int32_t, so the cast
    // makes the expected value negative, like the signed hash.
    EXPECT_EQ(engine::Animator::stringToHash("123456789"), static_cast<int32_t>(0xCBF43926u));
    EXPECT_NE(engine::Animator::stringToHash("Walk"), engine::Animator::stringToHash("walk"));
}

} // namespace
