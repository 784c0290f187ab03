/*
 * Lets a navigation agent plan the way while the body is moved by other means: the agent is told
 * not to move, is put back on the body, and only its desired velocity is read. The state stays in
 * the callers' references.
 */
#include "creatures/CreatureBody.h"

#include "anim/Animator.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "nav/NavMeshAgent.h"
#include "player/NavAgent.h"

namespace qmr {

void findCreatureBody(engine::Behaviour& self, engine::Ref<engine::Animator>& ani, engine::Ref<engine::Transform>& tran,
                      engine::Ref<NavAgent>& nav) {
    if (!ani) ani = self.getComponent<engine::Animator>();
    if (!tran) tran = &self.transform();
    // Looked up through `tran`, which may belong to another object than `self`, so `tran` has to
    // be settled first.
    nav = tran->gameObject().getComponent<NavAgent>();
    if (NavAgent* agent = nav.get(); agent && agent->RealNavAgent()) agent->dontMove();
}

void defaultChaseTarget(engine::Ref<engine::Transform>& chaseTarget) {
    if (chaseTarget) return;
    if (GameManager* gm = GameManager::instens.get()) chaseTarget = gm->getPlayerTran();
}

engine::NavMeshAgent* plannerOf(const engine::Ref<NavAgent>& nav) {
    NavAgent* agent = nav.get();
    return agent ? agent->RealNavAgent() : nullptr;
}

void resetPlanner(const engine::Ref<NavAgent>& nav, const engine::Transform& body) {
    if (plannerOf(nav)) nav->nextPosReset(body.position());
}

engine::Vector3 planToward(const engine::Ref<NavAgent>& nav, const engine::Transform& body, engine::Vector3 target) {
    engine::NavMeshAgent* agent = plannerOf(nav);
    if (!agent) return {};
    nav->SetDestination(target);
    const engine::Vector3 local = body.inverseTransformDirection(agent->desiredVelocity());
    // Only the direction survives: a local velocity of (0, 0, 3) gives (0, 0, 1), and a zero
    // velocity skips the normalising.
    return local.sqrMagnitude() > 0 ? local.normalized() : engine::Vector3{};
}

float bodyYaw(const engine::Transform& body) { return body.eulerAngles().y; }

void restartLoop(engine::Behaviour& self, engine::RoutineId& id, engine::Routine loop) {
    // Id 0 stands for no loop yet.
    if (id && self.isRoutineRunning(id)) self.stopRoutine(id);
    id = self.startRoutine(std::move(loop));
}

} // namespace qmr
