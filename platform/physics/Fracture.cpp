/*
 * Turns a whole object into loose pieces: explode records the blast, gathers the FractureChunk
 * children once, then detaches each piece, makes it a dynamic body and pushes it away from the
 * blast point. The describe functions list the fields kept as data and state.
 */
#include "physics/Fracture.h"

#include "core/Transform.h"
#include "log/Log.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"

namespace engine {

void FractureChunk::describe(Describer<FractureChunk>&) {}
QMR_REGISTER(FractureChunk);

void FractureExplosion::describe(Describer<FractureExplosion>& d) {
    d.field("point", &FractureExplosion::point);
    d.field("force", &FractureExplosion::force);
}

void FracturedObject::explode(Vector3 point, float force) {
    explosions.push_back({point, force});
    // The search can also return a chunk on this very object; it is left out, or the whole would
    // be detached and pushed as its own piece.
    if (chunks.empty())
        for (FractureChunk* chunk : gameObject().getComponentsInChildren<FractureChunk>())
            if (&chunk->gameObject() != &gameObject()) chunks.push_back(&chunk->transform());
    if (chunks.empty()) log::warning("{}: FracturedObject has no FractureChunk pieces to scatter", name());
    for (const Ref<Transform>& piece : chunks) {
        Transform* t = piece.get();
        if (!t) continue;
        t->setParent(nullptr, true);
        Rigidbody* body = t->gameObject().getComponent<Rigidbody>();
        if (!body) body = &t->gameObject().addComponent<Rigidbody>();
        body->isKinematic = false;
        body->useGravity = true;
        Vector3 away = t->position() - point;
        const float distance = away.magnitude();
        // Within 0.1 mm the offset gives no usable direction. Otherwise a force of 10 at 4 m
        // becomes an impulse of 10 / 5 = 2.
        const Vector3 direction = distance > 1e-4f ? away / distance : Vector3::up();
        body->AddForce(direction * (force / (1.0f + distance)), ForceMode::impulse);
    }
}

void FracturedObject::describe(Describer<FracturedObject>& d) {
    d.state("explosions", &FracturedObject::explosions);
    d.state("chunks", &FracturedObject::chunks);
}
QMR_REGISTER(FracturedObject);

} // namespace engine
