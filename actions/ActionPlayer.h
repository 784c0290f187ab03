#pragma once
// Player actions: nodes that reconfigure the player in the middle of a scripted sequence. Unless
// said otherwise "the player" is the stage frame's player and each node chains at once.
//
// Index
//   ActionDiving ................... slide through the own gimmick's gap, or end the slide
//   ActionLookAtThat ............... tween the player to face a target (locks input when it took the player)
//   ActionMoveLock ................. toggle: input lock on, then back to the player
//   ActionPlayerCeiling ............ crouch under a ceiling (toggle, or for a delay)
//   ActionPlayerChange ............. switch the controlled character
//   ActionPlayerChangeFootSound .... footstep surface
//   ActionPlayerChangeSectionTag ... the section the character-switch button shows
//   ActionPlayerGrip ............... toggle: grip pose on and off
//   ActionPlayerIK ................. focus requests, with a wait for them
//   ActionPlayerLookAt ............. turn the player toward a target: by speed, by tween, or tracking it
//   ActionPlayerMoveReset .......... control back to the player
//   ActionPlayerRotateLock ......... toggle: freeze and release
//   ActionPlayerSendAniParameter ... animator parameters to the player
//   ActionPlayerSettingAction ...... tagged actions on the player
//   ActionPlayerTimelineSet ........ hand the player to a timeline and take it back
//   ActionSelectCancle ............. cancel the own gimmick's selection
#include "actions/ActionEvent.h"
#include "actions/ChangerFloat.h"
#include "gimmicks/DoTweenSet.h"
#include "gimmicks/GimmickRecords.h"
#include "player/AnimationRecords.h"
#include "player/FocusIK.h"
#include "player/PlayerCtrl.h"
#include "tween/Ease.h"
#include "tween/Tween.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Animator;
class AnimatorController;
class TimelinePlayer;
} // namespace engine

namespace qmr {

class EventObject;
class GetPlayerTran;
class PlayerChangeBtn;

/// With isDive the own gimmick's player slides and the gimmick's body is let loose; without, the
/// player ends the slide.
class ActionDiving : public ActionEvent {
public:
    engine::Ref<EventObject> eventObject;  // found on creation
    bool isDive = false;
    bool rememberIsDive = false;

    void awake() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;

    static void describe(engine::Describer<ActionDiving>& d);
};

class ActionLookAtThat : public ActionEvent {
public:
    bool lookMovePointLock = false;  // keep the input lock after the turn
    engine::Ref<engine::Transform> target;
    float turnTime = 0;  // a negative value becomes 0 on creation
    engine::Ref<engine::Transform> playerTran;
    engine::Ease ease = engine::Ease::Unset;

    void awake() override;
    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionLookAtThat>& d);

private:
    engine::Routine turn();
};

class ActionMoveLock : public ActionEvent {
public:
    bool isMoveStop = false;
    bool onlyLook = false;
    bool isCloseBtnOff = false;

    using ActionEvent::action;
    void action() override;
    void reset() override;

    static void describe(engine::Describer<ActionMoveLock>& d);
};

class ActionPlayerCeiling : public ActionEvent {
public:
    float delayTime = 0;  // above 0: every use crouches and stands up after it
    engine::Ref<PlayerCtrl> playerCtrl;

    using ActionEvent::action;
    void action() override;
    void reset() override;

    static void describe(engine::Describer<ActionPlayerCeiling>& d);
};

class ActionPlayerChange : public ActionEvent {
public:
    engine::Ref<PlayerCtrl> nextPlayer;
    bool isAgoPlayerUnActive = true;
    bool isResetMovePoint = false;
    bool isResetCamFollow = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerChange>& d);
};

class ActionPlayerChangeFootSound : public ActionEvent {
public:
    GroundType groundType = GroundType::None;
    engine::Ref<PlayerCtrl> playerCtrl;
    bool isAutoChange = true;  // always the current player

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerChangeFootSound>& d);
};

class ActionPlayerChangeSectionTag : public ActionEvent {
public:
    engine::Ref<PlayerChangeBtn> changer;
    engine::Ref<PlayerCtrl> player;
    std::string sectionTag;
    bool isPlayerChange = false;  // on creation: true exactly when no player is set

    void awake() override;
    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerChangeSectionTag>& d);
};

