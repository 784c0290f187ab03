/*
 * Requests made through this class only pile up in pending members for the physics world to take
 * in its next step. A body joins the current engine's world on construction and leaves it on
 * destruction.
 */
#include "physics/Rigidbody.h"

#include "physics/PhysicsWorld.h"
#include "reflect/Describer.h"

namespace engine {

Rigidbody::Rigidbody() {
    // With no current engine the body registers nowhere.
    if (Engine* engine = Engine::tryCurrent()) engine->service<PhysicsWorld>().add(*this);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->remove(*this);
}

void Rigidbody::MovePosition(Vector3 position) { movePosition_ = position; }
void Rigidbody::MoveRotation(Quaternion rotation) { moveRotation_ = rotation; }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Impulse divides by kg, so it must stay above zero. With mass 2, an impulse of 10 adds 5 m/s
    // and an acceleration of 10 adds 20 N.
    const float kg = mass > 0 ? mass : 1e-7f;
    switch (mode) {
    case ForceMode::force: pendingForce_ += force; break;
    case ForceMode::acceleration: pendingForce_ += force * kg; break;
    case ForceMode::impulse: pendingVelocity_ += force / kg; break;
    case ForceMode::velocityChange: pendingVelocity_ += force; break;
    }
}

void Rigidbody::AddTorque(Vector3 torque) { pendingTorque_ += torque; }

void Rigidbody::describe(Describer<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass);
    d.field("drag", &Rigidbody::drag);
    d.field("angularDrag", &Rigidbody::angularDrag);
    d.field("useGravity", &Rigidbody::useGravity);
    d.field("isKinematic", &Rigidbody::isKinematic);
    d.state("velocity", &Rigidbody::velocity);
    d.state("angularVelocity", &Rigidbody::angularVelocity);
    d.field("constraints", &Rigidbody::constraints);
}
QMR_REGISTER(Rigidbody);

} // namespace engine
