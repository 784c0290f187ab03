// Rigid bodies in the fixed step: gravity, resting, constraints, forces, drag, kinematic moves,
// and the same run giving the same state twice.
#include "PhysicsScene.h"
#include "scene_io/SceneFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ForceMode;
using engine::Rigidbody;
using engine::Vector3;
using physicstest::PhysicsWorldFixture;

TEST(RigidbodyStep, ABallFallsUnderGravityOneStepPerFixedStep) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "ball", "transform": { "position": [0, 10, 0] },
          "components": [ { "type": "SphereCollider" }, { "type": "Rigidbody" } ] },
        { "id": "floating", "transform": { "position": [5, 10, 0] },
          "components": [ { "type": "SphereCollider" }, { "type": "Rigidbody", "fields": { "useGravity": false } } ] },
        { "id": "held", "transform": { "position": [-5, 10, 0] },
          "components": [ { "type": "SphereCollider" }, { "type": "Rigidbody", "fields": { "isKinematic": true } } ] } ] })");
    w.step(50);  // one second
    // The formula below gives about 4.997, while the exact fall of g/2 would end at 5.095. With a
    // tolerance of 0.001 the check therefore also pins the order of integration: velocity first,
    // then position with the new velocity.
    const Vector3 p = w.object("ball").transform().position();
    // Semi-implicit Euler over 50 steps of 0.02 s: y = 10 - g dt^2 n(n+1)/2.
    EXPECT_NEAR(p.y, 10 - 9.81f * 0.0004f * 1275, 1e-3f);
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(w.get<Rigidbody>("ball").velocity.y, -9.81f, 1e-3f) << "velocity is read back";
    // Compared exactly, without a tolerance: a body without gravity and a kinematic one must not
    // drift at all.
    EXPECT_EQ(w.object("floating").transform().position(), Vector3(5, 10, 0));
    EXPECT_EQ(w.object("held").transform().position(), Vector3(-5, 10, 0));
}

TEST(RigidbodyStep, NoStepRunsWhileTimeIsStopped) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [ { "id": "ball", "transform": { "position": [0, 10, 0] },
        "components": [ { "type": "SphereCollider" }, { "type": "Rigidbody" } ] } ] })");
    // Frames still pass, but with a scale of 0 they add no time, so no fixed step ever becomes
    // due.
    w.engine.time().setTimeScale(0);
    w.step(10);
    EXPECT_EQ(w.object("ball").transform().position(), Vector3(0, 10, 0));
}

TEST(RigidbodyStep, ABoxComesToRestOnTheFloor) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "floor", "transform": { "position": [0, -0.5, 0] },
          "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } } ] },
        { "id": "box", "transform": { "position": [0, 3, 0] },
          "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody" } ] } ] })");
    // Three seconds, of which the fall of 2.5 m takes about 0.7; the rest is for settling.
    w.step(150);
    // The floor's top is at -0.5 + 0.5 = 0 and the box is 1 m high, so its centre comes to rest at
    // 0.5.
    EXPECT_NEAR(w.object("box").transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(w.get<Rigidbody>("box").velocity.magnitude(), 0, 0.05f);
}

TEST(RigidbodyStep, ACentreOffsetRestsTheObjectHigher) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "floor", "transform": { "position": [0, -0.5, 0] },
          "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } } ] },
        { "id": "player", "transform": { "position": [0, 0.5, 0] },
          "components": [ { "type": "CapsuleCollider", "fields": { "center": [0, 1, 0], "radius": 0.3, "height": 2 } },
                          { "type": "Rigidbody", "fields": { "constraints": 112 } } ] } ] })");
    // The player starts half a metre up. Its capsule reaches from 1 - 2/2 = 0 to 2 above the
    // origin, so the origin itself ends on the floor; with the offset ignored it would stop 1 m
    // above it.
    w.step(100);
    EXPECT_NEAR(w.object("player").transform().position().y, 0, 0.05f) << "the capsule's foot is at the object's origin";
}

TEST(RigidbodyStep, FrozenAxesKeepTheirPositionAndVelocityMovesTheOthers) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [ { "id": "ball",
        "components": [ { "type": "SphereCollider" },
                        { "type": "Rigidbody", "fields": { "constraints": 4, "velocity": [2, 0, 0] } } ] } ] })");
    // One second at 2 m/s. The check on x also needs the default drag to be zero, since even a
    // small one would cost more than the millimetre allowed.
    w.step(50);
    const Vector3 p = w.object("ball").transform().position();
    EXPECT_NEAR(p.x, 2, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-5f) << "y is frozen, gravity or not";
}