class ActionPlayerGrip : public ActionEvent {
public:
    engine::Ref<GetPlayerTran> thisEventObject;  // found on creation on the own object

    void awake() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;

    static void describe(engine::Describer<ActionPlayerGrip>& d);
};

class ActionPlayerIK : public ActionEvent {
public:
    bool isNotChangePlayer = false;
    engine::Ref<engine::Transform> playerTran;
    std::vector<FocusIK> focus;
    bool isWait = false;
    float waitTime = 0;  // above 0: the wait instead of the one the focus change reports
    float maxTime = 0;   // the last wait used

    using ActionEvent::action;
    void action() override;
    /// Runs with every entry's focus set to `target` first.
    void actionTarget(engine::Transform* target) override;
    bool chainsAtOnce() const override { return !isWait; }

    static void describe(engine::Describer<ActionPlayerIK>& d);

private:
    void run(engine::Transform* target, bool retarget);
};

class ActionPlayerLookAt : public ActionEvent {
public:
    engine::Ref<engine::Transform> targetTran;  // the player when unset
    engine::Ref<engine::Transform> playerTran;
    bool isPlayerHold = false;  // playerTran as configured
    bool isMoveStop = false;
    bool isRotateMoveLockOn = false;
    bool isRotateMoveLockOff = false;
    bool onlyY = true;  // kept for scene data
    bool isEnforcemen = false;  // the player's input cannot end the turn
    bool nextActionWait = true;
    float rotateSpeed = 0;  // degrees per second
    bool isSpeedChanger = false;
    ChangerFloat rotateSpeedChanger;
    bool isTween = false;
    bool isRealPos = false;  // the tween tracks a moving target
    DoTweenSet tweenerSet;   // delayTime: the turn's duration; ease
    bool isDebug = false;
    bool isChecking = true;
    engine::Tween tweener;
    engine::RoutineId turnRoutine = 0;  // run time: the running turn

    using ActionEvent::action;
    void action() override;
    /// Ends a running turn: the player snaps to the final facing and the chain goes on.
    void checkStop();
    void actionStop() override;
    bool chainsAtOnce() const override { return !nextActionWait; }

    static void describe(engine::Describer<ActionPlayerLookAt>& d);

private:
    engine::Routine turn();
    engine::Vector3 lookPoint() const;
    /// A paused-or-running look-at tween of the player to where `end` says, at each write.
    engine::Tween lookTween(std::shared_ptr<engine::Vector3> end);
    void finalFacing();
};

class ActionPlayerMoveReset : public ActionEvent {
public:
    bool isResetIK = true;
    bool moveLockOff = true;
    bool rotateLockOff = false;
    float outLineOffTime = 0;
    float moveLockOffDelay = 0.1f;  // real seconds

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerMoveReset>& d);
};

class ActionPlayerRotateLock : public ActionEvent {
public:
    engine::Ref<PlayerCtrl> playerCtrl;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerRotateLock>& d);
};

class ActionPlayerSendAniParameter : public ActionEvent {
public:
    std::optional<std::vector<AniParameter>> aniParameter;  // unset: logged, the chain stops
    bool playerStop = false;
    bool moveLock = false;
    engine::Ref<PlayerCtrl> playerCtrl;
    bool isResetPlayer = false;  // always the current player

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerSendAniParameter>& d);
};

class ActionPlayerSettingAction : public ActionEvent {
public:
    std::vector<STargetAction> actionList;
    engine::Ref<PlayerCtrl> playerCtrl;
    bool isChangeClear = true;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerSettingAction>& d);
};

/// Used in pairs: without isUseCheck the player goes under timeParentTran with aniCtrl; with it
/// the player comes back with its own controller (or aniCtrl when set).
class ActionPlayerTimelineSet : public ActionEvent {
public:
    bool isPlayerChange = false;
    engine::Ref<engine::Transform> playerTran;
    engine::Ref<PlayerCtrl> playerCtrl;
    engine::Ref<engine::Animator> playerAni;
    engine::Ref<engine::AnimatorController> aniCtrl;
    engine::Ref<engine::Transform> timeParentTran;
    engine::Ref<engine::TimelinePlayer> timelinePlayer;
    bool isZeroSet = false;
    bool isInputLockOff = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionPlayerTimelineSet>& d);
};

class ActionSelectCancle : public ActionEvent {
public:
    bool isResetAction = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionSelectCancle>& d);
};

} // namespace qmr
