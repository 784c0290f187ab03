#pragma once
// Action nodes that act on what stands inside the trigger volume of their own object. Each keeps a
// list of what entered (one listing per collider that entered, so a body with two colliders is
// listed twice, and an exit takes one listing away) and chains at once. Entries whose object is
// gone or switched off leave the list, since no exit comes for them; a disabled component is
// passed over and stays listed.
//
// Index
//   ActionTriggerMoving ............ every navigation agent inside walks to a point
//   ActionTriggerPlayerRotateLock .. every player inside is rotation-locked or released
#include "actions/ActionEvent.h"

#include <vector>

namespace engine {
class Collider;
}

namespace qmr {

class NavAgent;
class PlayerCtrl;

/// Sends every listed agent to moveTran's position (at its own height with ySync). With a
/// stopRange above 0 each agent is watched, at once and at the end of every frame, until it is
/// within stopRange of its destination; then its path is reset. A missing moveTran sends nobody.
class ActionTriggerMoving : public ActionEvent {
public:
    engine::Ref<engine::Transform> moveTran;
    float stopRange = 0.3f;  // metres; 0 or less: no arrival watch
    bool ySync = false;
    std::vector<engine::Ref<NavAgent>> navAgents;  // run time: the agents inside

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionTriggerMoving>& d);

private:
    /// Ends when the agent arrives or is gone.
    engine::Routine arrivalCheck(engine::Ref<NavAgent> agent, engine::Vector3 destination);
};

/// Releases every listed player's rotation lock while isUseCheck is true, else locks it. The node
/// never flips isUseCheck itself.
class ActionTriggerPlayerRotateLock : public ActionEvent {
public:
    std::vector<engine::Ref<PlayerCtrl>> players;  // run time: the players inside

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionTriggerPlayerRotateLock>& d);
};

} // namespace qmr