// The three bodies stand 5 m apart so that they never touch, and each velocity comes from its own
// inputs alone.
TEST(RigidbodyStep, ForcesDragAndMovesApplyInTheNextStep) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "pushed", "components": [ { "type": "SphereCollider" },
            { "type": "Rigidbody", "fields": { "mass": 2, "useGravity": false } } ] },
        { "id": "dragged", "transform": { "position": [5, 0, 0] }, "components": [ { "type": "SphereCollider" },
            { "type": "Rigidbody", "fields": { "drag": 1, "useGravity": false, "velocity": [10, 0, 0] } } ] },
        { "id": "lift", "transform": { "position": [-5, 0, 0] }, "components": [ { "type": "BoxCollider" },
            { "type": "Rigidbody", "fields": { "isKinematic": true } } ] } ] })");
    auto& pushed = w.get<Rigidbody>("pushed");
    pushed.AddForce({4, 0, 0}, ForceMode::impulse);
    pushed.AddForce({0, 0, 100}, ForceMode::force);
    // Only a request: the kinematic body is carried to the target by the next step, which is why
    // the position is read after it.
    w.get<Rigidbody>("lift").MovePosition({-5, 2, 0});
    w.step();
    EXPECT_NEAR(pushed.velocity.x, 2, 1e-4f) << "an impulse of 4 on 2 kg";
    EXPECT_NEAR(pushed.velocity.z, 1, 1e-4f) << "100 N on 2 kg for 0.02 s";
    // Drag divides the velocity by 1 + drag * dt, giving 9.804. Multiplying by 1 - drag * dt would
    // give 9.8, which the tolerance of 0.001 tells apart.
    EXPECT_NEAR(w.get<Rigidbody>("dragged").velocity.x, 10 / 1.02f, 1e-3f);
    EXPECT_EQ(w.object("lift").transform().position(), Vector3(-5, 2, 0));
    // Nothing is added before this second step. A force that was kept would bring z to 2, and a
    // kept impulse would bring x to 4.
    w.step();
    EXPECT_NEAR(pushed.velocity.x, 2, 1e-4f) << "forces last one step";
    EXPECT_NEAR(pushed.velocity.z, 1, 1e-4f);
}

TEST(RigidbodyStep, TorqueSpinsForOneStepAndWakingABodyLetsItTakeAPush) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "spun", "components": [ { "type": "BoxCollider" },
            { "type": "Rigidbody", "fields": { "angularDrag": 0, "useGravity": false } } ] },
        { "id": "woken", "transform": { "position": [5, 0, 0] }, "components": [ { "type": "SphereCollider" },
            { "type": "Rigidbody", "fields": { "isKinematic": true, "useGravity": false } } ] } ] })");
    auto& spun = w.get<Rigidbody>("spun");
    spun.AddTorque({0, 10, 0});
    auto& woken = w.get<Rigidbody>("woken");
    // Switched before both the push and the step, so by the time the force is applied the body is
    // dynamic: 50 N on 1 kg for 0.02 s gives 1 m/s.
    woken.isKinematic = false;
    woken.AddForce({0, 0, 50});
    w.step();
    // A 1 m cube of 1 kg (inertia 1/6 about each axis) turns by torque * dt * 6 radians a second.
    const float turn = 10 * 0.02f * 6 * 57.29578f;
    // 10 * 0.02 * 6 is 1.2 radians a second, or about 68.75 degrees, the unit in which angular
    // velocity is read back. angularDrag is 0 in the scene so that nothing slows the spin before
    // it is compared.
    EXPECT_NEAR(spun.angularVelocity.y, turn, 1e-2f);
    EXPECT_NEAR(spun.velocity.magnitude(), 0, 1e-5f) << "a torque does not move the centre";
    EXPECT_NEAR(woken.velocity.z, 1, 1e-4f) << "switched off kinematic before the step, it takes the push";
    w.step();
    // A torque that was kept would have doubled this to about 137.5.
    EXPECT_NEAR(spun.angularVelocity.y, turn, 1e-2f) << "torques last one step";
}

TEST(RigidbodyStep, PushesGivenToAnInactiveBodyAreDropped) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [ { "id": "ball", "components": [ { "type": "SphereCollider" },
        { "type": "Rigidbody", "fields": { "useGravity": false } } ] } ] })");
    // Lets the body take part in a step first, so that the test is about one that goes inactive,
    // not one that never started.
    w.step();
    auto& ball = w.get<Rigidbody>("ball");
    w.object("ball").setActive(false);
    // Covers a force, a direct change of velocity and a torque. Had the two pushes been kept, the
    // ball would leave at 100 * 0.02 + 3 = 5 m/s once active again.
    ball.AddForce({0, 0, 100});
    ball.AddForce({0, 0, 3}, ForceMode::velocityChange);
    ball.AddTorque({0, 10, 0});
    w.step();
    w.object("ball").setActive(true);
    // Several steps after the return, so that a push held back for later would show in the
    // position as well as in the velocity.
    w.step(5);
    EXPECT_EQ(ball.velocity, Vector3(0, 0, 0));
    EXPECT_EQ(ball.angularVelocity, Vector3(0, 0, 0));
    EXPECT_EQ(w.object("ball").transform().position(), Vector3(0, 0, 0));
}

