#pragma once
// Action nodes that place, turn, scale and re-parent scene objects when a chain reaches them. A
// reference a node needs and the scene does not give is logged, that placement is skipped and the
// node chains on its usual schedule.
//
// Index
//   ActionChangeTransform ...... sets or tweens position, rotation and scale (whole vectors or single axes)
//   ActionSetTransform ......... copies one object's placement onto a list of objects
//   ActionSetTransformSink ..... moves a list of objects onto a point plus an offset
//   ActionChangePositionLocal .. slides an object along the line from a centre through it
//   ActionTellPos .............. teleports the player, switches navigation objects and the camera
//   ActionChangeParent ......... re-parents objects; a reset puts them back
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "actions/ChangerFloat.h"
#include "player/PlayerCtrl.h"

#include <optional>

namespace qmr {

class PlayerChangeBtn;

/// Changes `target` (or every entry of `targets`) by the three vector sets, at once or by tweens,
/// optionally taking the goals from a centre object first. Chains at once, or `delayTime` scaled
/// seconds later through the delayed call "nextAction"; it never waits for its own tweens.
class ActionChangeTransform : public ActionEvent {
public:
    engine::Ref<engine::Transform> target;  // the player or the node's own object when empty at a run; kept
    std::vector<engine::Ref<engine::Transform>> targets;  // whole-vector modes change these instead
    bool isPlayerOnly = false;
    VectorSet pos;
    VectorSet rot;    // Euler angles, degrees
    VectorSet scale;  // always local
    bool isAxisChange = false;  // per-axis mode: only `target`, only the axes of axisCheck
    VectorSetAxis axisCheck;
    bool centerChange = false;
    engine::Ref<engine::Transform> centerTran;
    bool isCenterPlayer = false;  // centerTran becomes the player at every run
    XYZ checkTranChange;          // x: position, y: rotation, z: scale come from the centre
    engine::Vector3 correctionPos;    // added to the centre's position
    engine::Vector3 correctionRot;    // added to the centre's Euler angles
    engine::Vector3 correctionScale;  // multiplied into the centre's scale, per component
    float delayTime = 0;  // scaled seconds before chaining

    using ActionEvent::action;
    void action() override;
    void targetChange(engine::Transform* changed) override { target = changed; }
    void playerChange(engine::Transform* changed) override { centerTran = changed; }
    bool chainsAtOnce() const override { return delayTime <= 0; }

    /// Overwrites the goals from the centre object, kept for later runs.
    void modelChangeValueSet();
    /// The delayed chain ("nextAction" by name).
    void nextActionCall() { actionBase(); }

    static void describe(engine::Describer<ActionChangeTransform>& d);

private:
    /// Steps the flagged axes of one kind (0 position, 1 rotation, 2 scale) of `target` along
    /// their changers, every frame by the scaled frame time, then writes the end values.
    engine::Routine changerAxis(ChangerXYZ list, XYZ axis, float timeMax, int checkTran, bool isLocal);
    void changeAxis(engine::Transform& changed, VectorSet& set, XYZ axis, const engine::AnimationCurve& curve, int kind);
    void changeWhole(engine::Transform& changed, VectorSet& set, int kind);
};

/// Copies `baseTran`'s placement (the parts `pos_rot_scal` names) onto every entry of `targets`,
/// at once or tweened over `delay` seconds; with `isPlayer` the player is one of them for the run
/// and its turning is locked meanwhile. Chains at its third end-of-frame wait.
class ActionSetTransform : public ActionEvent {
public:
    engine::Ref<engine::Transform> baseTran;  // the player when empty and isPlayer is off
    std::vector<engine::Ref<engine::Transform>> targets;
    bool isPlayer = false;
    bool isSinkY = false;       // the height comes from the player
    float delay = 0;            // seconds; above 0 the copy is tweened
    bool endRotateOff = true;   // unlock the player's turning at the end
    bool isLocal = false;
    XYZ pos_rot_scal;           // x: position, y: rotation, z: scale are copied
    engine::Ref<PlayerCtrl> playerCtrl;  // run time

    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionSetTransform>& d);

private:
    engine::Routine setTransform();
    void place(engine::Transform& entry, engine::Transform& base, const engine::Transform* heightFrom);
};

