/*
 * Moves and turns transforms over many frames, in nodes that hand on to their successors before
 * that work is finished. An action checks its references first and starts a routine that does one
 * step per frame; ActionTurn can also turn at once. The follow and look-at routines run until a
 * flag on the node is cleared, either by a call from outside or by the routine itself once an
 * object it needs is gone, while a turn ends by its own clock. The routines fetch their transforms
 * anew at each step, since these may be destroyed between frames.
 */
#include "actions/ActionFollowTurn.h"

#include "core/Engine.h"
#include "core/Scene.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace qmr {
namespace {

float frameStep() { return engine::Engine::current().time().deltaTime(); }

/// True in a frame that stopped time: open-ended follow and look-at work waits it out.
bool timeStands() { return frameStep() <= 0; }

/// `point` with each axis flagged in `keep` taken from `own`.
engine::Vector3 lockAxes(engine::Vector3 point, const XYZ& keep, engine::Vector3 own) {
    if (keep.x) point.x = own.x;
    if (keep.y) point.y = own.y;
    if (keep.z) point.z = own.z;
    return point;
}

} // namespace

// ---- ActionAutoFollow ----

void ActionAutoFollow::action() {
    if (!leaderTran || !followTran)
        engine::log::error("{}: ActionAutoFollow has no {}; nothing follows", name(), leaderTran ? "followTran" : "leaderTran");
    else
        startRoutine(followCor());
    // Reached with or without a follow, so a missing reference does not hold up the graph behind
    // this node.
    actionBase();
}

void ActionAutoFollow::stopFollow() { isFollow = false; }

engine::Routine ActionAutoFollow::followCor() {
    isFollow = true;
    // The wait stands first in the loop, so the continue below still gives up the frame instead of
    // spinning, and a stopFollow made in between is seen before the next move.
    for (;;) {
        co_await vantleTooth::WaitFrame();
        if (!isFollow) co_return;
        if (timeStands()) continue;
        engine::Transform* leader = leaderTran.get();
        engine::Transform* follower = followTran.get();
        if (!leader || !follower) {
            engine::log::error("{}: the {} of ActionAutoFollow is gone; the follow ends", name(),
                               leader ? "followTran" : "leaderTran");
            // Every other routine of this node ends quietly at its next step.
            isFollow = false;
            co_return;
        }
        const engine::Vector3 own = follower->position();
        // With the leader at (10, 5, 0), the follower at (0, 1, 0), y locked and followSpeed 0.1,
        // the aim is (10, 1, 0) and the follower steps to x = 1, then to 1.9: the steps shrink as
        // it closes in.
        nextPos = lockAxes(leader->position(), xyzLock, own);
        follower->setPosition(engine::lerp(own, nextPos, followSpeed));
    }
}

// ---- ActionTurn ----

void ActionTurn::action() {
    // Tells a target that was wired and has been destroyed from one left empty; only the empty one
    // falls back to the node's own transform.
    if (target.wasSet() && !target) {
        // Turning the node's own object instead would turn the wrong thing.
        engine::log::error("{}: the target of ActionTurn is gone; nothing turns", name());
        actionBase();
        return;
    }
    // The fallback is stored in target, so later runs find it set.
    if (!target) target = &transform();
    if (!isChanger) {
        engine::Vector3 euler = target->localEulerAngles();
        // From yaw 30 with an end of 90 this gives 120, or -60 with leftTurn.
        euler.y += leftTurn ? -turnOption.end : turnOption.end;
        target->setLocalEulerAngles(euler);
    } else {
        // The routine keeps its own copy of the reference, so changing target later does not
        // redirect a turn under way.
        startRoutine(rotateTarget(target));
    }
    actionBase();
}

