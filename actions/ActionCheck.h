#pragma once
// Condition checks on state: counts of things inside, active and enabled flags, parents, the
// current player, named values kept on the node, saved flags; and the hand-over of a trap catch.
// A parent or player check that cannot find what it tests logs, takes its false branch and does
// not chain; the active and enabled tests run their false action for a missing object.
//
// Index
//   CamAngleActionSet ........ actions for one camera quarter
//   ActionCheckCamAngle ...... runs the actions of the camera's current quarter
//   ActionCheckCount ......... enter and exit actions around a count of things inside
//   ActionCheckEnable ........ active-state and enabled-state tests
//   ActionCheckParent ........ whether a transform sits under a parent
//   ActionCheckPlayer ........ whether a transform is the current player
//   ActionCheckTrap .......... hands a catch to every listed receiver
//   ActionCheckValue ......... named values that must all be true
//   ActionChangeValueCheker .. writes named values into value checks
//   ActionEaseSaveCheck ...... a saved flag, remembered across runs of the game
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "gimmicks/GimmickInterfaces.h"
#include "gimmicks/TrapCatch.h"
#include "player/FollowCam.h"
#include "player/PlayerCtrl.h"

#include <string>
#include <vector>

namespace qmr {

/// The actions that run while the camera rig is at one quarter.
struct CamAngleActionSet {
    CamAngleType type = CamAngleType::Angle_0;
    std::vector<engine::Ref<ActionEvent>> actions;

    static void describe(engine::Describer<CamAngleActionSet>& d);
};

/// Runs, in order, the actions of every entry whose type is the rig's current quarter, then chains.
/// Without a rig no entry matches.
class ActionCheckCamAngle : public ActionEvent {
public:
    std::vector<CamAngleActionSet> angleSet;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCheckCamAngle>& d);
};

/// A count of things inside: the first one in runs enterAction, the last one out exitAction.
class ActionCheckCount : public ActionEvent {
public:
    engine::Ref<ActionEvent> enterAction;
    engine::Ref<ActionEvent> exitAction;
    int32_t inCount = 0;  // never below 0

    using ActionEvent::action;
    /// plusCount.
    void action() override;
    /// One more inside; chains.
    void plusCount();
    /// One fewer inside; never chains.
    void minusCount();

    static void describe(engine::Describer<ActionCheckCount>& d);
};

/// Runs every active-state test, then every enabled-state test, then chains.
class ActionCheckEnable : public ActionEvent {
public:
    std::vector<ActiveActionSet> activeCheckList;
    std::vector<EnableActionSet> enableCheckList;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCheckEnable>& d);
};

/// Chains when targetTran's parent is parentTran, else runs falseAction. Missing transforms default
/// to the player (with isPlayerIK, the parent is the player's body part IK); once it has taken the
/// player as its target it follows the current player.
class ActionCheckParent : public ActionEvent {
public:
    PlayerBody IK = PlayerBody::Head;
    bool isPlayerIK = false;
    engine::Ref<ActionEvent> falseAction;
    engine::Ref<engine::Transform> parentTran;
    engine::Ref<engine::Transform> targetTran;
    bool isTargetPlayer = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCheckParent>& d);
};

/// Runs trueAction when checkPlayer is the current player, else falseAction, then chains.
class ActionCheckPlayer : public ActionEvent {
public:
    engine::Ref<engine::Transform> checkPlayer;
    engine::Ref<ActionEvent> trueAction;
    engine::Ref<ActionEvent> falseAction;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCheckPlayer>& d);
};

/// Catches every target that has a catch receiver with tagTrap, once each, then chains. Triggers
/// hand it what entered them; a sensor may instead hand it its own list of who is inside, and
/// then it catches whoever is inside when it runs.
class ActionCheckTrap : public ActionEvent, public TriggerSendInTarget {
public:
    std::vector<engine::Ref<engine::Transform>> targets;
    GameOverType tagTrap = GameOverType::Trap;

    using ActionEvent::action;
    void action() override;
    /// Replaces the targets by a copy and lets go of a sensor's list.
    void setInTarget(const TargetList& list) override;
    /// Reads the sensor's list from now on.
    void setInTarget(std::weak_ptr<const TargetList> shared) override;
    /// Adds one target unless present; while it reads a sensor's list, the sensor keeps that
    /// list and nothing is added.
    void setInTarget(engine::Transform* target) override;

    static void describe(engine::Describer<ActionCheckTrap>& d);

private:
    std::weak_ptr<const TargetList> shared_;
    bool isShared_ = false;
};

/// Chains when every named value is true; the first false one runs falseAction and ends the run.
class ActionCheckValue : public ActionEvent {
public:
    std::vector<checkBoolSet> tags;
    engine::Ref<ActionEvent> falseAction;

    using ActionEvent::action;
    void action() override;
    /// Sets the first value named `tagName`; with `startAction`, runs the check.
    void changeValueTag(const std::string& tagName, bool value, bool startAction);

    static void describe(engine::Describer<ActionCheckValue>& d);
};

/// A value check and the values to write into it.
struct valueChanger {
    engine::Ref<ActionCheckValue> checker;
    std::vector<checkBoolSet> changeTag;  // each entry's isEnable says whether the check runs after the write

    static void describe(engine::Describer<valueChanger>& d);
};

/// Writes every listed value into its check, then chains.
class ActionChangeValueCheker : public ActionEvent {
public:
    std::vector<valueChanger> changerList;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionChangeValueCheker>& d);
};

/// Chains when the saved flag parentTag + tag equals checkBool, else runs falseAction. A flag not
/// saved yet is first saved as the opposite of checkBool; with changeValue, checkBool is saved afterwards.
class ActionEaseSaveCheck : public ActionEvent {
public:
    std::string parentTag = "saveData?tag=";
    std::string tag;
    bool checkBool = false;
    bool changeValue = false;
    engine::Ref<ActionEvent> falseAction;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionEaseSaveCheck>& d);
};

} // namespace qmr
