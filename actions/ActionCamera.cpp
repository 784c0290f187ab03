/*
 * Chain steps that look up the scene's one camera rig, hand it a request and go on. The shake and
 * the turn pass control on at once, while the rig is still busy; the follow step can hold the
 * chain back in a routine until the rig arrives. A turn also takes the player's input lock, which
 * stays on after action() returns if the rig accepted the turn. A missing rig is logged and does
 * not break the chain.
 */
#include "actions/ActionCamera.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "gimmicks/GimmickInterfaces.h"
#include "log/Log.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "reflect/Describer.h"

#include <limits>

namespace qmr {

namespace {

/// The scene's rig, or null with a line naming the node that wanted it.
FollowCam* rigFor(const ActionEvent& node) {
    FollowCam* rig = FollowCam::instens.get();
    if (!rig) engine::log::info("{}: there is no camera rig (FollowCam) in the scene; the camera step is skipped", node.name());
    return rig;
}

} // namespace

// ---- ActionCamImpact ----

void ActionCamImpact::action() {
    int count = impactCountMax;
    // A minimum below 1 means a fixed count of impactCountMax. Otherwise the count is random with
    // both ends included, and as the range excludes its upper bound, 1 is added: 2 and 5 become
    // range(2, 6), giving 2 to 5. The limit test keeps that addition from overflowing.
    if (impactCountMin >= 1 && impactCountMax < std::numeric_limits<int32_t>::max())
        count = engine::Engine::current().random().range(impactCountMin, impactCountMax + 1);
    if (FollowCam* rig = rigFor(*this)) rig->camImpact(count, impactTime, impactSize);
    actionBase();
}

void ActionCamImpact::describe(engine::Describer<ActionCamImpact>& d) {
    d.base<ActionEvent>();
    d.field("impactCountMax", &ActionCamImpact::impactCountMax);
    d.field("impactCountMin", &ActionCamImpact::impactCountMin);
    d.field("impactTime", &ActionCamImpact::impactTime);
    d.field("impactSize", &ActionCamImpact::impactSize);
}
QMR_REGISTER(ActionCamImpact);

// ---- ActionCamRotation ----

void ActionCamRotation::awake() {
    engine::GameObject& receiverObject = camReceiver ? camReceiver->gameObject() : gameObject();
    // camReceiver only points out an object; the CamRotate is searched for there, once, so a
    // receiver added to the object later is not noticed.
    eventObject = receiverObject.getComponent<CamRotate>();
    // Keeps the direction from before any dirChange(), for reset() to bring back.
    rememberCamRotationLeft = camRotationLeft;
}

void ActionCamRotation::action() {
    CamRotate* receiver = eventObject.get();
    // The rig is asked for only when there is a receiver, so a node without one logs just its own
    // error.
    FollowCam* rig = receiver ? rigFor(*this) : nullptr;
    if (!receiver) engine::log::error("{}: ActionCamRotation has no CamRotate receiver; the camera does not turn", name());
    if (receiver && rig) {
        MovePoint* hub = MovePoint::instens.get();
        // Read before inputLockOn(), because afterwards this node's lock can't be told from one
        // that was already held.
        const bool wasLocked = hub && hub->isInputLock;
        if (hub) hub->inputLockOn();
        // Both calls report whether the rig took the turn. The eased one is given a duration and
        // an easing from tweenSet, the plain one rotateSpeed.
        const bool taken = useTween ? rig->camRotatoinTween(receiver, camRotateCount, camRotationLeft, notEndAction,
                                                            tweenSet.delayTime, tweenSet.ease, notTimeStop)
                                    : rig->camRotatoin(receiver, camRotateCount, camRotationLeft, notEndAction,
                                                       rotateSpeed, notTimeStop);
        // A refused turn brings no camRotateAfter to release the lock; a lock someone else held stays.
        if (!taken) {
            engine::log::info("{}: the camera is already turning; this turn is refused", name());
            if (hub && !wasLocked) hub->inputLockOff();
        }
    }
    actionBase();
}

void ActionCamRotation::reset() {
    // Undoes any number of dirChange() calls, so a reset node turns the way it was first set up.
    camRotationLeft = rememberCamRotationLeft;
    ActionEvent::reset();
}

void ActionCamRotation::playerChange(engine::Transform* target) {
    if (CamRotate* receiver = eventObject.get()) receiver->setPlayer(target);
    else engine::log::error("{}: ActionCamRotation has no CamRotate receiver to hand the player to", name());
}

void ActionCamRotation::dirChange() { camRotationLeft = !camRotationLeft; }

void ActionCamRotation::describe(engine::Describer<ActionCamRotation>& d) {
    d.base<ActionEvent>();
    d.field("camReceiver", &ActionCamRotation::camReceiver);
    d.state("eventObject", &ActionCamRotation::eventObject);
    d.field("camRotationLeft", &ActionCamRotation::camRotationLeft);
    d.state("rememberCamRotationLeft", &ActionCamRotation::rememberCamRotationLeft);
    d.field("camRotateCount", &ActionCamRotation::camRotateCount);
    d.field("rotateSpeed", &ActionCamRotation::rotateSpeed);
    d.field("useTween", &ActionCamRotation::useTween);
    d.field("tweenSet", &ActionCamRotation::tweenSet);
    d.field("notEndAction", &ActionCamRotation::notEndAction);
    d.field("notTimeStop", &ActionCamRotation::notTimeStop);
    d.method("dirChange", &ActionCamRotation::dirChange);
}
QMR_REGISTER(ActionCamRotation);

// ---- ActionChangeCamFollow ----

void ActionChangeCamFollow::action() {
    FollowCam* rig = rigFor(*this);
    if (!rig) {
        // The step still ends through useChange(), as it does with a rig, so a missing rig can't
        // stall the chain.
        useChange();
        return;
    }
    engine::Transform* player = GameManager::stagePlayer();

    // A full-speed follow back to the player: a short ramp jumps there first, and the node keeps a
    // gentler speed from then on.
    if ((isUseCheck || !targetTran) && changeFollowSpeed && followSpeedMax == 1) {
        if (followSpeedDelay < 0.2f) {
            if (player) rig->followPosSet(player->position());
            else engine::log::info("{}: there is no player to move the camera rig to", name());
        }
        followSpeedMax = 0.3f;
    }

    engine::Ref<engine::Transform> waitFor;
    if (isUseCheck) {
        if (changeFollowSpeed) {
            // The player settings replace the general ones only when their own flag is set, and
            // changeFollowSpeed must be on for either to count. The camera size below is chosen
            // the same way.
            if (changeFollowSpeedPlayer)
                rig->followSpeedChange(followSpeedDelayPlayer, followSpeedMinPlayer, followSpeedMaxPlayer, easePlayer);
            else
                rig->followSpeedChange(followSpeedDelay, followSpeedMin, followSpeedMax, ease);
        }
        if (changeFollowSize) rig->camSizeChange(changeFollowSizePlayer ? followTweenSettingsPlayer : followTweenSettings);
        rig->setFollowerPlayer();
        waitFor = player;
    } else {
        if (changeFollowSpeed) rig->followSpeedChange(followSpeedDelay, followSpeedMin, followSpeedMax, ease);
        if (changeFollowSize) rig->camSizeChange(followTweenSettings);
        // Without a target the ramps above still apply, but the rig keeps following what it had,
        // and waitFor stays empty.
        if (targetTran) {
            rig->setFollower(targetTran.get());
            waitFor = targetTran;
        }
    }

    // Started last, because waitArrive() may find on its first pass that the rig has arrived, and
    // the rig must already have its new follower by then.
    if (checkFollowArrive) startRoutine(waitArrive(waitFor));
    else useChange();
}

engine::Routine ActionChangeCamFollow::waitArrive(engine::Ref<engine::Transform> waitFor) {
    for (;;) {
        // A rig that is gone can no longer arrive; the chain must not wait for it for good.
        FollowCam* rig = FollowCam::instens.get();
        // Waiting ends when the rig is gone, when it has arrived, or when it no longer follows
        // waitFor because something else redirected it; without that last test the chain could
        // hang on a target nobody follows any more. The null test must come first, as the other
        // two use the rig.
        if (!rig || rig->followOn() || !rig->checkFollowObj(waitFor.get())) break;
        co_await engine::endOfFrame();
    }
    useChange();
}

void ActionChangeCamFollow::reset() {
    // The next run starts again from the remembered side of the toggle, whichever side the last
    // run left.
    isUseCheck = rememberUseCheck;
    ActionEvent::reset();
}

void ActionChangeCamFollow::describe(engine::Describer<ActionChangeCamFollow>& d) {
    d.base<ActionEvent>();
    d.field("targetTran", &ActionChangeCamFollow::targetTran);
    d.field("checkFollowArrive", &ActionChangeCamFollow::checkFollowArrive);
    d.field("changeFollowSpeed", &ActionChangeCamFollow::changeFollowSpeed);
    d.field("changeFollowSize", &ActionChangeCamFollow::changeFollowSize);
    d.field("ease", &ActionChangeCamFollow::ease);
    d.field("followSpeedMin", &ActionChangeCamFollow::followSpeedMin);
    d.field("followSpeedMax", &ActionChangeCamFollow::followSpeedMax);
    d.field("followSpeedDelay", &ActionChangeCamFollow::followSpeedDelay);
    d.field("followTweenSettings", &ActionChangeCamFollow::followTweenSettings);
    d.field("changeFollowSpeedPlayer", &ActionChangeCamFollow::changeFollowSpeedPlayer);
    d.field("easePlayer", &ActionChangeCamFollow::easePlayer);
    d.field("followSpeedMinPlayer", &ActionChangeCamFollow::followSpeedMinPlayer);
    d.field("followSpeedMaxPlayer", &ActionChangeCamFollow::followSpeedMaxPlayer);
    d.field("followSpeedDelayPlayer", &ActionChangeCamFollow::followSpeedDelayPlayer);
    d.field("changeFollowSizePlayer", &ActionChangeCamFollow::changeFollowSizePlayer);
    d.field("followTweenSettingsPlayer", &ActionChangeCamFollow::followTweenSettingsPlayer);
}
QMR_REGISTER(ActionChangeCamFollow);

} // namespace qmr