// Each step sets the yaw from base plus the changer's value at the elapsed time instead of adding
// small steps, so rounding does not pile up. `turned` must be alive at the start, which action
// ensures.
engine::Routine ActionTurn::rotateTarget(engine::Ref<engine::Transform> turned) {
    const float sign = leftTurn ? -1.0f : 1.0f;
    const engine::Vector3 remembered = turned->localEulerAngles();
    float base = remembered.y;  // the start yaw plus every turn others made meanwhile
    float yaw = remembered.y;   // the yaw this routine set last
    // Takes in what others turned since the last step, so their turn adds to this one.
    auto takeInForeignTurn = [&](const engine::Transform& t) {
        // If this routine last set yaw 20 and now reads 35, the 15 degrees go into base, and every
        // later step and the final yaw land 15 further on. The difference is taken between angles,
        // so 370 read back as 10 counts as no turn.
        base += engine::mathf::deltaAngle(yaw, t.localEulerAngles().y);
    };
    float elapsed = 0;
    while (elapsed < turnOption.time) {
        engine::Transform* t = turned.get();
        if (!t) break;
        // Has to run before yaw is overwritten, because it compares the transform with the yaw set
        // in the previous step.
        takeInForeignTurn(*t);
        yaw = base + sign * turnOption.changeValue(elapsed);
        t->setLocalEulerAngles({remembered.x, yaw, remembered.z});
        // A frame with stopped time adds 0 here, so the turn holds its place and resumes later.
        elapsed += frameStep();
        co_await vantleTooth::WaitFrame();
    }
    engine::Transform* t = turned.get();
    if (!t) {
        engine::log::error("{}: the target of ActionTurn is gone; the turn ends", name());
        co_return;
    }
    takeInForeignTurn(*t);
    // The last sample falls short of the full time: with time 1 and steps of 0.4 the loop samples
    // 0, 0.4 and 0.8. This lands on the exact end, and is the whole turn when time is 0.
    yaw = base + sign * turnOption.end;
    t->setLocalEulerAngles({remembered.x, yaw, remembered.z});
    // The Korean text says that the rotation has ended.
    if (isDebug) engine::log::info("회전이 종료 되었습니다. {}", engine::toString(t->localEulerAngles()));
}

// ---- ActionChangeAutoLookAt ----

void ActionChangeAutoLookAt::action() {
    engine::Transform* player = GameManager::stagePlayer();
    // The player found here is stored in lookPoint, so later runs keep it.
    if (!isPlayerTarget && !lookPoint && player) lookPoint = player;
    if (!lookPoint) {
        engine::log::error("{}: ActionChangeAutoLookAt has no lookPoint; nothing turns", name());
        actionBase();
        return;
    }
    if (isPlayerTarget) {
        if (player) putPlayerOnPivot(*player);
        else engine::log::error("{}: ActionChangeAutoLookAt finds no player to turn; only its targets turn", name());
    }
    // Only the newest id is kept. Routines from earlier runs go on beside it and are ended through
    // isLooking.
    lookingRoutine = startRoutine(looking());
    actionBase();
}

void ActionChangeAutoLookAt::lookingEnd() {
    if (!isLooking) return;
    isLooking = false;
    stopRoutine(lookingRoutine);
    // The stopped routine no longer reaches its own playerToRoot, so the player is sent back here.
    if (isPlayerTarget) playerToRoot();
}

engine::Routine ActionChangeAutoLookAt::looking() {
    isLooking = true;
    for (;;) {
        co_await vantleTooth::WaitFrame();
        if (!isLooking) break;
        if (timeStands()) continue;
        const engine::Transform* point = lookPoint.get();
        if (!point) {
            engine::log::error("{}: the lookPoint of ActionChangeAutoLookAt is gone; the looking ends", name());
            // Lowering the shared flag also lets routines from earlier runs end, and makes a later
            // lookingEnd do nothing.
            isLooking = false;
            break;
        }
        dropGoneTargets();
        const engine::Vector3 aim = point->position();
        for (size_t i = 0; i < targets.size(); ++i) {
            engine::Transform* looker = targets[i].get();
            // With lookAxis.y set, a looker at height 1 aims at height 1 whatever the height of
            // the point, so it turns without tilting up or down.
            if (looker) looker->lookAt(lockAxes(aim, lookAxis, looker->position()));
        }
    }
    if (isPlayerTarget) playerToRoot();
}

