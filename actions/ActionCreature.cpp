/*
 * Passes a graph node's configured values on to a creature, agent or ride and then lets the chain
 * go on. The look, patrol and state nodes get their command interface through commandOn; if that
 * fails, the error is logged and the chain continues all the same. ActionAIFollowMove alone lives
 * on after action(): its coroutine reads isLife and isMoveStop at each step, and stopFollow,
 * pauseFollow and playFollow steer it through these flags. pauseFollow relies on the stopping
 * distance that action() saved first.
 */
#include "actions/ActionCreature.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "creatures/CreatureInterfaces.h"
#include "creatures/RideParent.h"
#include "creatures/ScorpionCtrl.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "reflect/Describer.h"

namespace qmr {
namespace {

/// True in a frame that stopped time: nobody is re-aimed then.
bool timeStands() { return engine::Engine::current().time().deltaTime() <= 0; }

/// The command interface T on `creature`, or null with an error naming the node and the object.
template <class T> T* commandOn(const ActionEvent& node, engine::GameObject* creature, const char* kind, const char* what) {
    if (!creature) {
        engine::log::error("{}: {} has no {}; nothing is commanded", node.name(), kind, what);
        return nullptr;
    }
    T* command = creature->getComponent<T>();
    if (!command) engine::log::error("{}: {} finds nothing on {} to command", node.name(), kind, creature->name());
    return command;
}

} // namespace

// ---- ActionAIFollowMove ----

void ActionAIFollowMove::action() {
    NavAgent* agent = navAgent.get();
    if (!agent || !target) {
        engine::log::error("{}: ActionAIFollowMove has no {}; nothing follows", name(), agent ? "target" : "navAgent");
        actionBase();
        return;
    }
    // Read before the next line overwrites it; pauseFollow gives this value back.
    rmbStopRange = agent->getStoppingDistance();
    agent->setStoppingDistance(stopRange);
    // Started before the chain goes on: the routine sets isLife as it starts, which would
    // otherwise undo a stopFollow called by a successor.
    startRoutine(followRoutine());
    actionBase();
}

// The path is not cleared, unlike in pauseFollow, so the agent may still walk to its last
// destination.
void ActionAIFollowMove::stopFollow() { isLife = false; }

void ActionAIFollowMove::pauseFollow() {
    if (NavAgent* agent = navAgent.get()) {
        agent->setStoppingDistance(rmbStopRange);
        agent->ResetPath();
    } else {
        engine::log::error("{}: ActionAIFollowMove has no navAgent to stop", name());
    }
    isMoveStop = true;
}

// Only resumes: once the routine has ended, it takes action() to start a new one.
void ActionAIFollowMove::playFollow() {
    if (NavAgent* agent = navAgent.get()) agent->setStoppingDistance(stopRange);
    else engine::log::error("{}: ActionAIFollowMove has no navAgent to follow again", name());
    isMoveStop = false;
}

engine::Routine ActionAIFollowMove::followRoutine() {
    isLife = true;
    for (;;) {
        co_await vantleTooth::WaitFrame();
        // Tested before the pause, so a stopped routine ends even while paused or while time
        // stands still.
        if (!isLife) co_return;
        if (isMoveStop || timeStands()) continue;
        NavAgent* agent = navAgent.get();
        const engine::Transform* aim = target.get();
        if (!agent || !aim) {
            engine::log::error("{}: the {} of ActionAIFollowMove is gone; the follow ends", name(), agent ? "target" : "navAgent");
            // isLife is shared, so other routines of this node end at their next step as well.
            isLife = false;
            co_return;
        }
        // With range 5, a target 7 away gives a new destination; at 5 or nearer the last one
        // stays.
        if (engine::distance(agent->transform().position(), aim->position()) > range) agent->SetDestination(aim->position());
    }
}

// ---- ActionAILookAtSet, ActionAIPatrolSet, ActionAIStateChange ----

void ActionAILookAtSet::action() {
    if (!isActiveAndEnabled()) return;
    // lookAtAction is handed over with the target, not run by this node; either may be null.
    if (I_LookAtSet* creature = commandOn<I_LookAtSet>(*this, aiModel.get(), "ActionAILookAtSet", "aiModel"))
        creature->lookAtTran(lookAtTarget.get(), lookAtAction.get());
    actionBase();
}

void ActionAIPatrolSet::action() {
    if (!isActiveAndEnabled()) return;
    if (I_PatrolSet* creature = commandOn<I_PatrolSet>(*this, aiModel.get(), "ActionAIPatrolSet", "aiModel"))
        creature->changePatrolTarget(patrolTran.get(), patrolAction.get());
    actionBase();
}

void ActionAIStateChange::action() {
    if (!isActiveAndEnabled()) return;
    commandAndChain(aiModel.get(), "aiModel");
}

// The base version would drop the target and call action(), which commands aiModel; this one
// commands the target's own object. A null target is logged and the chain still goes on.
void ActionAIStateChange::actionTarget(engine::Transform* target) {
    if (!isActiveAndEnabled()) return;
    commandAndChain(target ? &target->gameObject() : nullptr, "target");
}

void ActionAIStateChange::commandAndChain(engine::GameObject* creature, const char* what) {
    if (I_AIStateChange* command = commandOn<I_AIStateChange>(*this, creature, "ActionAIStateChange", what))
        command->changeState(stateName);
    actionBase();
}

// ---- ActionHide ----

void ActionHide::action() {
    const MovePoint* hub = MovePoint::instens.get();
    const RideParent* ride = hub ? hub->getRide() : nullptr;
    // Assigned on each use, so a scorpion ridden earlier is forgotten when there is no ride or it
    // is something else.
    scorpionCtrl = ride ? ride->getComponent<ScorpionCtrl>() : nullptr;
    // Must come before actionBase(), which sets isUseCheck back to rememberUseCheck when notReCall
    // is set.
    if (ScorpionCtrl* scorpion = scorpionCtrl.get()) scorpion->isHide = isUseCheck;
    actionBase();
}

// ---- descriptions ----

void ActionAIFollowMove::describe(engine::Describer<ActionAIFollowMove>& d) {
    d.base<ActionEvent>();
    d.field("navAgent", &ActionAIFollowMove::navAgent);
    d.field("target", &ActionAIFollowMove::target);
    d.field("range", &ActionAIFollowMove::range);
    d.field("stopRange", &ActionAIFollowMove::stopRange);
    d.state("rmbStopRange", &ActionAIFollowMove::rmbStopRange);
    d.state("isMoveStop", &ActionAIFollowMove::isMoveStop);
    d.state("isLife", &ActionAIFollowMove::isLife);
    // Scene data calls these three by the quoted names, so renaming one here breaks those calls.
    d.method("stopFollow", &ActionAIFollowMove::stopFollow);
    d.method("pauseFollow", &ActionAIFollowMove::pauseFollow);
    d.method("playFollow", &ActionAIFollowMove::playFollow);
}
QMR_REGISTER(ActionAIFollowMove);

void ActionAILookAtSet::describe(engine::Describer<ActionAILookAtSet>& d) {
    d.base<ActionEvent>();
    d.field("aiModel", &ActionAILookAtSet::aiModel);
    d.field("lookAtTarget", &ActionAILookAtSet::lookAtTarget);
    d.field("lookAtAction", &ActionAILookAtSet::lookAtAction);
}
QMR_REGISTER(ActionAILookAtSet);

void ActionAIPatrolSet::describe(engine::Describer<ActionAIPatrolSet>& d) {
    d.base<ActionEvent>();
    d.field("aiModel", &ActionAIPatrolSet::aiModel);
    d.field("patrolTran", &ActionAIPatrolSet::patrolTran);
    d.field("patrolAction", &ActionAIPatrolSet::patrolAction);
}
QMR_REGISTER(ActionAIPatrolSet);

void ActionAIStateChange::describe(engine::Describer<ActionAIStateChange>& d) {
    d.base<ActionEvent>();
    d.field("aiModel", &ActionAIStateChange::aiModel);
    d.field("stateName", &ActionAIStateChange::stateName);
}
QMR_REGISTER(ActionAIStateChange);

void ActionHide::describe(engine::Describer<ActionHide>& d) {
    d.base<ActionEvent>();
    // isUseCheck, the value this node passes on, is described by the ActionEvent base.
    d.state("scorpionCtrl", &ActionHide::scorpionCtrl);
}
QMR_REGISTER(ActionHide);

} // namespace qmr
