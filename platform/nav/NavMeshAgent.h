#pragma once
// NavMeshAgent: a body that plans paths on the navigation mesh and steers along them in a crowd.
// See NavSystem.h for the model: when it moves, what it writes to the transform, and when.
#include "core/Component.h"
#include "math/Math.h"
#include "reflect/Describer.h"

namespace engine {

class NavSystem;

class NavMeshAgent : public Behaviour {
public:
    // ---- designer values ----
    /// Top speed (m/s), the change of velocity per second (m/s²) and the turn rate (deg/s).
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    /// The agent holds still once its path is this short or shorter (metres).
    float stoppingDistance = 0.0f;
    /// The body's size for steering around other agents.
    float radius = 0.5f;
    float height = 2.0f;
    /// Whether the transform follows the agent's position and turns toward its heading.
    bool updatePosition = true;
    bool updateRotation = true;
    /// Holds the agent where it is while keeping its path.
    bool isStopped = false;

    // ---- run-time state (dumped, loadable) ----
    /// The point on the mesh the path leads to, while hasPath.
    Vector3 destination = Vector3::zero();
    bool hasPath = false;
    /// The agent's own position (the transform's too when updatePosition).
    Vector3 simulatedPosition = Vector3::zero();
    Vector3 velocity = Vector3::zero();
    /// The velocity the agent steers toward this frame (zero when holding, stopped or arrived).
    Vector3 steering = Vector3::zero();

    /// Plans a path to the mesh point nearest `target`. False (logged, naming the object) when the
    /// agent is off or not on the mesh, or no mesh point lies near `target`.
    bool setDestination(Vector3 target);
    /// Forgets the path; the agent slows to a halt where it is.
    void resetPath();
    /// Puts the agent on the mesh point nearest `position` at once, without a path. False (logged)
    /// when the agent is off or no mesh point lies near.
    bool warp(Vector3 position);
    /// Length of the path still ahead; 0 without a path, infinity when no path leads there.
    float remainingDistance();
    Vector3 desiredVelocity() const { return steering; }
    /// Where the agent is (or will be, when the transform does not follow). Writing it moves the
    /// agent along the mesh surface toward the point, as far as the mesh lets it.
    Vector3 nextPosition() const;
    void setNextPosition(Vector3 position);
    /// Active, enabled and standing on the mesh.
    bool isOnNavMesh();

    void onEnable() override;
    void onDisable() override;
    static void describe(Describer<NavMeshAgent>& d);

private:
    friend class NavSystem;
    int crowdIndex_ = -1;      // slot in the crowd; -1 while not placed
    bool moving_ = false;      // the crowd has the destination as its move target
    bool pending_ = false;       // to be placed on the mesh before the next step or query
    bool keepPosition_ = false;  // place from simulatedPosition (a rebuild), not the transform
    bool bodyLed_ = false;       // this frame's step takes the body's position (see NavSystem.h)
    Vector3 writtenPosition_;  // what the agent last wrote to the transform
    struct Sent {
        float speed, acceleration, radius, height;
        bool operator==(const Sent&) const = default;
    } sent_{};
};

} // namespace engine
