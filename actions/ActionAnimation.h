#pragma once
// Animation and IK actions: nodes that drive animation fronts, dials, animator controllers and
// CCD limb solvers from a designer's chain.
//
// Index
//   ActionCallActionAni ........ runs an animation front's tagged action, then chains
//   ActionChangeActionAni ...... a toggle that switches which action animation-event tags run
//   ActionSendAniParameter ..... sends lists of animator parameters (balance tags "i#name#kind")
//   ActionSetAniRotateAngle .... jumps dials to a notch (rows: aniRotateSet)
//   ActionChangeAniCtrl ........ swaps animator controllers, the player's too (rows: aniCtrlChangeSet)
//   ActionChangeCCDIK_Weight ... ramps CCD solvers' weights, then runs an action per solver
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "devtools/I_BalanceTagDelay.h"
#include "player/AnimationRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AnimatorController;
} // namespace engine

namespace qmr {

class ActionInputAniRotate;
class AnimationManager;

/// Runs `actionCall(callActionTag)` on aniManager (the node's own object's when unset), then chains.
class ActionCallActionAni : public ActionEvent {
public:
    std::string callActionTag;
    engine::Ref<AnimationManager> aniManager;

    using ActionEvent::action;
    void action() override;
    static void describe(engine::Describer<ActionCallActionAni>& d);
};

/// A toggle: with isUseCheck each entry's tag runs beforeAction (enabled, afterAction disabled),
/// otherwise afterAction (the other way round); then the toggle rules. Its creation step only takes
/// the animation front of its own object, so isUseCheck starts false whatever the scene says.
class ActionChangeActionAni : public ActionEvent {
public:
    std::vector<ActionChangeAni> changeActions;
    engine::Ref<AnimationManager> aniManager;

    void awake() override;
    using ActionEvent::action;
    void action() override;
    void reset() override;
    static void describe(engine::Describer<ActionChangeActionAni>& d);
};

/// Sends every parameter of every target in order (one per end of frame with isFrameWait), waits
/// for one more end of frame and chains. Fired while its component is disabled it does nothing.
class ActionSendAniParameter : public ActionEvent, public I_BalanceTagDelay {
public:
    bool isFrameWait = false;
    std::vector<AnimatorCtrl> targets;

    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }
    /// "index#name#kind" (kind float, int or bool): the first parameter of that name in that
    /// target; -1 for a tag that does not fit.
    float getValue(const std::string& tag) override;
    /// The same tag: every parameter of that name in that target takes the value.
    void setBalanceTagDelay(const std::string& tag, float value) override;
    static void describe(engine::Describer<ActionSendAniParameter>& d);

private:
    engine::Routine sendAniPara();
};

struct aniRotateSet {
    engine::Ref<ActionInputAniRotate> rotater;
    int32_t angleNum = 0;  // the notch
    static void describe(engine::Describer<aniRotateSet>& d);
};

/// Jumps each dial to its notch (entries without a dial are skipped), then chains.
class ActionSetAniRotateAngle : public ActionEvent {
public:
    std::vector<aniRotateSet> list;

    using ActionEvent::action;
    void action() override;
    static void describe(engine::Describer<ActionSetAniRotateAngle>& d);
};

struct aniCtrlChangeSet {
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AnimatorController> controller;
    static void describe(engine::Describer<aniCtrlChangeSet>& d);
};

/// Gives each listed animator its controller; with isPlayer the player's animator gets
/// player.controller, or (isUseCheck) its own controller back. Chains at once.
class ActionChangeAniCtrl : public ActionEvent {
public:
    std::vector<aniCtrlChangeSet> list;
    aniCtrlChangeSet player;  // controller: scene data; animator: found at each run
    bool isPlayer = false;

    using ActionEvent::action;
    void action() override;
    static void describe(engine::Describer<ActionChangeAniCtrl>& d);
};

/// Ramps the position weight of each entry's CCD solver along its changer after its own delay,
/// then runs the entry's action; the ramps start delayTime scaled seconds after the node runs
/// (a delayed call "delay"), and the chain runs at once. Every firing starts new ramps.
class ActionChangeCCDIK_Weight : public ActionEvent {
public:
    float delayTime = 0;
    std::string tagIK;  // the key IK_Manager finds this node by
    std::vector<ChangerCCDIK> STweens;
    bool isDebug = false;

    using ActionEvent::action;
    void action() override;
    /// One ramp per entry, side by side.
    void delay();
    std::vector<ChangerCCDIK>& getIKList() { return STweens; }
    static void describe(engine::Describer<ActionChangeCCDIK_Weight>& d);

private:
    engine::Routine changerOn(size_t entry);
};

} // namespace qmr
