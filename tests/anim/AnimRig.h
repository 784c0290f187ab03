/*
 * Builds clips, states, parameters and controllers in memory and plays them through an animator on
 * a single scene object. The rig owns the clips and controllers and hands out plain pointers and
 * references to them, while states and parameters are returned as values for the caller to put
 * into a controller. A controller has to be filled before it goes to animate(), which prepares it
 * and then gives it to the animator.
 */
#pragma once
// A world with one animated object whose controller and clips are made in code.
#include "anim/Animator.h"
#include "support/World.h"

#include <memory>
#include <string>
#include <vector>

namespace qmr::test {

struct AnimRig {
    World world;
    // Held by pointer so that a clip keeps its address when the vector grows; states store that
    // address as their motion.
    std::vector<std::unique_ptr<engine::AnimationClip>> clips;
    std::vector<std::unique_ptr<engine::AnimatorController>> controllers;
    engine::GameObject* body = nullptr;
    engine::Animator* animator = nullptr;

    engine::AnimationClip* clip(float length, bool looping = true, engine::Vector3 velocity = {}, float turn = 0) {
        auto c = std::make_unique<engine::AnimationClip>();
        c->length = length;
        c->isLooping = looping;
        c->rootVelocity = velocity;
        c->rootTurnSpeed = turn;
        clips.push_back(std::move(c));
        return clips.back().get();
    }

    engine::AnimatorController& controller(const std::string& name = "Rig") {
        controllers.push_back(std::make_unique<engine::AnimatorController>());
        controllers.back()->name = name;
        return *controllers.back();
    }

    static engine::AnimatorState state(std::string name, engine::AnimationClip* motion = nullptr, std::string tag = "") {
        engine::AnimatorState s;
        s.name = std::move(name);
        s.motion = motion;
        s.tag = std::move(tag);
        return s;
    }

    static engine::AnimatorControllerParameter parameter(std::string name, engine::AnimatorControllerParameterType type) {
        engine::AnimatorControllerParameter p;
        p.name = std::move(name);
        p.type = type;
        return p;
    }

    /// An object "Body" with an animator running `c` (checked first: a bad one fails the test).
    engine::Animator& animate(engine::AnimatorController& c, bool applyRootMotion = false) {
        std::vector<std::string> errors;
        // EXPECT rather than ASSERT, since an ASSERT can only return from a void function.
        EXPECT_TRUE(c.prepare(errors)) << ::testing::PrintToString(errors);
        // Loaded on the first call only. A later call adds another Animator to the same body, and
        // `animator` then points to the newest.
        if (!body) body = world.load(R"({ "objects": [ { "id": "body", "name": "Body" } ] })").rootObjects()[0];
        animator = &body->addComponent<engine::Animator>();
        animator->applyRootMotion = applyRootMotion;
        animator->setController(&c);
        return *animator;
    }
};

} // namespace qmr::test
