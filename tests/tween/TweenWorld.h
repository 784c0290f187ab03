#pragma once
// A fresh engine with its tween system and an empty scene to put targets in. 30 frames a second.
#include "core/GameObject.h"
#include "core/Scene.h"
#include "support/World.h"
#include "tween/TweenSystem.h"

#include <cmath>
#include <string>

namespace qmr::test {

/// One frame of the default clock, in seconds.
inline constexpr float frame = 1.0f / 30.0f;

struct TweenWorld {
    World world;
    engine::TweenSystem& tweens = world.engine.service<engine::TweenSystem>();
    engine::Scene& scene = world.engine.scenes().createScene("tweens");

    engine::GameObject& make(std::string name, engine::Transform* parent = nullptr) {
        return scene.createObject(std::move(name), parent);
    }
    void step(int frames = 1) { world.step(frames); }
};

} // namespace qmr::test

namespace qmr::test {

inline ::testing::AssertionResult near(engine::Vector3 actual, engine::Vector3 expected, float epsilon = 1e-4f) {
    if (engine::approximately(actual, expected, epsilon)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << epsilon << " of " << expected;
}

inline ::testing::AssertionResult near(engine::Color actual, engine::Color expected, float epsilon = 1e-4f) {
    if (engine::approximately(actual, expected, epsilon)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << epsilon << " of " << expected;
}

/// The shortest turn between two yaw angles, in degrees (0 when they are the same heading).
inline float yawGap(float a, float b) { return std::abs(engine::mathf::deltaAngle(a, b)); }

} // namespace qmr::test
