/*
 * Lists an enabled box with the navigation system, which reads box() when it rebuilds, so moving
 * the transform alone leaves the mesh as it was.
 */
#include "nav/NavMeshSource.h"
#include "reflect/Describer.h"

#include "core/Transform.h"
#include "nav/NavSystem.h"

namespace engine {

NavBox NavMeshSource::box() const {
    const Transform& t = transform();
    return NavBox::fromLocal(center, size, walkable, [&t](Vector3 local) { return t.transformPoint(local); });
}

void NavMeshSource::onEnable() { NavSystem::current().addSource(*this); }

void NavMeshSource::onDisable() {
    // With no engine or navigation system there is no list to leave.
    if (NavSystem* nav = NavSystem::tryCurrent()) nav->removeSource(*this);
}

void NavMeshSource::describe(Describer<NavMeshSource>& d) {
    d.field("size", &NavMeshSource::size);
    d.field("center", &NavMeshSource::center);
    d.field("walkable", &NavMeshSource::walkable);
    d.field("settings", &NavMeshSource::settings);
}
QMR_REGISTER(NavMeshSource);

} // namespace engine
