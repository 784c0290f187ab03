/*
 * Acts on the agents or players standing inside a trigger volume. The enter and exit callbacks
 * keep a node's list through the shared enter and leave templates, and action walks a copy of that
 * list, so it reaches those listed at that moment and not those who come in later. The moving node
 * gives out destinations and, with a stopRange above 0, leaves one arrival routine running per
 * listing it sent; the lock node calls its players directly. Both end action with actionBase, even
 * when the list is empty.
 */
#include "actions/ActionTrigger.h"

#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "player/NavAgent.h"
#include "player/PlayerCtrl.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace qmr {
namespace {

/// Drops listings whose component is destroyed or whose object is switched off: their contacts
/// ended without an exit, and switched on again they enter anew.
template <class T> void dropGone(std::vector<engine::Ref<T>>& list) {
    // The null test must stay first, because the object is asked through the same reference.
    std::erase_if(list, [](const engine::Ref<T>& e) { return !e || !e->gameObject().activeInHierarchy(); });
}

template <class T> void enter(std::vector<engine::Ref<T>>& list, engine::Collider& other) {
    dropGone(list);
    if (T* found = other.gameObject().getComponent<T>()) list.emplace_back(found);
}

/// Takes one listing of the entrant's component away.
template <class T> void leave(std::vector<engine::Ref<T>>& list, engine::Collider& other) {
    dropGone(list);
    const T* found = other.gameObject().getComponent<T>();
    if (!found) return;
    const auto it = std::find(list.begin(), list.end(), found);
    // Only the first match goes: from [a, a, b] an exit of a leaves [a, b], so a stays inside
    // through its other collider.
    if (it != list.end()) list.erase(it);
}

} // namespace

// ---- ActionTriggerMoving ----

void ActionTriggerMoving::onTriggerEnter(engine::Collider& other) { enter(navAgents, other); }

void ActionTriggerMoving::onTriggerExit(engine::Collider& other) { leave(navAgents, other); }

void ActionTriggerMoving::action() {
    dropGone(navAgents);
    const engine::Transform* to = moveTran.get();
    if (!to) {
        engine::log::error("{}: ActionTriggerMoving has no moveTran; nobody is sent", name());
    } else {
        const engine::Vector3 destination = to->position();
        // A copy: a destination call may make contacts change the list.
        const std::vector<engine::Ref<NavAgent>> agents = navAgents;
        for (const engine::Ref<NavAgent>& listed : agents) {
            NavAgent* agent = listed.get();
            if (!agent || !agent->enabled()) continue;
            engine::Vector3 goal = destination;
            // With moveTran at (4, 0, 7) and an agent at height 2 the goal is (4, 2, 7). The
            // arrival check measures in three dimensions, so at a constant height difference of 2
            // it would never come within a stopRange of 0.3.
            if (ySync) goal.y = agent->transform().position().y;
            agent->SetDestination(goal);
            if (stopRange > 0) startRoutine(arrivalCheck(listed, goal));
        }
    }
    actionBase();
}

// Both parameters are taken by value because the routine outlives the loop that started it. The
// destination stays as it was at the send, even if moveTran moves later.
engine::Routine ActionTriggerMoving::arrivalCheck(engine::Ref<NavAgent> agent, engine::Vector3 destination) {
    for (;;) {
        // Looked up again on every pass, since the agent can be destroyed during the wait below.
        NavAgent* walker = agent.get();
        if (!walker) {
            engine::log::info("{}: an agent ActionTriggerMoving watched is gone; its arrival check ends", name());
            co_return;
        }
        if (engine::distance(walker->transform().position(), destination) <= stopRange) {
            walker->ResetPath();
            co_return;
        }
        co_await vantleTooth::WaitFrame();
    }
}

// ---- ActionTriggerPlayerRotateLock ----

void ActionTriggerPlayerRotateLock::onTriggerEnter(engine::Collider& other) { enter(players, other); }

void ActionTriggerPlayerRotateLock::onTriggerExit(engine::Collider& other) { leave(players, other); }

void ActionTriggerPlayerRotateLock::action() {
    dropGone(players);
    const std::vector<engine::Ref<PlayerCtrl>> listed = players;
    for (const engine::Ref<PlayerCtrl>& entry : listed) {
        PlayerCtrl* player = entry.get();
        // Skipping a disabled player leaves its listing in place, so a later run reaches it once
        // it is enabled again.
        if (!player || !player->enabled()) continue;
        if (isUseCheck) player->rotationLockOff();
        else player->rotationLockOn();
    }
    actionBase();
}

// ---- descriptions ----

void ActionTriggerMoving::describe(engine::Describer<ActionTriggerMoving>& d) {
    d.base<ActionEvent>();
    d.field("moveTran", &ActionTriggerMoving::moveTran);
    d.field("stopRange", &ActionTriggerMoving::stopRange);
    d.field("ySync", &ActionTriggerMoving::ySync);
    d.state("navAgents", &ActionTriggerMoving::navAgents);
}
QMR_REGISTER(ActionTriggerMoving);

void ActionTriggerPlayerRotateLock::describe(engine::Describer<ActionTriggerPlayerRotateLock>& d) {
    d.base<ActionEvent>();
    // isUseCheck is not declared by this node; it comes with the base.
    d.state("players", &ActionTriggerPlayerRotateLock::players);
}
QMR_REGISTER(ActionTriggerPlayerRotateLock);

} // namespace qmr
