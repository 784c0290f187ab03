/*
 * Ties a collider to the physics world from construction to destruction: the constructor lists it,
 * disabling only ends its contacts, and the destructor takes it off the list. Each shape's
 * describe adds its own fields to the ones shared through Collider, and the four concrete shapes
 * are registered here while the base is not.
 */
#include "physics/Collider.h"

#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"

namespace engine {

// Listed with the world from construction on, so creation order is the order made.
Collider::Collider() {
    // With no engine alive, the collider is not listed here.
    if (Engine* engine = Engine::tryCurrent()) engine->service<PhysicsWorld>().add(*this);
}

Collider::~Collider() {
    if (world_) world_->remove(*this);
}

// Disabling, deactivating and destroying all pass here.
void Collider::onDisable() {
    if (world_) world_->endContacts(*this);
}

// Looked up on each call and not cached, so a change of parent shows at the next call.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

void Collider::describe(Describer<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger);
    d.field("center", &Collider::center);
}

void BoxCollider::describe(Describer<BoxCollider>& d) {
    d.base<Collider>();
    d.field("size", &BoxCollider::size);
}
QMR_REGISTER(BoxCollider);

void SphereCollider::describe(Describer<SphereCollider>& d) {
    d.base<Collider>();
    d.field("radius", &SphereCollider::radius);
}
QMR_REGISTER(SphereCollider);

void CapsuleCollider::describe(Describer<CapsuleCollider>& d) {
    d.base<Collider>();
    d.field("radius", &CapsuleCollider::radius);
    d.field("height", &CapsuleCollider::height);
    d.field("direction", &CapsuleCollider::direction);
}
QMR_REGISTER(CapsuleCollider);

void MeshCollider::describe(Describer<MeshCollider>& d) {
    d.base<Collider>();
    d.field("vertices", &MeshCollider::vertices);
    d.field("triangles", &MeshCollider::triangles);
}
QMR_REGISTER(MeshCollider);

} // namespace engine
