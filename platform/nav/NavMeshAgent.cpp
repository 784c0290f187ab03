/*
 * Carries out game code's commands to an agent by updating its public state and passing the crowd
 * work to NavSystem. Enabling adds the agent there and disabling removes it. Calls that need it on
 * the mesh go through isOnNavMesh(), which settles any pending placement first. Targets are looked
 * up on the mesh before state changes, so a refused command leaves the current path alone.
 */
#include "nav/NavMeshAgent.h"
#include "reflect/Describer.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Transform.h"
#include "nav/NavSystem.h"

#include <recastnavigation/DetourCrowd.h>

#include <limits>

namespace engine {

void NavMeshAgent::onEnable() { NavSystem::current().addAgent(*this); }

void NavMeshAgent::onDisable() {
    // tryCurrent() can give null, and then there is no crowd to leave.
    if (NavSystem* nav = NavSystem::tryCurrent()) nav->removeAgent(*this);
}

bool NavMeshAgent::isOnNavMesh() {
    if (!isActiveAndEnabled()) return false;
    NavSystem& nav = NavSystem::current();
    // Placement may still be pending, so crowdIndex_ is read only after this call.
    nav.ready();
    return crowdIndex_ >= 0 && nav.crowd()->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::setDestination(Vector3 target) {
    if (!isOnNavMesh()) {
        log::error("{}: setDestination needs an active agent on the navigation mesh", name());
        return false;
    }
    NavSystem& nav = NavSystem::current();
    const std::optional<NavMesh::Point> goal = nav.nearest(target, NavSystem::searchExtents(*this));
    if (!goal) {
        log::warning("{}: no navigation mesh near the destination ({}, {}, {})", name(), target.x, target.y, target.z);
        return false;
    }
    // The point found on the mesh is kept, so destination can differ from the target passed in.
    destination = goal->position;
    hasPath = true;
    nav.startMoving(*this);
    return true;
}

void NavMeshAgent::resetPath() {
    hasPath = false;
    if (NavSystem* nav = NavSystem::tryCurrent()) nav->stopMoving(*this);
}

bool NavMeshAgent::warp(Vector3 position) {
    if (!isActiveAndEnabled()) {
        log::error("{}: warp needs an active agent", name());
        return false;
    }
    NavSystem& nav = NavSystem::current();
    if (!nav.nearest(position, NavSystem::searchExtents(*this))) {
        log::warning("{}: no navigation mesh near the warp point ({}, {}, {})", name(), position.x, position.y, position.z);
        return false;
    }
    // Out of the crowd and back in at the new point, without a path.
    nav.removeAgent(*this);
    hasPath = false;
    // Placement reads the transform, so the new position must be set before addAgent() and
    // ready().
    transform().setPosition(position);
    nav.addAgent(*this);
    nav.ready();
    return crowdIndex_ >= 0;
}

float NavMeshAgent::remainingDistance() {
    if (!hasPath) return 0;
    if (!isOnNavMesh()) return std::numeric_limits<float>::infinity();
    NavSystem& nav = NavSystem::current();
    // Measured from the agent's own position, since the transform can be elsewhere when
    // updatePosition is off.
    const std::optional<NavMesh::Point> from = nav.nearest(simulatedPosition, NavSystem::searchExtents(*this));
    const std::optional<NavMesh::Point> to = nav.nearest(destination, NavSystem::searchExtents(*this));
    if (!from || !to) return std::numeric_limits<float>::infinity();
    return nav.mesh().pathLength(*from, *to);
}

// Without a crowd slot simulatedPosition may be stale, so the transform answers instead.
Vector3 NavMeshAgent::nextPosition() const { return crowdIndex_ >= 0 ? simulatedPosition : transform().position(); }

void NavMeshAgent::setNextPosition(Vector3 position) {
    if (!isOnNavMesh()) return;
    NavSystem::current().moveAlongSurface(*this, position);
}

void NavMeshAgent::describe(Describer<NavMeshAgent>& d) {
    d.field("speed", &NavMeshAgent::speed);
    d.field("acceleration", &NavMeshAgent::acceleration);
    d.field("angularSpeed", &NavMeshAgent::angularSpeed);
    d.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    d.field("radius", &NavMeshAgent::radius);
    d.field("height", &NavMeshAgent::height);
    d.field("updatePosition", &NavMeshAgent::updatePosition);
    d.field("updateRotation", &NavMeshAgent::updateRotation);
    d.field("isStopped", &NavMeshAgent::isStopped);
    // Run-time values are registered as state, apart from the designer fields above. The crowd
    // slot and placement flags are left out, as they only mean something to the running NavSystem.
    d.state("destination", &NavMeshAgent::destination);
    d.state("hasPath", &NavMeshAgent::hasPath);
    d.state("simulatedPosition", &NavMeshAgent::simulatedPosition);
    d.state("velocity", &NavMeshAgent::velocity);
    d.state("steering", &NavMeshAgent::steering);
}
QMR_REGISTER(NavMeshAgent);

} // namespace engine