void ActionChangeAutoLookAt::putPlayerOnPivot(engine::Transform& player) {
    playerTran = player;
    engine::Transform* pivot = playerPivot.get();
    if (!pivot) {
        // Reached on the first run, and again if the earlier pivot has been destroyed.
        pivot = &player.gameObject().scene().createObject("PlayerLookAtPivot").transform();
        playerPivot = pivot;
    }
    // Moving the pivot while the player hangs under it would carry the player along.
    if (player.parent() != pivot) {
        pivot->setPosition(player.position());
        pivot->setRotation(player.rotation());
        // The pivot takes the player's pose first, so the player starts with no offset from it and
        // turns on the spot when the pivot turns.
        player.setParent(pivot, true);
    }
    // The pivot is turned like any other target and carries the player with it. The search keeps
    // repeated runs from listing it twice.
    if (std::find(targets.begin(), targets.end(), pivot) == targets.end()) targets.push_back(pivot);
}

void ActionChangeAutoLookAt::playerToRoot() {
    if (engine::Transform* player = playerTran.get(); player && player->parent()) player->setParent(nullptr, true);
}

void ActionChangeAutoLookAt::dropGoneTargets() {
    const size_t before = targets.size();
    std::erase_if(targets, [](const engine::Ref<engine::Transform>& t) { return !t; });
    if (targets.size() != before)
        engine::log::error("{}: ActionChangeAutoLookAt drops {} target(s) that are gone", name(), before - targets.size());
}

// ---- descriptions ----

void ActionAutoFollow::describe(engine::Describer<ActionAutoFollow>& d) {
    d.base<ActionEvent>();
    d.field("leaderTran", &ActionAutoFollow::leaderTran);
    d.state("nextPos", &ActionAutoFollow::nextPos);
    d.field("followTran", &ActionAutoFollow::followTran);
    d.field("followSpeed", &ActionAutoFollow::followSpeed);
    d.field("xyzLock", &ActionAutoFollow::xyzLock);
    d.state("isFollow", &ActionAutoFollow::isFollow);
    // Scene data calls this by name, so the registered string has to stay in step with what scenes
    // use.
    d.method("stopFollow", &ActionAutoFollow::stopFollow);
}
QMR_REGISTER(ActionAutoFollow);

void ActionTurn::describe(engine::Describer<ActionTurn>& d) {
    d.base<ActionEvent>();
    d.field("isChanger", &ActionTurn::isChanger);
    d.field("target", &ActionTurn::target);
    d.field("turnOption", &ActionTurn::turnOption);
    d.field("leftTurn", &ActionTurn::leftTurn);
    d.field("isDebug", &ActionTurn::isDebug);
}
QMR_REGISTER(ActionTurn);

void ActionChangeAutoLookAt::describe(engine::Describer<ActionChangeAutoLookAt>& d) {
    d.base<ActionEvent>();
    d.field("lookPoint", &ActionChangeAutoLookAt::lookPoint);
    d.field("lookAxis", &ActionChangeAutoLookAt::lookAxis);
    d.field("targets", &ActionChangeAutoLookAt::targets);
    d.field("isPlayerTarget", &ActionChangeAutoLookAt::isPlayerTarget);
    d.state("isLooking", &ActionChangeAutoLookAt::isLooking);
    d.state("lookingRoutine", &ActionChangeAutoLookAt::lookingRoutine);
    d.state("playerTran", &ActionChangeAutoLookAt::playerTran);
    d.state("playerPivot", &ActionChangeAutoLookAt::playerPivot);
    d.method("lookingEnd", &ActionChangeAutoLookAt::lookingEnd);
}
QMR_REGISTER(ActionChangeAutoLookAt);

} // namespace qmr