TEST(RigidbodyStep, ATransformSetFromOutsidePlacesADynamicBody) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [ { "id": "ball", "components": [ { "type": "SphereCollider" },
        { "type": "Rigidbody", "fields": { "useGravity": false } } ] } ] })");
    w.step();
    // After the first step the simulation has its own pose for the ball, at the origin. The next
    // step must take the new transform over, not write the old pose back on top of it.
    w.object("ball").transform().setPosition({3, 4, 5});
    w.step();
    EXPECT_EQ(w.object("ball").transform().position(), Vector3(3, 4, 5));
}

TEST(RigidbodyStep, AKinematicBodyPushesADynamicOne) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "paddle", "transform": { "position": [-2, 0, 0] },
          "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody", "fields": { "isKinematic": true } } ] },
        { "id": "ball", "components": [ { "type": "SphereCollider" },
            { "type": "Rigidbody", "fields": { "useGravity": false } } ] } ] })");
    // 40 moves of 0.05 m carry the paddle from -2 to 0 and its front face from -1.5 to 0.5. That
    // is past the point where the ball's centre started, so the ball can only end beyond 0.4 by
    // having been pushed.
    for (int i = 0; i < 40; ++i) {
        w.object("paddle").transform().translate({0.05f, 0, 0});
        w.step();
    }
    EXPECT_GT(w.object("ball").transform().position().x, 0.4f);
}

// Drops three differently shaped and partly tilted bodies above one another onto a floor, so that
// the result depends on contacts and spins and not just on free fall. The world is local, so each
// call starts from nothing and the earlier world is gone before the next is built.
std::string runStack() {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "floor", "transform": { "position": [0, -0.5, 0] },
          "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } } ] },
        { "id": "a", "transform": { "position": [0, 1, 0], "rotation": [10, 20, 30] },
          "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody" } ] },
        { "id": "b", "transform": { "position": [0.3, 2.5, 0.1] },
          "components": [ { "type": "SphereCollider" }, { "type": "Rigidbody", "fields": { "mass": 3 } } ] },
        { "id": "c", "transform": { "position": [-0.2, 4, 0.2], "rotation": [0, 0, 80] },
          "components": [ { "type": "CapsuleCollider" }, { "type": "Rigidbody", "fields": { "angularDrag": 0.5 } } ] } ] })");
    w.step(120);
    // The state is returned as text, which lets the caller compare two whole runs with one string
    // comparison.
    return engine::dumpState(w.engine).dump(2);
}

TEST(RigidbodyStep, TheSameSceneGivesTheSameDumpTwice) {
    const std::string first = runStack();
    // Makes sure the comparison means something: a dump without velocities could match even if the
    // bodies were moving differently.
    EXPECT_NE(first.find("\"velocity\""), std::string::npos) << "a body's run-time state is dumped";
    // Equal to the last character, with no tolerance, so even a rounding difference that reaches
    // the dump fails the test.
    EXPECT_EQ(first, runStack());
}

} // namespace

namespace {

// The mesh is a pyramid with a square base at y = 0 and its tip at y = 1. It is already convex, so
// its hull has the same shape, and since the base lies at the object's origin the object should
// rest at y = 0.
TEST(RigidbodyStep, AMeshOnAMovingBodyFallsAsItsHullAndRests) {
    PhysicsWorldFixture w;
    w.load(R"({ "objects": [
        { "id": "floor", "transform": { "position": [0, -0.5, 0] },
          "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } } ] },
        { "id": "wedge", "transform": { "position": [0, 2, 0] }, "components": [
            { "type": "MeshCollider", "fields": {
                "vertices": [[-1, 0, -1], [1, 0, -1], [1, 0, 1], [-1, 0, 1], [0, 1, 0]],
                "triangles": [0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2] } },
            { "type": "Rigidbody", "fields": { "constraints": 112 } } ] } ] })");
    // 2.4 seconds, against about 0.64 for the fall of 2 m, which leaves time for the base to
    // settle.
    w.step(120);
    EXPECT_NEAR(w.object("wedge").transform().position().y, 0, 0.06f) << "its flat base on the floor";
}

} // namespace
