#pragma once
// Physics test helpers: a world stepping one physics step a frame, and a probe that writes its
// contact calls to a journal.
#include "core/Engine.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"
#include "support/World.h"

#include <string>
#include <vector>

namespace physicstest {

/// Contact calls of every probe, as "label enter other" (other: the other collider's object name).
std::vector<std::string>& journal();

/// Writes each contact call it gets to the journal.
class ContactProbe : public engine::Behaviour {
public:
    std::string label;
    void onTriggerEnter(engine::Collider& other) override { note("enter", other); }
    void onTriggerStay(engine::Collider& other) override { note("stay", other); }
    void onTriggerExit(engine::Collider& other) override { note("exit", other); }
    void onCollisionEnter(engine::Collision& c) override { note("hit", *c.collider); }
    void onCollisionExit(engine::Collision& c) override { note("part", *c.collider); }
    static void describe(engine::Describer<ContactProbe>& d);

private:
    void note(const char* what, engine::Collider& other) {
        journal().push_back(label + " " + what + " " + other.gameObject().name());
    }
};

/// One frame is one physics step.
struct PhysicsWorldFixture : qmr::test::World {
    PhysicsWorldFixture() {
        engine.time().setTargetFrameRate(50);
        journal().clear();
    }
    engine::PhysicsWorld& physics() { return engine.service<engine::PhysicsWorld>(); }
};

} // namespace physicstest
