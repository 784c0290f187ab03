/*
 * Sends a body to a target and, when asked, runs the successors on its arrival. ActionMoving
 * steers the body MovePoint controls, watches it per physics step and snaps it into place;
 * ActionAIMoving sends a NavAgent and checks it against a goal fixed at the start. Both list
 * checkStop in MovePoint's moveCheck, which ends a watch without running the successors.
 * ActionChangeMovingTarget rewrites the settings of either mover without starting it. Without an
 * arrival check, the successors run as soon as the walk is ordered.
 */
#include "actions/ActionMoving.h"

#include "creatures/CreatureInterfaces.h"
#include "creatures/RideParent.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "gimmicks/EventObject.h"
#include "log/Log.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

namespace qmr {
namespace {

constexpr float settleTime = 0.05f;  // scaled seconds between arrival and snap, and for the snap
constexpr float snapTime = 0.02f;

MovePoint* hub() { return MovePoint::instens.get(); }

} // namespace

// ---------------------------------------------------------------- ActionMoving

void ActionMoving::setTarget(engine::Transform* changeTran, bool arrive, bool enforcement,
                             const SpeedReduction* speeder) {
    targetTran = changeTran;
    arriveCheck = arrive;
    isEnforcemen = enforcement;
    // A null speeder keeps the reduction set before; it does not clear it.
    if (speeder) speedDelay = *speeder;
}

void ActionMoving::setTarget(engine::Transform* changeTran, bool arrive) {
    // Enforcement and speed reduction stay as they were. A watch already running reads targetTran
    // afresh, but the walk itself is ordered again only by action().
    targetTran = changeTran;
    arriveCheck = arrive;
}

void ActionMoving::action() {
    MovePoint* input = hub();
    if (!input) {
        engine::log::error("{}: ActionMoving finds no MovePoint in the scene; nobody walks", name());
        return;
    }
    if (!targetTran) {
        engine::log::error("{}: ActionMoving has no targetTran; nobody walks", name());
        return;
    }
    if (isChecking) {
        engine::log::info("이미 실행중");
        // Stopping the old watch comes before playerTran can change below, so its slow-down is
        // taken off the body that received it.
        checkStop();
    }
    if (isMovingStartLockOn) input->inputLockOn();
    if (isEnforcemen) input->setMovingPointEnforcement(targetTran.get());
    else input->setMovingPoint(targetTran.get());

    engine::Transform* walker = input->getPlayer();
    if (!walker) {
        engine::log::error("{}: ActionMoving finds no body the input hub controls; the walk is not watched", name());
        return;
    }
    // The hub may control another body than at the last run, so the walker is taken anew.
    if (playerTran.get() != walker) {
        playerTran = walker;
        engine::log::info("플레이어 네임 {}", walker->gameObject().name());
    }
    const bool slows = speedDelay && speedDelay->reductionSpeed != 0;
    // A slow-down needs this listing even without an arrival check, because checkStop is then what
    // takes it off. Listing comes after the walk order, so a moveCheck fired during that order is
    // not met by this new entry.
    if (slows || arriveCheck) input->moveCheck.add(*this, &ActionMoving::checkStop);
    if (slows)
        if (PlayerCtrl* player = walkerCtrl()) player->reductionSpeedAdd(*speedDelay);

    if (!arriveCheck) {
        actionBase();
        return;
    }
    if (GameObjectParent* lit = outlineParent.get(); lit && !lit->outLineRenderer.empty())
        input->setOutLine(lit->outLineRenderer);
    // Must be set before startRoutine: the first pass of arrival may run inside that call and
    // gives up when the flag is false.
    isChecking = true;
    arriveRoutine = 0;
    const engine::RoutineId started = startRoutine(arrival());
    // The watch may already have run to its end inside the call.
    if (isRoutineRunning(started)) arriveRoutine = started;
}

engine::Routine ActionMoving::arrival() {
    // Watch: once per physics step, against where the target is now.
    for (;;) {
        // reset() clears the flag without stopping the routine itself, and this test then does the
        // clean-up. The steps after the loop do not look at the flag; checkStop ends them by
        // stopping the routine.
        if (!isChecking) {
            watchEnded();
            co_return;
        }
        const engine::Transform* target = targetTran.get();
        const engine::Transform* walker = playerTran.get();
        if (!target || !walker) {
            engine::log::info("{}: the target or the walker of ActionMoving is gone; the walk is not watched", name());
            watchEnded();
            co_return;
        }
        engine::Vector3 goal = target->position();
        // With syncY the height is ignored: a target at (3, 5, 0) and a walker at (3, 0, 0) are 0
        // apart instead of 5.
        if (syncY) goal.y = walker->position().y;
        if (engine::distance(goal, walker->position()) < checkRange) break;
        co_await engine::fixedStep();
    }
    if (MovePoint* input = hub()) input->followObjStop(false);
    co_await engine::seconds(settleTime);

    // Snap onto the target, input held meanwhile.
    engine::Transform* walker = playerTran.get();
    // Walker and target are fetched again because either may have gone during the wait.
    const engine::Transform* target = targetTran.get();
    if (!isNotPosSet && walker && target) {
        engine::Vector3 snap = target->position();
        // The walker keeps its own height: a target at (3, 5, 0) and a walker at y = 0.2 give (3,
        // 0.2, 0).
        snap.y = walker->position().y;
        engine::Tween snapTween = engine::TweenSystem::current().move(*walker, snap, snapTime).setEase(engine::Ease::Linear);
        MovePoint* input = hub();
        // Read before the lock below, so that a lock already in place, such as the one from
        // isMovingStartLockOn, survives the snap.
        const bool wasLocked = input && input->getMoveLockCheck();
        if (input) input->inputLockOn();
        co_await engine::seconds(settleTime);
        // The tween lasts 0.02 s and the wait 0.05 s. Pausing it and setting the position gives
        // the exact end point whatever the tween reached.
        if (snapTween.valid()) snapTween.pause();
        if (engine::Transform* still = playerTran.get()) still->setPosition(snap);
        if (MovePoint* again = hub(); again && !wasLocked) again->inputLockOff();
    }

    // Hand-over: the gimmick first, then the successors.
    if (isMovingEndLockOff)
        if (MovePoint* input = hub()) input->inputLockOff();
    if (EventObject* gimmick = eventObj.get()) gimmick->eventTriggerSettingON();
    actionBase();
    watchEnded();
}

// Shared end of a finished and an abandoned watch. It runs inside the routine, so it clears the id
// instead of stopping it.
void ActionMoving::watchEnded() {
    isChecking = false;
    arriveRoutine = 0;
    if (MovePoint* input = hub()) input->moveCheck.remove(*this, &ActionMoving::checkStop);
    slowDownOff();
}

// Stops the routine outright, so neither the gimmick nor the successors run after a cancel. The
// body's own walk is not touched here.
void ActionMoving::checkStop() {
    if (MovePoint* input = hub()) input->moveCheck.remove(*this, &ActionMoving::checkStop);
    isChecking = false;
    if (arriveRoutine) {
        stopRoutine(arriveRoutine);
        arriveRoutine = 0;
    }
    if (speedDelay && speedDelay->reductionSpeed > 0) slowDownOff();
}

void ActionMoving::reset() {
    isChecking = false;
    ActionEvent::reset();
}

void ActionMoving::slowDownOff() {
    if (!speedDelay) return;
    if (PlayerCtrl* player = walkerCtrl()) player->reductionSpeedRemove(*speedDelay, 0);
}

PlayerCtrl* ActionMoving::walkerCtrl() const {
    // Uses the walker recorded by action(), not the hub's current body, so the slow-down is added
    // to and removed from the same one. Null when that body is gone or has no PlayerCtrl.
    const engine::Transform* walker = playerTran.get();
    return walker ? walker->gameObject().getComponent<PlayerCtrl>() : nullptr;
}

// ---------------------------------------------------------------- ActionAIMoving

void ActionAIMoving::setTarget(engine::Transform* changeTran, bool arrive, bool synkY) {
    targetPoint = changeTran;
    arriveCheck = arrive;
    isSynkY = synkY;
}

void ActionAIMoving::setMover(RideParent* ride) {
    if (ride) takeMoverOf(&ride->gameObject());
}

void ActionAIMoving::playerChange(engine::Transform* target) {
    if (target) takeMoverOf(&target->gameObject());
}

void ActionAIMoving::takeMoverOf(engine::GameObject* holder) {
    // A holder without a NavAgent leaves the previous mover in place.
    if (NavAgent* agent = holder->getComponent<NavAgent>()) mover = agent;
    else engine::log::info("전달해주신 타겟은 NavAgent가 없습니다 {}", holder->name());
}

void ActionAIMoving::action() {
    if (arriveRoutine) {
        stopRoutine(arriveRoutine);
        arriveRoutine = 0;
    }
    MovePoint* input = hub();
    // Both fallbacks are stored in the members, so later runs keep them. The player becomes the
    // target when none is set; the ridden body becomes the mover only in the Ride state.
    if (!targetPoint)
        if (GameManager* manager = GameManager::instens.get()) targetPoint = manager->getPlayerTran();
    if (!mover && input && input->getPointState() == PointState::Ride)
        if (engine::Transform* ridden = input->getPlayer()) mover = ridden->gameObject().getComponent<NavAgent>();
    NavAgent* agent = mover.get();
    if (!agent) {
        engine::log::info("이동체가 없습니다.");
        return;
    }
    const engine::Transform* target = targetPoint.get();
    if (!target) {
        engine::log::error("{}: ActionAIMoving has no targetPoint and finds no player; {} is not sent", name(),
                           agent->gameObject().name());
        return;
    }
    engine::GameObject& body = agent->gameObject();
    if (isSetTarget)
        if (ITargetChanger* chaser = body.getComponent<ITargetChanger>()) chaser->setTargetTran(targetPoint.get());

    // The first match decides, so a body with both components is driven as a ride. The hub
    // receives the target's Transform, the other two routes its position at this moment.
    if (RideParent* ride = body.getComponent<RideParent>()) {
        engine::log::info("라이드형 이동");
        ride->SetDestination(target->position());
    } else if (body.getComponent<I_PlayableSet>()) {
        if (input) input->setMovingPointEnforcement(targetPoint.get());
        else engine::log::error("{}: ActionAIMoving finds no MovePoint to steer {}", name(), body.name());
    } else {
        engine::log::info("강제형 이동");
        agent->SetDestination(target->position());
    }

    if (!arriveCheck) {
        actionBase();
        return;
    }
    // With isDontMoveChecker the player's own moves do not cancel the watch.
    if (!isDontMoveChecker && input) input->moveCheck.add(*this, &ActionAIMoving::checkStop);
    isChecking = true;
    // The position is passed by value and lives in the coroutine, so a target that moves or
    // disappears later does not change the goal.
    const engine::RoutineId started = startRoutine(arrival(target->position()));
    if (isRoutineRunning(started)) arriveRoutine = started;
}

engine::Routine ActionAIMoving::arrival(engine::Vector3 goal) {
    for (;;) {
        if (!isChecking) co_return;
        const NavAgent* agent = mover.get();
        if (!agent) {
            engine::log::info("{}: the agent ActionAIMoving watched is gone; its arrival check ends", name());
            isChecking = false;
            co_return;
        }
        const engine::Vector3 at = agent->transform().position();
        if (isSynkY) goal.y = at.y;
        if (engine::distance(goal, at) < checkRange) {
            // Flag and id are cleared before the successors, so one that calls action() again
            // starts a fresh watch and does not stop this routine. The gimmick comes after them,
            // the reverse of ActionMoving.
            isChecking = false;
            arriveRoutine = 0;
            actionBase();
            if (EventObject* gimmick = eventObj.get()) gimmick->eventTriggerSettingON();
            co_return;
        }
        co_await vantleTooth::WaitFrame();
    }
}

void ActionAIMoving::checkStop() {
    if (isDontMoveChecker) return;
    if (MovePoint* input = hub()) input->moveCheck.remove(*this, &ActionAIMoving::checkStop);
    // The routine is not stopped here; it sees the flag at its next pass and leaves. The agent
    // keeps walking.
    isChecking = false;
}

void ActionAIMoving::actionStop() {
    // Cleared here as well because checkStop returns early under isDontMoveChecker, and an
    // explicit stop must still end the watch.
    isChecking = false;
    checkStop();
}

void ActionAIMoving::reset() {
    isChecking = false;
    ActionEvent::reset();
}

// ---------------------------------------------------------------- ActionChangeMovingTarget

void ActionChangeMovingTarget::action() {
    // Takes effect at different times: a running ActionMoving watch follows the new targetTran at
    // its next step, while ActionAIMoving keeps its goal until its next action(). An empty
    // changeTarget is written too, which makes ActionAIMoving fall back to the player.
    if (ActionMoving* m = mover.get()) {
        m->targetTran = changeTarget;
        m->arriveCheck = isArrive;
        m->isEnforcemen = isEnforcemen;
    }
    if (ActionAIMoving* ai = moverAI.get()) {
        ai->targetPoint = changeTarget;
        ai->arriveCheck = isArrive;
        // One switch serves both movers: enforcement for ActionMoving, height matching for
        // ActionAIMoving.
        ai->isSynkY = isEnforcemen;
    }
    actionBase();
}

// ---------------------------------------------------------------- descriptions

void ActionMoving::describe(engine::Describer<ActionMoving>& d) {
    // Settings are listed as field, and what a run fills in (routine id, flag, walker) as state.
    d.base<ActionEvent>();
    d.field("outlineParent", &ActionMoving::outlineParent);
    d.field("targetTran", &ActionMoving::targetTran);
    d.field("arriveCheck", &ActionMoving::arriveCheck);
    d.field("checkRange", &ActionMoving::checkRange);
    d.field("isEnforcemen", &ActionMoving::isEnforcemen);
    d.field("isMovingStartLockOn", &ActionMoving::isMovingStartLockOn);
    d.field("isMovingEndLockOff", &ActionMoving::isMovingEndLockOff);
    d.field("syncY", &ActionMoving::syncY);
    d.field("isNotPosSet", &ActionMoving::isNotPosSet);
    d.field("speedDelay", &ActionMoving::speedDelay);
    d.state("arriveRoutine", &ActionMoving::arriveRoutine);
    d.state("isChecking", &ActionMoving::isChecking);
    d.state("playerTran", &ActionMoving::playerTran);
    d.field("eventObj", &ActionMoving::eventObj);
}
QMR_REGISTER(ActionMoving);

void ActionAIMoving::describe(engine::Describer<ActionAIMoving>& d) {
    d.base<ActionEvent>();
    d.field("targetPoint", &ActionAIMoving::targetPoint);
    d.field("mover", &ActionAIMoving::mover);
    d.field("moverTran", &ActionAIMoving::moverTran);
    d.field("arriveCheck", &ActionAIMoving::arriveCheck);
    d.field("checkRange", &ActionAIMoving::checkRange);
    d.field("isSynkY", &ActionAIMoving::isSynkY);
    d.field("isDontMoveChecker", &ActionAIMoving::isDontMoveChecker);
    d.field("isSetTarget", &ActionAIMoving::isSetTarget);
    d.state("isChecking", &ActionAIMoving::isChecking);
    d.field("eventObj", &ActionAIMoving::eventObj);
    d.state("arriveRoutine", &ActionAIMoving::arriveRoutine);
}
QMR_REGISTER(ActionAIMoving);

void ActionChangeMovingTarget::describe(engine::Describer<ActionChangeMovingTarget>& d) {
    d.base<ActionEvent>();
    d.field("mover", &ActionChangeMovingTarget::mover);
    d.field("moverAI", &ActionChangeMovingTarget::moverAI);
    d.field("changeTarget", &ActionChangeMovingTarget::changeTarget);
    d.field("isArrive", &ActionChangeMovingTarget::isArrive);
    d.field("isEnforcemen", &ActionChangeMovingTarget::isEnforcemen);
}
QMR_REGISTER(ActionChangeMovingTarget);

} // namespace qmr
