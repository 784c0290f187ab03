#pragma once
// Navigation: one mesh and one crowd of agents per engine, made on first use and added to the frame
// (NavSystem::current() or engine.service<NavSystem>()).
//
// The mesh. Built from every active, enabled NavMeshSource when first needed after a load, and
// built again when a source comes on or goes off (the component or its object): the rebuild runs
// before agents next move or answer a query, so switching the active floor object at any point of a
// frame takes effect in that frame's agent step. On a rebuild every agent is placed again where it
// stands and keeps its destination.
//
// The agent model. The agent plans and steers; with updatePosition the transform follows it.
//   - Planning: setDestination snaps the goal to the mesh and hands it to the crowd, which finds
//     the path and keeps it up to date as the agent goes.
//   - Steering: each step the crowd picks a velocity along the path (slowing near the end,
//     steering around other agents) and moves the agent's own position along the mesh surface,
//     never off it, within `speed` and `acceleration`. Once the path ahead is no longer than
//     `stoppingDistance` the agent holds still; it moves on again when pushed or sent beyond it.
//     isStopped holds it too, keeping the path. The steering velocity is desiredVelocity.
//   - Following: with updatePosition the transform is set to the agent's position after each
//     step; with updateRotation it turns about the vertical axis toward the direction of travel
//     at `angularSpeed`. A transform moved by someone else while it follows pulls the agent
//     along the surface to it before the step (as setNextPosition does).
//   - Body-led: a following agent whose object has a rigid body that is not kinematic never
//     steps its body itself, since physics carries it (a walking body's root motion as velocity,
//     pushes, collisions). Each step the agent takes the body's position (moved along the surface
//     to it), plans and steers from there (desiredVelocity, what a walking body feeds on), and the
//     transform is set to that point on the mesh. The body moves once a frame, at the speed its
//     own motion gives, and stays on the mesh. A kinematic body (frozen, or carried by a tween)
//     or none at all leaves the agent stepping the transform as above.
//   - Without updatePosition the agent still plans and steers; the body moves itself (a walking
//     body feeding desiredVelocity into root motion applied as rigid-body velocity) and writes its
//     position back with setNextPosition, so the plan starts from where the body really is.
//   - Disabling the agent (or its object) takes it out of the crowd; enabling puts it back on the
//     mesh point nearest its transform, keeping its destination. An agent that finds no mesh
//     point near is off the mesh: it does not move, and destinations are refused.
//
// The frame. Agents step once a frame in the after-update phase, on scaled time (a frame with a
// scaled step of 0 moves and turns nothing). They step before tweens (the navigation module rank),
// so that a tween that moves a body wins over its agent within the frame.
#include "core/Engine.h"
#include "nav/NavMesh.h"

#include <memory>
#include <vector>

class dtCrowd;

namespace engine {

class NavMeshAgent;
class NavMeshSource;

class NavSystem final : public EngineModule, public EngineService {
public:
    NavSystem();
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    static NavSystem& current();
    static NavSystem* tryCurrent();

    /// The mesh as it stands after any pending rebuild.
    const NavMesh& mesh();
    /// Times the mesh was built.
    int buildCount() const { return builds_; }
    /// How far from a point an agent looks for the mesh (placing itself, snapping a destination).
    static Vector3 searchExtents(const NavMeshAgent& a);
    /// The mesh point nearest `p` within `halfExtents`.
    std::optional<NavMesh::Point> nearest(Vector3 p, Vector3 halfExtents);

    void afterUpdate() override;

    // ---- for sources and agents ----
    void addSource(NavMeshSource& s);
    void removeSource(NavMeshSource& s);
    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    /// Rebuilds when a source changed; places agents that are not placed yet.
    void ready();
    dtCrowd* crowd() const { return crowd_; }
    void place(NavMeshAgent& a);
    void startMoving(NavMeshAgent& a);
    void stopMoving(NavMeshAgent& a);
    void moveAlongSurface(NavMeshAgent& a, Vector3 to);

private:
    void rebuild();
    void makeCrowd(int capacity);
    void unplace(NavMeshAgent& a);
    void syncParams(NavMeshAgent& a);
    void decide(NavMeshAgent& a);
    void follow(NavMeshAgent& a, float dt);

    NavMesh mesh_;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    bool dirty_ = true;
    int builds_ = 0;
    std::vector<NavMeshSource*> sources_;
    std::vector<NavMeshAgent*> agents_;
};

} // namespace engine
