#pragma once
// What both second-generation movement bases do alike: finding the body's parts, the default
// chase target, the planned direction read off the agent, and keeping one loop routine.
#include "core/Ref.h"
#include "math/Vector.h"
#include "time/Routine.h"
#include "time/Scheduler.h"

namespace engine {
class Animator;
class Behaviour;
class NavMeshAgent;
class Transform;
} // namespace engine

namespace qmr {

class NavAgent;

/// On creation: the object's animator and transform where unset, and the NavAgent on the body's
/// object, told to plan only (it neither moves nor turns the body).
void findCreatureBody(engine::Behaviour& self, engine::Ref<engine::Animator>& ani, engine::Ref<engine::Transform>& tran,
                      engine::Ref<NavAgent>& nav);
/// Before the first frame: the player as chase target when none is set and a game manager runs.
void defaultChaseTarget(engine::Ref<engine::Transform>& chaseTarget);
/// The engine agent behind `nav`, when there is one.
engine::NavMeshAgent* plannerOf(const engine::Ref<NavAgent>& nav);
/// Puts the agent's simulated position back on the body; nothing without an agent.
void resetPlanner(const engine::Ref<NavAgent>& nav, const engine::Transform& body);
/// Sends the agent to `target` and gives its desired velocity in the body's frame, normalised;
/// zero without an agent or a path.
engine::Vector3 planToward(const engine::Ref<NavAgent>& nav, const engine::Transform& body, engine::Vector3 target);
/// The body's yaw, degrees.
float bodyYaw(const engine::Transform& body);

/// Starts `loop` as the one loop of `self`, ending the one `id` holds first.
void restartLoop(engine::Behaviour& self, engine::RoutineId& id, engine::Routine loop);

} // namespace qmr
