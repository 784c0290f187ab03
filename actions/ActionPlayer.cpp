/*
 * Holds the action nodes that work on the player: sliding, turning, gripping, ceiling movement,
 * focus, animation, timelines, and the locks and resets of the input hub. An action() typically
 * finds its body, either from a field or from GameManager::stagePlayer(), calls PlayerCtrl or
 * MovePoint on it, and finishes through actionBase, useChange or latchUse. Several nodes have two
 * sides, picked by isUseCheck: one side switches a state on, the other switches it off. A missing
 * player or hub is usually logged and its step skipped, while the node still finishes so the chain
 * is not held up. Turns and waits run in routines, so their bodies and the hub can go away between
 * steps.
 */
#include "actions/ActionPlayer.h"

#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "anim/TimelinePlayer.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "frame/GameManager.h"
#include "frame/vantleTooth.h"
#include "gimmicks/EventObject.h"
#include "gimmicks/EventTriggerCatch.h"
#include "gimmicks/GetPlayerTran.h"
#include "log/Log.h"
#include "physics/Rigidbody.h"
#include "player/FollowCam.h"
#include "player/PlayerChangeBtn.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

#include <cmath>

namespace qmr {
namespace {

// Null both when the stage has no player and when its body carries no PlayerCtrl, so callers can't
// tell the two apart.
PlayerCtrl* currentPlayerCtrl() {
    engine::Transform* p = GameManager::stagePlayer();
    return p ? p->gameObject().getComponent<PlayerCtrl>() : nullptr;
}

PlayerCtrl* ctrlOf(engine::Transform* t) { return t ? t->gameObject().getComponent<PlayerCtrl>() : nullptr; }

/// The input hub, or null with a line naming the node and the step that is skipped.
MovePoint* hub(const ActionEvent& node, const char* step) {
    // Looked up at each call rather than kept, so a node never holds on to a hub that has gone.
    MovePoint* h = MovePoint::instens.get();
    if (!h) engine::log::error("{}: there is no MovePoint; {} is skipped", node.name(), step);
    return h;
}

/// The node's player field, filled with the current player when unset (or always, with `refill`).
PlayerCtrl* resolve(engine::Ref<PlayerCtrl>& field, bool refill) {
    // Without refill the first player found stays in the field, so later runs keep using it even
    // after the stage player has changed. With refill a player set in the scene is overwritten
    // too, and the field becomes null when there is no current player.
    if (!field || refill) field = currentPlayerCtrl();
    return field.get();
}

// Logs the missing player but leaves the decision to the caller, which must still test for null
// before using the result.
PlayerCtrl* requirePlayer(const ActionEvent& node, engine::Ref<PlayerCtrl>& field, bool refill) {
    PlayerCtrl* p = resolve(field, refill);
    if (!p) engine::log::error("{}: the player action finds no player; its work is skipped", node.name());
    return p;
}

// Heading in degrees around the vertical axis, measured from +z towards +x; height is ignored. A
// target straight along +z gives 0, one straight along +x gives atan2(1, 0) = 1.5708 rad, times
// 57.29578 = 90, and one along -x gives -90. Two points at the same x and z give 0.
float yawToward(engine::Vector3 from, engine::Vector3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 57.29578f;
}

float frameTime() { return engine::Engine::current().time().deltaTime(); }

} // namespace

// ---- ActionDiving ----

void ActionDiving::awake() {
    // The node falls back on the EventObject of its own object when none is set. The starting
    // value of isDive is saved here, before any run, because reset() puts it back.
    ActionEvent::awake();
    if (!eventObject) eventObject = getComponent<EventObject>();
    rememberIsDive = isDive;
}

// With isDive the gimmick's player starts to slide; without it the slide of the player that passed
// the gate is ended. The two sides find their player in different ways: the first asks
// eventObject, the second asks the EventTriggerGate on this object. Either way the node chains,
// even when no player was found.
void ActionDiving::action() {
    if (isDive) {
        if (MovePoint* h = hub(*this, "the input lock")) h->inputLockOn();
        EventObject* gimmick = eventObject.get();
        if (!gimmick) {
            engine::log::error("{}: ActionDiving has no EventObject of its own; nobody slides", name());
        } else {
            if (PlayerCtrl* p = gimmick->getPlayerCtrl(gimmick)) p->divingOn();
            else engine::log::error("{}: the gimmick {} has no player; nobody slides", name(), gimmick->name());
            if (engine::Rigidbody* body = gimmick->getComponent<engine::Rigidbody>()) {
                // The gimmick's own body is handed to the physics as well: it stops being
                // kinematic and loses its constraints, so it can move and turn freely. This
                // happens even when no player was found.
                body->isKinematic = false;
                body->constraints = engine::constraintsNone;
            }
        }
    } else {
        engine::log::info("임시적으로 작성한 부분입니다 추후 수정할 수 있습니다.");
        // The gate on this object remembers the player that slid through it.
        EventTriggerGate* gate = getComponent<EventTriggerGate>();
        // Three outcomes: a gate with a player ends the slide, a missing gate and a gate that
        // nobody passed each get their own log line, so the scene fault can be told from the
        // timing fault.
        PlayerCtrl* slid = gate ? gate->getPlayerCtrl(&transform()) : nullptr;
        if (slid) slid->divingOff();
        else if (!gate) engine::log::error("{}: ActionDiving has no trigger gate to report the sliding player; the slide is not ended", name());
        else engine::log::error("{}: the trigger gate has no player that passed; the slide is not ended", name());
    }
    actionBase();
}

void ActionDiving::reset() {
    isDive = rememberIsDive;
    ActionEvent::reset();
}

void ActionDiving::describe(engine::Describer<ActionDiving>& d) {
    d.base<ActionEvent>();
    d.field("eventObject", &ActionDiving::eventObject);
    d.field("isDive", &ActionDiving::isDive);
    d.state("rememberIsDive", &ActionDiving::rememberIsDive);
}
QMR_REGISTER(ActionDiving);

// ---- ActionLookAtThat ----

void ActionLookAtThat::awake() {
    ActionEvent::awake();
    // The same value drives the tween and the wait in turn(), so a negative time from the scene is
    // raised to 0 before either reads it.
    if (turnTime < 0) turnTime = 0;
}

void ActionLookAtThat::action() {
    engine::log::info("LookAtThat액션 발동");
    startRoutine(turn());
}

// Turns the player to the target's heading over turnTime, then chains. When playerTran is unset it
// takes the stage player, locks input and stops the walk first, so the walk does not work against
// the tween. A missing player or target is logged, and the unlock and the chain still follow.
engine::Routine ActionLookAtThat::turn() {
    // Remembers whether this run took the lock, so that a run which found playerTran already
    // filled does not release a lock somebody else holds.
    bool locked = false;
    if (!playerTran) {
        playerTran = GameManager::stagePlayer();
        if (MovePoint* h = hub(*this, "the input lock")) {
            h->inputLockOn();
            h->followObjStop(true);
        }
        locked = true;
    }
    engine::Transform* player = playerTran.get();
    engine::Transform* look = target.get();
    if (!player || !look) {
        engine::log::error("{}: ActionLookAtThat has no {}; nobody turns", name(), player ? "target" : "player");
    } else {
        const float yaw = yawToward(player->position(), look->position());
        // Only the yaw is aimed at; pitch and roll go to 0. The heading is worked out once, so a
        // target that moves during the turn is not followed.
        engine::TweenSystem::current().rotate(*player, {0, yaw, 0}, turnTime).setEase(ease);
        // The tween runs on its own, so the routine waits the same time; without this wait the
        // unlock and the chain would come while the player is still turning.
        co_await engine::seconds(turnTime);
    }
    // lookMovePointLock leaves the input locked after the turn, for a later action to release.
    if (locked && !lookMovePointLock)
        if (MovePoint* h = hub(*this, "the input unlock")) h->inputLockOff();
    actionBase();
}

void ActionLookAtThat::describe(engine::Describer<ActionLookAtThat>& d) {
    d.base<ActionEvent>();
    d.field("lookMovePointLock", &ActionLookAtThat::lookMovePointLock);
    d.field("target", &ActionLookAtThat::target);
    d.field("turnTime", &ActionLookAtThat::turnTime);
    d.field("playerTran", &ActionLookAtThat::playerTran);
    d.field("ease", &ActionLookAtThat::ease);
}
QMR_REGISTER(ActionLookAtThat);

// ---- ActionMoveLock ----

void ActionMoveLock::action() {
    // First side: lock the input, and with isMoveStop also stop the walk. Second side: with
    // onlyLook just release the lock, otherwise reset the player as a whole. Without a hub this
    // part is skipped, but the close button and useChange still follow.
    if (MovePoint* h = hub(*this, "the lock")) {
        if (!isUseCheck) {
            h->inputLockOn();
            if (isMoveStop) h->followObjStop(true);
        } else if (onlyLook) {
            h->inputLockOff();
        } else {
            // The arguments are in the order ActionPlayerMoveReset uses: moveLockOff true,
            // rotateLockOff false, outLineOffTime 0, isResetIK true. A rotation lock is therefore
            // not asked to be released here.
            h->resetPlayer(true, false, 0, true);
        }
    }
    if (isCloseBtnOff)
        if (GameManager* manager = GameManager::instens.get()) manager->gimmickCloseOff();
    useChange();
}

void ActionMoveLock::reset() {
    // Returns to the remembered side rather than to plain false, so a node set up to begin with
    // its unlock side begins with it again.
    isUseCheck = rememberUseCheck;
    ActionEvent::reset();
}

void ActionMoveLock::describe(engine::Describer<ActionMoveLock>& d) {
    d.base<ActionEvent>();
    d.field("isMoveStop", &ActionMoveLock::isMoveStop);
    d.field("onlyLook", &ActionMoveLock::onlyLook);
    d.field("isCloseBtnOff", &ActionMoveLock::isCloseBtnOff);
}
QMR_REGISTER(ActionMoveLock);

// ---- ActionPlayerCeiling ----

void ActionPlayerCeiling::action() {
    PlayerCtrl* p = requirePlayer(*this, playerCtrl, false);
    // A positive delayTime leaves both the on and the off to the player in one call. The node then
    // doesn't look at isUseCheck or latch its use, and it chains at once without waiting for
    // delayTime to pass.
    if (delayTime > 0) {
        if (p) p->ceilingOnOff(delayTime);
        actionBase();
        return;
    }
    if (p) {
        if (isUseCheck) p->ceilingOff();
        else p->ceilingOn();
    }
    latchUse();
}

void ActionPlayerCeiling::reset() { ActionEvent::reset(); }

void ActionPlayerCeiling::describe(engine::Describer<ActionPlayerCeiling>& d) {
    d.base<ActionEvent>();
    d.field("delayTime", &ActionPlayerCeiling::delayTime);
    d.field("playerCtrl", &ActionPlayerCeiling::playerCtrl);
}
QMR_REGISTER(ActionPlayerCeiling);

// ---- ActionPlayerChange ----

void ActionPlayerChange::action() {
    PlayerCtrl* next = nextPlayer.get();
    // Changing to the player already on stage would run the reset options for nothing, so that
    // case, like an unset nextPlayer, goes straight to the chain.
    if (next && &next->transform() != GameManager::stagePlayer()) {
        if (GameManager* manager = GameManager::instens.get())
            manager->changePlayer(next, isAgoPlayerUnActive, isResetMovePoint, isResetCamFollow);
        else engine::log::error("{}: there is no GameManager; the player is not changed", name());
    }
    actionBase();
}

void ActionPlayerChange::describe(engine::Describer<ActionPlayerChange>& d) {
    d.base<ActionEvent>();
    d.field("nextPlayer", &ActionPlayerChange::nextPlayer);
    d.field("isAgoPlayerUnActive", &ActionPlayerChange::isAgoPlayerUnActive);
    d.field("isResetMovePoint", &ActionPlayerChange::isResetMovePoint);
    d.field("isResetCamFollow", &ActionPlayerChange::isResetCamFollow);
}
QMR_REGISTER(ActionPlayerChange);

// ---- ActionPlayerChangeFootSound ----

void ActionPlayerChangeFootSound::action() {
    // isAutoChange takes the current player at each run; without it the player set in the scene,
    // or the first one found, keeps getting the ground type.
    if (PlayerCtrl* p = requirePlayer(*this, playerCtrl, isAutoChange)) p->changeGroundType(groundType);
    actionBase();
}

void ActionPlayerChangeFootSound::describe(engine::Describer<ActionPlayerChangeFootSound>& d) {
    d.base<ActionEvent>();
    d.field("groundType", &ActionPlayerChangeFootSound::groundType);
    d.field("playerCtrl", &ActionPlayerChangeFootSound::playerCtrl);
    d.field("isAutoChange", &ActionPlayerChangeFootSound::isAutoChange);
}
QMR_REGISTER(ActionPlayerChangeFootSound);

// ---- ActionPlayerChangeSectionTag ----

void ActionPlayerChangeSectionTag::awake() {
    ActionEvent::awake();
    // Must be decided before the first run: action() fills player, so testing the field later
    // would make a node with no player of its own look as if it had a fixed one.
    isPlayerChange = !player;
}

void ActionPlayerChangeSectionTag::action() {
    // A player named in the scene is left alone; otherwise the current one is fetched at each run.
    // It may be null, and is passed to sectionSet as it is.
    if (isPlayerChange) player = currentPlayerCtrl();
    if (PlayerChangeBtn* btn = changer.get()) btn->sectionSet(player.get(), sectionTag);
    else engine::log::error("{}: ActionPlayerChangeSectionTag has no changer; the section \"{}\" is not shown", name(),
                            sectionTag);
    actionBase();
}

void ActionPlayerChangeSectionTag::describe(engine::Describer<ActionPlayerChangeSectionTag>& d) {
    d.base<ActionEvent>();
    d.field("changer", &ActionPlayerChangeSectionTag::changer);
    d.field("player", &ActionPlayerChangeSectionTag::player);
    d.field("sectionTag", &ActionPlayerChangeSectionTag::sectionTag);
    d.state("isPlayerChange", &ActionPlayerChangeSectionTag::isPlayerChange);
}
QMR_REGISTER(ActionPlayerChangeSectionTag);

// ---- ActionPlayerGrip ----

void ActionPlayerGrip::awake() {
    ActionEvent::awake();
    if (!thisEventObject) thisEventObject = getComponent<GetPlayerTran>();
}

void ActionPlayerGrip::action() {
    GetPlayerTran* asked = thisEventObject.get();
    // The player comes from the gimmick, not from the stage, so the grip goes to the body the
    // gimmick reports. A reported body without a PlayerCtrl counts as no player.
    PlayerCtrl* p = asked ? ctrlOf(asked->getPlayerTrans(&transform())) : nullptr;
    if (!asked) engine::log::error("{}: ActionPlayerGrip finds nothing on its object that knows the player", name());
    else if (!p) engine::log::error("{}: ActionPlayerGrip's gimmick reports no player; the grip is not changed", name());
    if (p) {
        if (isUseCheck) p->gripOff();
        else p->gripOn();
    }
    // Runs even when no player was found, so a failed grip still uses up its turn.
    useChange();
}

void ActionPlayerGrip::reset() {
    // Always returns to the grip side, whatever side the node was on, unlike ActionMoveLock, which
    // goes back to a remembered one.
    isUseCheck = false;
    reCall = false;
    ActionEvent::reset();
}

void ActionPlayerGrip::describe(engine::Describer<ActionPlayerGrip>& d) {
    d.base<ActionEvent>();
    d.state("thisEventObject", &ActionPlayerGrip::thisEventObject);
}
QMR_REGISTER(ActionPlayerGrip);

// ---- ActionPlayerIK ----

void ActionPlayerIK::action() { run(nullptr, false); }

// The separate retarget flag lets a null target be told from a plain action(): here null clears
// the focus of the entries, while action() leaves them as they were.
void ActionPlayerIK::actionTarget(engine::Transform* target) { run(target, true); }

// Sends the focus list to the player, or the same list with Range 0 to switch it off, then chains
// at once or after a wait. The wait is the time setFocus returns unless waitTime is positive: with
// 0.8 returned, waitTime 0 waits 0.8 and waitTime 2 waits 2.
void ActionPlayerIK::run(engine::Transform* target, bool retarget) {
    // A player is held only when isNotChangePlayer is set and playerTran is filled; an empty field
    // is filled in any case. When the stage has no player, the old body is kept rather than
    // cleared.
    if (!(isNotChangePlayer && playerTran))
        if (engine::Transform* now = GameManager::stagePlayer(); now && now != playerTran.get()) playerTran = now;
    PlayerCtrl* p = ctrlOf(playerTran.get());
    if (!p) {
        engine::log::error("{}: ActionPlayerIK has no player with a PlayerCtrl; no focus changes", name());
        maxTime = -1;
    } else if (isUseCheck) {
        // Works on a copy, because zeroing Range in the node's own list would lose the ranges
        // needed the next time the focus is switched on.
        std::vector<FocusIK> off = focus;
        for (FocusIK& f : off) f.Range = 0;
        maxTime = p->setFocus(off);
    } else {
        if (retarget)
            for (FocusIK& f : focus) f.focus = target;
        maxTime = p->setFocus(focus);
    }
    if (waitTime > 0) maxTime = waitTime;
    if (isWait) startRoutine(waitAction(maxTime));
    else actionBase();
}

void ActionPlayerIK::describe(engine::Describer<ActionPlayerIK>& d) {
    d.base<ActionEvent>();
    d.field("isNotChangePlayer", &ActionPlayerIK::isNotChangePlayer);
    d.field("playerTran", &ActionPlayerIK::playerTran);
    d.field("focus", &ActionPlayerIK::focus);
    d.field("isWait", &ActionPlayerIK::isWait);
    d.field("waitTime", &ActionPlayerIK::waitTime);
    d.state("maxTime", &ActionPlayerIK::maxTime);
}
QMR_REGISTER(ActionPlayerIK);

// ---- ActionPlayerLookAt ----

void ActionPlayerLookAt::action() {
    if (!isPlayerHold) {
        engine::Transform* now = GameManager::stagePlayer();
        // Only a body with a PlayerCtrl is swapped for the current player. A body without one was
        // set on purpose as the one to turn, so it stays; isPlayerHold keeps even an old player.
        if (!playerTran || (ctrlOf(playerTran.get()) && playerTran.get() != now)) playerTran = now;
    }
    // With no target the body turns to the stage player, which lets a character be made to face
    // whoever is being played.
    if (!targetTran) targetTran = GameManager::stagePlayer();
    if (!playerTran || !targetTran) {
        engine::log::error("{}: ActionPlayerLookAt has no {}; nobody turns", name(), playerTran ? "target" : "player");
        actionBase();
        return;
    }
    if (playerTran == targetTran) {
        engine::log::info("타겟과 플레이어가 같음");
        return;
    }
    // A turn still running is stopped first; otherwise two routines would write the same rotation
    // and each could chain.
    if (turnRoutine) stopRoutine(turnRoutine);
    turnRoutine = 0;
    const engine::RoutineId started = startRoutine(turn());
    // The first step runs inside startRoutine, so a turn with nothing to do may already have ended
    // and set turnRoutine to 0. Storing the id without this test would leave the id of a finished
    // routine behind.
    if (isRoutineRunning(started)) turnRoutine = started;
    if (!nextActionWait) actionBase();
}

engine::Vector3 ActionPlayerLookAt::lookPoint() const {
    engine::Vector3 p = targetTran ? targetTran->position() : engine::Vector3::zero();
    // The point is put at the body's own height, so the turn is a pure yaw and the body doesn't
    // tilt towards a higher or lower target.
    if (playerTran) p.y = playerTran->position().y;
    return p;
}

// Builds a tween from 0 to 1 that blends from the starting rotation to the direction of *end. The
// goal is shared with the caller, which may move it while the tween plays; the direction is worked
// out again at each write.
engine::Tween ActionPlayerLookAt::lookTween(std::shared_ptr<engine::Vector3> end) {
    engine::Transform& player = *playerTran;
    // The start is read at the first write, as the engine's own rotation tweens do.
    auto from = std::make_shared<std::optional<engine::Quaternion>>();
    engine::Tween t = engine::TweenSystem::current().tweenFloat(0, 1, tweenerSet.delayTime, [&player, from, end](float e) {
        if (!*from) *from = player.rotation();
        engine::Vector3 forward = *end - player.position();
        forward.y = 0;
        // With the goal straight above, below or on the body there is no direction to look in, so
        // the rotation is left as it is.
        if (forward.sqrMagnitude() <= 0) return;
        player.setRotation(engine::Quaternion::slerp(**from, engine::Quaternion::lookRotation(forward), e));
    });
    t.setLink(player).setEase(tweenerSet.ease);
    return t;
}

// Has two ways to turn: a tween of fixed length, or a turn at rotateSpeed per frame until the
// target is faced. Both end in finalFacing(), the release of the lock or of the moveCheck listing,
// and the chain when nextActionWait is set. A watch ended by checkStop also takes this ending;
// actionStop does not.
engine::Routine ActionPlayerLookAt::turn() {
    MovePoint* h = MovePoint::instens.get();
    // The player's input may cancel the turn only when the walk is not stopped by this node and
    // the turn is not enforced; only then is checkStop listed with the hub.
    const bool watched = !isMoveStop && !isEnforcemen;
    if (isRotateMoveLockOn && h) h->inputLockOn();
    if (isMoveStop) {
        if (h) h->followObjStop(true);
    } else if (watched && h) {
        h->moveCheck.add(*this, &ActionPlayerLookAt::checkStop);
    }
    if (isTween) {
        auto end = std::make_shared<engine::Vector3>(lookPoint());
        // The result tells whether there is still something to turn; when the body already faces
        // the point the tween and its wait are skipped.
        isChecking = vantleTooth::rotateTargetRotate(*end, playerTran.get(), 100);
        if (isChecking) {
            if (isRealPos) {
                tweener = lookTween(end);
                // Paused because the loop drives it by hand: the goal has to be refreshed before
                // each write, which a tween running by itself would not wait for.
                tweener.pause();
                float t = 0;
                while (t < tweenerSet.delayTime && isChecking) {
                    co_await engine::endOfFrame();
                    // Either body may have gone during the frame wait, and lookPoint() and the
                    // tween need them both.
                    if (!playerTran || !targetTran) break;
                    *end = lookPoint();
                    t += frameTime();
                    // Held to the tween's length, so the last step lands exactly on its end. With
                    // delayTime 0.5 and frames of 0.2, t runs 0.2, 0.4, 0.6 and the seeks go to
                    // 0.2, 0.4, 0.5.
                    if (tweener.valid()) tweener.seek(std::min(t, tweenerSet.delayTime));
                }
            } else {
                // The goal stays where the target stood at the start; a target that has moved
                // since is only caught up with by the look after the wait.
                lookTween(end);
                co_await engine::seconds(tweenerSet.delayTime);
            }
        }
        tweener = {};
        if (playerTran && targetTran) vantleTooth::lookAtTarget(playerTran.get(), targetTran.get());
    } else {
        isChecking = true;
        float time = 0;
        while (isChecking) {
            co_await engine::endOfFrame();
            // checkStop may have run during the wait. Without this test the turn below would write
            // isChecking again and the cancel would be lost.
            if (!isChecking) break;
            if (!playerTran || !targetTran) break;
            if (isSpeedChanger) {
                // Read before the frame's time is added, so the first step uses the speed at time
                // 0. The result overwrites rotateSpeed, which keeps the last value after the turn.
                rotateSpeed = rotateSpeedChanger.changeValue(time);
                time += frameTime();
                if (isDebug) engine::log::info("시간 {} 회전 속도{}", time, rotateSpeed);
            }
            isChecking = vantleTooth::rotateTargetRotate(targetTran.get(), playerTran.get(), rotateSpeed);
            if (isDebug) engine::log::info("플레이어 바라보기 지속  {}", isChecking);
        }
    }
    finalFacing();
    if (isRotateMoveLockOff) {
        // Fetched again rather than using h, since the hub may have gone while the routine waited.
        if (MovePoint* again = MovePoint::instens.get()) again->inputLockOff();
    } else if (!isEnforcemen) {
        if (MovePoint* again = MovePoint::instens.get()) again->moveCheck.remove(*this, &ActionPlayerLookAt::checkStop);
    }
    if (isDebug && targetTran) engine::log::info("전부 다 바라봤어요{}", targetTran->gameObject().name());
    // Cleared before the chain: if the chain starts this node again, action() must not find this
    // routine's id and stop the very routine it is being called from.
    turnRoutine = 0;
    if (nextActionWait) actionBase();
}

void ActionPlayerLookAt::finalFacing() {
    engine::Transform* player = playerTran.get();
    engine::Transform* target = targetTran.get();
    if (!player || !target) return;
    // Sets the exact heading and levels the body, since a turn by steps may end slightly off or be
    // cut short. Pitch and roll become 0.
    player->setEulerAngles({0, yawToward(player->position(), target->position()), 0});
}

// Called by the hub on the player's input. It only lowers the flag; the routine sees that at its
// next step and ends in the normal way, with the final facing and the chain.
void ActionPlayerLookAt::checkStop() {
    if (!isChecking) return;
    if (MovePoint* h = MovePoint::instens.get()) h->moveCheck.remove(*this, &ActionPlayerLookAt::checkStop);
    isChecking = false;
}

void ActionPlayerLookAt::actionStop() {
    isChecking = false;
    if (tweener.valid()) tweener.pause();
    tweener = {};
    // Stopped, not ended: no final facing and no chain.
    if (turnRoutine) {
        stopRoutine(turnRoutine);
        turnRoutine = 0;
        // The stopped routine no longer reaches its own ending, so its listing with the hub has to
        // be taken away here.
        if (MovePoint* h = MovePoint::instens.get()) h->moveCheck.remove(*this, &ActionPlayerLookAt::checkStop);
    }
}

void ActionPlayerLookAt::describe(engine::Describer<ActionPlayerLookAt>& d) {
    d.base<ActionEvent>();
    d.field("targetTran", &ActionPlayerLookAt::targetTran);
    d.field("playerTran", &ActionPlayerLookAt::playerTran);
    d.field("isPlayerHold", &ActionPlayerLookAt::isPlayerHold);
    d.field("isMoveStop", &ActionPlayerLookAt::isMoveStop);
    d.field("isRotateMoveLockOn", &ActionPlayerLookAt::isRotateMoveLockOn);
    d.field("isRotateMoveLockOff", &ActionPlayerLookAt::isRotateMoveLockOff);
    d.field("onlyY", &ActionPlayerLookAt::onlyY);
    d.field("isEnforcemen", &ActionPlayerLookAt::isEnforcemen);
    d.field("nextActionWait", &ActionPlayerLookAt::nextActionWait);
    d.field("rotateSpeed", &ActionPlayerLookAt::rotateSpeed);
    d.field("isSpeedChanger", &ActionPlayerLookAt::isSpeedChanger);
    d.field("rotateSpeedChanger", &ActionPlayerLookAt::rotateSpeedChanger);
    d.field("isTween", &ActionPlayerLookAt::isTween);
    d.field("isRealPos", &ActionPlayerLookAt::isRealPos);
    d.field("tweenerSet", &ActionPlayerLookAt::tweenerSet);
    d.field("isDebug", &ActionPlayerLookAt::isDebug);
    d.field("isChecking", &ActionPlayerLookAt::isChecking);
    d.state("tweener", &ActionPlayerLookAt::tweener);
    d.state("turnRoutine", &ActionPlayerLookAt::turnRoutine);
    d.method("checkStop", &ActionPlayerLookAt::checkStop);
}
QMR_REGISTER(ActionPlayerLookAt);

// ---- ActionPlayerMoveReset ----

void ActionPlayerMoveReset::action() {
    if (MovePoint* h = hub(*this, "the reset of the player")) {
        // The reset comes first and the input is released after it, with moveLockOffDelay, so the
        // player can't steer before the reset has been asked for.
        h->resetPlayer(moveLockOff, rotateLockOff, outLineOffTime, isResetIK);
        if (moveLockOff) h->inputLockOff(moveLockOffDelay);
    }
    actionBase();
}

void ActionPlayerMoveReset::describe(engine::Describer<ActionPlayerMoveReset>& d) {
    d.base<ActionEvent>();
    d.field("isResetIK", &ActionPlayerMoveReset::isResetIK);
    d.field("moveLockOff", &ActionPlayerMoveReset::moveLockOff);
    d.field("rotateLockOff", &ActionPlayerMoveReset::rotateLockOff);
    d.field("outLineOffTime", &ActionPlayerMoveReset::outLineOffTime);
    d.field("moveLockOffDelay", &ActionPlayerMoveReset::moveLockOffDelay);
}
QMR_REGISTER(ActionPlayerMoveReset);

// ---- ActionPlayerRotateLock ----

void ActionPlayerRotateLock::action() {
    // The player found first is kept for later runs, so the lock and its release reach the same
    // body even if the stage player changes in between.
    if (PlayerCtrl* p = requirePlayer(*this, playerCtrl, false)) {
        if (isUseCheck) p->rotationLockOff();
        else p->rotationLockOn();
    }
    useChange();
}

void ActionPlayerRotateLock::describe(engine::Describer<ActionPlayerRotateLock>& d) {
    d.base<ActionEvent>();
    d.field("playerCtrl", &ActionPlayerRotateLock::playerCtrl);
}
QMR_REGISTER(ActionPlayerRotateLock);

// ---- ActionPlayerSendAniParameter ----

void ActionPlayerSendAniParameter::action() {
    PlayerCtrl* p = resolve(playerCtrl, isResetPlayer);
    // Only an unset list ends the node here. A list that is set but empty goes on, and still stops
    // the walk and locks the input as asked.
    if (!aniParameter) {
        engine::log::info("비어있음 플레이어에게 애니메이션값을 전달할수 없어요");
        return;
    }
    if (!p) {
        engine::log::error("{}: ActionPlayerSendAniParameter finds no player; nothing is sent", name());
    } else {
        // The stop and the lock come before the parameters, so the animation starts on a body
        // whose path is already cleared.
        if (playerStop)
            if (NavAgent* a = p->agent.get()) a->ResetPath();
        if (moveLock)
            if (MovePoint* h = hub(*this, "the input lock")) h->inputLockOn();
        for (const AniParameter& parameter : *aniParameter) p->sendAnimationParameter(parameter);
    }
    actionBase();
}

void ActionPlayerSendAniParameter::describe(engine::Describer<ActionPlayerSendAniParameter>& d) {
    d.base<ActionEvent>();
    d.field("aniParameter", &ActionPlayerSendAniParameter::aniParameter);
    d.field("playerStop", &ActionPlayerSendAniParameter::playerStop);
    d.field("moveLock", &ActionPlayerSendAniParameter::moveLock);
    d.field("playerCtrl", &ActionPlayerSendAniParameter::playerCtrl);
    d.field("isResetPlayer", &ActionPlayerSendAniParameter::isResetPlayer);
}
QMR_REGISTER(ActionPlayerSendAniParameter);

// ---- ActionPlayerSettingAction ----

void ActionPlayerSettingAction::action() {
    PlayerCtrl* p = resolve(playerCtrl, false);
    if (actionList.empty()) {
        engine::log::info("비어있음 플레이어에게 애니메이션값을 전달할수 없어요");
        return;
    }
    if (!p) {
        engine::log::error("{}: ActionPlayerSettingAction finds no player; no action is set", name());
    } else if (isUseCheck) {
        // The off side removes just the entries of this list. Actions wiped earlier through
        // isChangeClear are not put back.
        for (const STargetAction& a : actionList) p->removeAction(a);
    } else {
        // Clearing has to come before the new entries are set, or it would remove them as well.
        if (isChangeClear) p->removeActionAll();
        for (const STargetAction& a : actionList) p->setAction(a);
    }
    actionBase();
}

void ActionPlayerSettingAction::describe(engine::Describer<ActionPlayerSettingAction>& d) {
    d.base<ActionEvent>();
    d.field("actionList", &ActionPlayerSettingAction::actionList);
    d.field("playerCtrl", &ActionPlayerSettingAction::playerCtrl);
    d.field("isChangeClear", &ActionPlayerSettingAction::isChangeClear);
}
QMR_REGISTER(ActionPlayerSettingAction);

// ---- ActionPlayerTimelineSet ----

void ActionPlayerTimelineSet::action() {
    // isPlayerChange takes the stage player at each run; otherwise the body set in the scene or
    // found first is kept. The controller and the animator are read from that body every time, so
    // they can't belong to an earlier player.
    if (!playerTran || isPlayerChange) playerTran = GameManager::stagePlayer();
    engine::Transform* player = playerTran.get();
    if (!player) {
        engine::log::error("{}: ActionPlayerTimelineSet finds no player; the timeline hand-over is skipped", name());
        actionBase();
        return;
    }
    playerCtrl = ctrlOf(player);
    playerAni = player->gameObject().getComponent<engine::Animator>();
    PlayerCtrl* p = playerCtrl.get();
    engine::Animator* animator = playerAni.get();
    if (!isUseCheck) {
        // The walk is stopped before the body is parented, so that it does not go on moving the
        // body while the timeline carries it.
        if (MovePoint* h = hub(*this, "the stop of the walk")) h->followObjStop(true);
        if (engine::Transform* parent = timeParentTran.get()) {
            player->setParent(parent);
            // Puts the body exactly on the parent's origin; without isZeroSet the position is left
            // to setParent.
            if (isZeroSet) player->setLocalPosition(engine::Vector3::zero());
        } else {
            engine::log::error("{}: ActionPlayerTimelineSet has no timeParentTran; the player stays where it is", name());
        }
        if (p) p->rotationLockOn();
        if (animator && aniCtrl) animator->setController(aniCtrl.get());
        else if (!aniCtrl) engine::log::error("{}: ActionPlayerTimelineSet has no aniCtrl; the controller stays", name());
    } else {
        // The timeline is switched off before the body leaves its parent and gets its controller
        // back, so it does not drive the body during the hand-back.
        if (engine::TimelinePlayer* t = timelinePlayer.get()) t->setEnabled(false);
        player->setParent(nullptr, true);
        if (p) {
            p->rotationLockOff();
            // A controller set on the node wins; without one the player returns to its own through
            // resetAniCtrl. A body without a PlayerCtrl keeps the controller it has.
            if (animator && aniCtrl) animator->setController(aniCtrl.get());
            else p->resetAniCtrl();
        }
        if (isInputLockOff)
            if (MovePoint* h = hub(*this, "the input unlock")) h->inputLockOff();
    }
    actionBase();
}

void ActionPlayerTimelineSet::describe(engine::Describer<ActionPlayerTimelineSet>& d) {
    d.base<ActionEvent>();
    d.field("isPlayerChange", &ActionPlayerTimelineSet::isPlayerChange);
    d.field("playerTran", &ActionPlayerTimelineSet::playerTran);
    d.field("playerCtrl", &ActionPlayerTimelineSet::playerCtrl);
    d.field("playerAni", &ActionPlayerTimelineSet::playerAni);
    d.field("aniCtrl", &ActionPlayerTimelineSet::aniCtrl);
    d.field("timeParentTran", &ActionPlayerTimelineSet::timeParentTran);
    d.field("timelinePlayer", &ActionPlayerTimelineSet::timelinePlayer);
    d.field("isZeroSet", &ActionPlayerTimelineSet::isZeroSet);
    d.field("isInputLockOff", &ActionPlayerTimelineSet::isInputLockOff);
}
QMR_REGISTER(ActionPlayerTimelineSet);

// ---- ActionSelectCancle ----

void ActionSelectCancle::action() {
    // The selection is cancelled on the gimmick of this very object, before the chain goes on;
    // isResetAction is passed along for the gimmick to act on.
    if (EventObject* gimmick = getComponent<EventObject>()) gimmick->selectCancle(isResetAction);
    else engine::log::error("{}: ActionSelectCancle has no EventObject of its own; nothing is cancelled", name());
    engine::log::info("액션 발동");
    actionBase();
}

void ActionSelectCancle::describe(engine::Describer<ActionSelectCancle>& d) {
    d.base<ActionEvent>();
    d.field("isResetAction", &ActionSelectCancle::isResetAction);
}
QMR_REGISTER(ActionSelectCancle);

} // namespace qmr
