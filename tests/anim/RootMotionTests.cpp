// Root motion: the deltas of an evaluation, who applies them, and frames that do not advance.
#include "AnimRig.h"

#include "core/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vector3;
using qmr::test::AnimRig;

// Records what the animator handed over; applies nothing.
struct MoveHook : engine::Behaviour {
    std::vector<Vector3> seen;
    void onAnimatorMove() override { seen.push_back(getComponent<engine::Animator>()->deltaPosition()); }
};

// Overrides the IK call only, which is no claim on root motion.
struct IkOnly : engine::Behaviour {
    int calls = 0;
    void onAnimatorIK(int) override { ++calls; }
};

engine::AnimatorController& walking(AnimRig& rig, Vector3 velocity, float turn = 0) {
    engine::AnimatorController& c = rig.controller();
    c.states = {AnimRig::state("Walk", rig.clip(1, true, velocity, turn))};
    c.defaultState = "Walk";
    return c;
}

void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(AnimatorRootMotion, MovesTheTransformByVelocityTimesTime) {
    AnimRig rig;
    engine::Animator& a = rig.animate(walking(rig, {0, 0, 1.6f}), true);
    rig.body->transform().setEulerAngles({0, 90, 0});
    rig.world.step(30);
    expectNear(rig.body->transform().position(), {1.6f, 0, 0});  // forward of a body facing +x
    expectNear(a.deltaPosition(), {1.6f / 30, 0, 0});
}

TEST(AnimatorRootMotion, TurnsTheTransformByTurnSpeedTimesTime) {
    AnimRig rig;
    rig.animate(walking(rig, {}, 90), true);
    rig.world.step(30);
    EXPECT_NEAR(rig.body->transform().eulerAngles().y, 90, 1e-2f);
    expectNear(rig.body->transform().position(), {});
}

TEST(AnimatorRootMotion, AnOnAnimatorMoveHookTakesTheMotionInstead) {
    AnimRig rig;
    engine::Animator& a = rig.animate(walking(rig, {0, 0, 1.5f}), true);
    MoveHook& hook = rig.body->addComponent<MoveHook>();
    rig.body->addComponent<IkOnly>();
    rig.world.step(3);
    expectNear(rig.body->transform().position(), {});
    ASSERT_EQ(hook.seen.size(), 3u);
    expectNear(hook.seen.back(), {0, 0, 0.05f});
    // Switched off, it no longer counts: the animator moves the body itself.
    hook.setEnabled(false);
    rig.world.step(3);
    EXPECT_EQ(hook.seen.size(), 3u);
    expectNear(rig.body->transform().position(), {0, 0, 0.15f});
    // Without applyRootMotion nothing moves, yet the deltas are there to read.
    a.applyRootMotion = false;
    hook.setEnabled(true);
    rig.world.step(3);
    EXPECT_EQ(hook.seen.size(), 3u);
    expectNear(rig.body->transform().position(), {0, 0, 0.15f});
    expectNear(a.deltaPosition(), {0, 0, 0.05f});
}

TEST(AnimatorRootMotion, AFrameThatDoesNotAdvanceHasNoMotion) {
    struct Case {
        const char* name;
        float timeScale, speed;
    };
    for (const Case& c : {Case{"time scale 0", 0, 1}, Case{"speed 0", 1, 0}}) {
        SCOPED_TRACE(c.name);
        AnimRig rig;
        engine::Animator& a = rig.animate(walking(rig, {0, 0, 2}, 45), true);
        rig.world.step(3);
        const float before = a.getCurrentAnimatorStateInfo(0).normalizedTime;
        const Vector3 at = rig.body->transform().position();
        rig.world.engine.time().setTimeScale(c.timeScale);
        a.speed = c.speed;
        rig.world.step(5);
        EXPECT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, before);
        expectNear(a.deltaPosition(), {});
        EXPECT_EQ(a.deltaRotation(), engine::Quaternion::identity());
        EXPECT_EQ(rig.body->transform().position(), at);
    }
}

TEST(AnimatorRootMotion, ACrossFadeMixesTheTwoStatesAndAOnceClipStopsMovingAtItsEnd) {
    AnimRig rig;
    engine::AnimatorController& c = rig.controller();
    c.parameters = {AnimRig::parameter("Go", engine::AnimatorControllerParameterType::Bool)};
    c.states = {AnimRig::state("Idle", rig.clip(1)), AnimRig::state("Dash", rig.clip(0.5f, false, {0, 0, 3}))};
    c.defaultState = "Idle";
    engine::AnimatorStateTransition go;
    go.from = "Idle";
    go.to = "Dash";
    go.duration = 0.3f;
    go.conditions = {{engine::AnimatorConditionMode::If, "Go", 0}};
    c.transitions = {go};
    engine::Animator& a = rig.animate(c, true);
    a.setBool("Go", true);
    rig.world.step(4);  // the fade began in frame 1; three frames into 0.3 s
    expectNear(a.deltaPosition(), {0, 0, 3 / 30.0f / 3});
    rig.world.step(30);
    EXPECT_GT(a.getCurrentAnimatorStateInfo(0).normalizedTime, 1);
    expectNear(a.deltaPosition(), {});
    // Dash's 0.5 s carry 1.5 m; during the fade's 0.3 s its share grows linearly, 0.4 m less.
    EXPECT_NEAR(rig.body->transform().position().z, 1.1f, 1e-3f);
}

} // namespace
