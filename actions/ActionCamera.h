#pragma once
// Action nodes that drive the camera rig: a shake, a quarter turn around the current gimmick, and a
// follow of another transform that the next run hands back to the player. A scene without a rig
// logs and chains.
//
// Index
//   ActionCamImpact ......... shakes the camera
//   ActionCamRotation ....... turns the rig by quarter turns for a receiver
//   ActionChangeCamFollow ... follows a target, then the player again (a toggle)
#include "actions/ActionEvent.h"
#include "gimmicks/DoTweenSet.h"
#include "tween/Ease.h"

namespace qmr {

class CamRotate;

/// Shakes the camera impactCountMax times, or a random count from impactCountMin to impactCountMax
/// when impactCountMin is at least 1; chains at once.
class ActionCamImpact : public ActionEvent {
public:
    int32_t impactCountMax = 0;
    int32_t impactCountMin = 0;
    float impactTime = 0.5f;  // scaled seconds of the whole shake
    float impactSize = 0.5f;  // metres

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCamImpact>& d);
};

/// Locks input and turns the rig camRotateCount quarters for its receiver, then chains at once; the
/// receiver's camRotateAfter is what follows the turn (a gimmick unlocks input there). Without a
/// receiver or a rig, or when the rig is already turning, nothing is locked and the node only chains.
class ActionCamRotation : public ActionEvent {
public:
    engine::Ref<engine::Component> camReceiver;  // on the receiver's object; the node's own object when empty
    engine::Ref<CamRotate> eventObject;          // found on creation
    bool camRotationLeft = false;
    bool rememberCamRotationLeft = false;
    int32_t camRotateCount = 0;
    float rotateSpeed = -1;  // handed on; the rig turns at its own speed
    bool useTween = false;
    DoTweenSet tweenSet;     // delayTime: the eased turn's duration; ease: its easing
    bool notEndAction = false;
    bool notTimeStop = false;

    /// Creation: finds the receiver. Replaces the node's own creation step.
    void awake() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;
    void playerChange(engine::Transform* target) override;
    /// The next turn goes the other way.
    void dirChange();

    static void describe(engine::Describer<ActionCamRotation>& d);
};

/// A toggle: the first run makes the rig follow targetTran, the next returns it to the player, each
/// with optional ramps of the follow speed and of the camera size. With checkFollowArrive the
/// successors wait until the rig has reached what it now follows.
class ActionChangeCamFollow : public ActionEvent {
public:
    engine::Ref<engine::Transform> targetTran;
    bool checkFollowArrive = false;
    bool changeFollowSpeed = false;
    bool changeFollowSize = false;
    engine::Ease ease = engine::Ease::Unset;
    float followSpeedMin = 0;
    float followSpeedMax = 0;
    float followSpeedDelay = 0;  // scaled seconds
    DoTweenSet followTweenSettings;
    bool changeFollowSpeedPlayer = false;
    engine::Ease easePlayer = engine::Ease::Unset;
    float followSpeedMinPlayer = 0;
    float followSpeedMaxPlayer = 0;
    float followSpeedDelayPlayer = 0;
    bool changeFollowSizePlayer = false;
    DoTweenSet followTweenSettingsPlayer;

    using ActionEvent::action;
    void action() override;
    void reset() override;
    bool chainsAtOnce() const override { return !checkFollowArrive; }

    static void describe(engine::Describer<ActionChangeCamFollow>& d);

private:
    engine::Routine waitArrive(engine::Ref<engine::Transform> waitFor);
};

} // namespace qmr