/// Moves every entry of `targets` onto `sinkTran` plus `offsetVector` (turned and scaled by
/// `pivotTran` in local mode), keeping the axes of `xyzLock`. Chains one end-of-frame wait after
/// `action`, in the frame of the placement.
class ActionSetTransformSink : public ActionEvent {
public:
    engine::Ref<engine::Transform> sinkTran;   // the player when empty and isPlayer is off
    engine::Ref<engine::Transform> pivotTran;  // turns the offset in local mode
    engine::Vector3 offsetVector;
    std::vector<engine::Ref<engine::Transform>> targets;
    bool isPlayer = false;
    float delay = 0;  // seconds; above 0 a world-position tween
    bool isLocal = false;
    XYZ xyzLock;      // axes on which an entry keeps its own coordinate
    engine::Ref<PlayerCtrl> playerCtrl;  // run time

    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionSetTransformSink>& d);

private:
    engine::Routine setTransform();
};

/// Slides `targetTran` along the line from `centerTran` through it, its distance from the centre
/// following `changer`; axes of `corectionAxis` may follow correction changers instead. Chains when
/// the move has ended.
class ActionChangePositionLocal : public ActionEvent {
public:
    ChangerFloat changer;  // distance over time; its start is overwritten at every run
    engine::Ref<engine::Transform> targetTran;  // the player when empty on the first frame
    engine::Ref<engine::Transform> centerTran;  // the player when empty on the first frame
    engine::Vector3 dir;                // run time: target minus centre at the run
    engine::Vector3 rememberPlayerPos;  // run time: the centre's world position at the run
    engine::Vector3 correctionPos;
    XYZ corectionAxis;
    bool isCorrectionLocal = false;  // corrections end at the centre plus correctionPos
    bool isDebug = false;
    std::optional<ChangerFloat> correctionX;  // run time, made on the first run that needs them
    std::optional<ChangerFloat> correctionY;
    std::optional<ChangerFloat> correctionZ;

    /// First frame: empty ends become the player.
    void start() override;
    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionChangePositionLocal>& d);

private:
    engine::Routine moveLocalPos();
    engine::Vector3 placeAt(float distance, engine::Vector3 n, float elapsed);
};

/// Teleports the player onto `tellPoint`, switches the navigation objects, tells the character
/// switch the new section and, with `camTell`, puts the camera rig there too. Chains at once.
class ActionTellPos : public ActionEvent {
public:
    engine::Ref<engine::Transform> tellPoint;
    bool camTell = false;
    engine::Ref<engine::GameObject> agoNav;   // deactivated
    engine::Ref<engine::GameObject> nextNav;  // activated
    std::string nextSectionTag;
    engine::Ref<PlayerChangeBtn> changer;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionTellPos>& d);
};

/// Puts `children` (and with `isPlayerOnly` the player) under `parent`, keeping their world
/// placement; a reset puts the children back under the parents they had. Chains at once.
class ActionChangeParent : public ActionEvent {
public:
    PlayerBody IK = PlayerBody::Head;
    bool isPlayerIK = false;  // parent becomes this body part of the player at every run
    engine::Ref<engine::Transform> parent;  // empty: the scene root
    std::vector<engine::Ref<engine::Transform>> children;
    bool isPlayerOnly = false;
    std::vector<engine::Ref<engine::Transform>> rememberParent;  // run time: one per child
    float isPosZeroTime = 0;  // seconds; above 0 the children glide to the parent's origin

    using ActionEvent::action;
    void action() override;
    void reset() override;
    void targetChange(engine::Transform* changed) override { parent = changed; }
    void playerChange(engine::Transform* changed) override;

    static void describe(engine::Describer<ActionChangeParent>& d);
};

} // namespace qmr
