#pragma once
// Action nodes through which graphs command creatures and rides. Each finds the command interface
// on the creature's object and passes its configured values; the creature does the rest.
//
// Index
//   ActionAIFollowMove .. an agent re-aimed at a target whenever it is farther than range
//   ActionAILookAtSet ... a creature turns toward a point, then runs an action
//   ActionAIPatrolSet ... a creature's next patrol point and its arrival action
//   ActionAIStateChange . a creature's state by name
//   ActionHide .......... hides (or unhides) the ridden scorpion from the hunting eagle
#include "actions/ActionEvent.h"

#include <string>

namespace engine {
class GameObject;
}

namespace qmr {

class NavAgent;
class ScorpionCtrl;

/// Re-aims navAgent at target at the end of every frame in which it is farther than range, with
/// the agent's stopping distance set to stopRange while it follows. Chains at once. Scene data ends
/// the follow, pauses and resumes it by name (stopFollow, pauseFollow, playFollow). Firing the node
/// again starts a second routine beside the first. While time stands still nobody is re-aimed.
class ActionAIFollowMove : public ActionEvent {
public:
    engine::Ref<NavAgent> navAgent;
    engine::Ref<engine::Transform> target;
    float range = 0;         // distance beyond which the agent is re-aimed
    float stopRange = 0;     // the agent's stopping distance while following
    float rmbStopRange = 0;  // run time: the agent's stopping distance before the follow
    bool isMoveStop = false; // run time: following paused
    bool isLife = false;     // run time: the routines run while true

    using ActionEvent::action;
    void action() override;
    /// Every routine ends at its next step; the stopping distance stays at stopRange.
    void stopFollow();
    /// Stops the agent at once and gives it back the stopping distance it had before the follow.
    void pauseFollow();
    /// Follows again from the next frame, without a new routine.
    void playFollow();

    static void describe(engine::Describer<ActionAIFollowMove>& d);

private:
    engine::Routine followRoutine();
};

/// While active and enabled: aiModel's I_LookAtSet turns toward lookAtTarget, then runs
/// lookAtAction; then the node chains. Inactive, it does nothing and does not chain.
class ActionAILookAtSet : public ActionEvent {
public:
    engine::Ref<engine::GameObject> aiModel;
    engine::Ref<engine::Transform> lookAtTarget;
    engine::Ref<ActionEvent> lookAtAction;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionAILookAtSet>& d);
};

/// While active and enabled: aiModel's I_PatrolSet gets patrolTran and patrolAction; then chains.
class ActionAIPatrolSet : public ActionEvent {
public:
    engine::Ref<engine::GameObject> aiModel;
    engine::Ref<engine::Transform> patrolTran;
    engine::Ref<ActionEvent> patrolAction;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionAIPatrolSet>& d);
};

/// While active and enabled: the I_AIStateChange of aiModel (or, through actionTarget, of the given
/// transform's object) is asked for the state stateName; then chains. A creature refuses a name
/// that is not one of its states, and the chain goes on all the same.
class ActionAIStateChange : public ActionEvent {
public:
    engine::Ref<engine::GameObject> aiModel;
    std::string stateName;

    using ActionEvent::action;
    void action() override;
    void actionTarget(engine::Transform* target) override;

    static void describe(engine::Describer<ActionAIStateChange>& d);

private:
    /// Commands the creature on `creature` (logging when it has no state interface), then chains.
    void commandAndChain(engine::GameObject* creature, const char* what);
};

/// Sets the ridden scorpion's isHide to this node's isUseCheck (a node set up with it hides, one
/// without unhides), then chains. No ride, or a ride that is not a scorpion: nothing is set.
class ActionHide : public ActionEvent {
public:
    engine::Ref<ScorpionCtrl> scorpionCtrl;  // run time: the ridden scorpion found at the last use

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionHide>& d);
};

} // namespace qmr
