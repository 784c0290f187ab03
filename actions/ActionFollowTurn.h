#pragma once
// Action nodes that keep objects moving or turning after the chain has passed them. Each chains at
// once and leaves its per-frame work to a routine stepped at the end of every frame. The open-ended
// ones end by a call by name that scene data wires (stopFollow, lookingEnd); while time stands still
// (a frame whose scaled step is 0) they move nothing.
//
// Index
//   ActionAutoFollow ........ an object trails a leader until stopFollow
//   ActionTurn .............. a turn about the vertical axis, at once or along a changer
//   ActionChangeAutoLookAt .. objects, and the player through a pivot, face a point until lookingEnd
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "actions/ChangerFloat.h"
#include "time/Scheduler.h"

#include <vector>

namespace qmr {

/// At the end of every frame followTran moves the fraction followSpeed of the way to leaderTran
/// (axes flagged in xyzLock keep the follower's own coordinate), until stopFollow. Firing the node
/// again starts a second routine beside the first. A missing leader or follower is logged and
/// nothing follows.
class ActionAutoFollow : public ActionEvent {
public:
    engine::Ref<engine::Transform> leaderTran;
    engine::Vector3 nextPos;  // run time: the point aimed at this frame
    engine::Ref<engine::Transform> followTran;
    float followSpeed = 0;    // fraction of the remaining way per frame, 0 to 1
    XYZ xyzLock;
    bool isFollow = false;    // run time: the routines run while true

    using ActionEvent::action;
    void action() override;
    /// Every running routine ends at its next step, without moving again.
    void stopFollow();

    static void describe(engine::Describer<ActionAutoFollow>& d);

private:
    engine::Routine followCor();
};

/// Turns target (the node's own transform when empty) about its local vertical by turnOption.end
/// degrees (the other way with leftTurn): at once, or with isChanger along turnOption over its time
/// in scaled seconds. A tweened turn takes in turns that others make meanwhile.
class ActionTurn : public ActionEvent {
public:
    bool isChanger = true;
    engine::Ref<engine::Transform> target;
    ChangerFloat turnOption;  // degrees from the yaw the turn starts at; time in scaled seconds
    bool leftTurn = false;
    bool isDebug = false;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionTurn>& d);

private:
    engine::Routine rotateTarget(engine::Ref<engine::Transform> turned);
};

/// At the end of every frame each transform of targets faces lookPoint (axes flagged in lookAxis
/// aim at the looker's own coordinate), until lookingEnd. Without isPlayerTarget an empty lookPoint
/// becomes the player; with it the player turns too, put under the pivot object "PlayerLookAtPivot"
/// in its scene, and goes back to the scene root when the looking ends. Targets that are gone are
/// dropped from the list.
class ActionChangeAutoLookAt : public ActionEvent {
public:
    engine::Ref<engine::Transform> lookPoint;
    XYZ lookAxis;
    std::vector<engine::Ref<engine::Transform>> targets;
    bool isPlayerTarget = false;
    bool isLooking = false;                        // run time: the routines run while true
    engine::RoutineId lookingRoutine = 0;          // run time: the newest routine
    engine::Ref<engine::Transform> playerTran;     // run time
    engine::Ref<engine::Transform> playerPivot;    // run time: made once

    using ActionEvent::action;
    void action() override;
    /// Only while looking: stops the newest routine (older ones end at their next step) and puts
    /// the player back at the scene root, keeping where it stands.
    void lookingEnd();

    static void describe(engine::Describer<ActionChangeAutoLookAt>& d);

private:
    engine::Routine looking();
    /// Puts the pivot where the player stands and the player under it, unless it is there already.
    void putPlayerOnPivot(engine::Transform& player);
    void playerToRoot();
    void dropGoneTargets();
};

} // namespace qmr
