#pragma once
// Box drag input: the player grabs a box and pushes it along one axis of a grid by dragging.
// The box rides on the player while grabbed; when it comes within checkRange of the dragged
// cell, box and player glide onto it and the cell's action runs after endTime, unless the
// player's next tap, drag or stop (MovePoint.moveCheck) comes first.
//
// The input action of a selectable object of the box kind: the object hands on startPos and
// ingPos with the tap marker's world position; action() lets go of the box. It never chains its
// successors; it runs its own wired actions (sounds, any-cell, per-cell and per-trap actions).
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "frame/SceneMaps.h"
#include "gimmicks/TrapCatch.h"
#include "tween/Tween.h"

namespace engine {
class NavMeshObstacle;
}

namespace qmr {

class NavAgent;
class PlayerCtrl;

using TraptypeActionDictionary = engine::SerializedMap<GameOverType, engine::Ref<ActionEvent>>;

class ActionInputMoveBox : public ActionEvent, public TrapCatch {
public:
    XYZ moveAxis;                             // axes (in parentTran space) the box moves along
    engine::Ref<engine::Transform> boxTran;   // the box; this object when unset
    float unitM = 0;                          // grid unit; above 0 goals are rounded to it
    float checkRange = 0.2f;                  // box-goal distance at which the glide starts
    float endTime = 0.2f;                     // glide time and delay of the cell action, seconds
    engine::Ref<NavAgent> navAgent;           // the grabbing player's agent while grabbed
    engine::Ref<engine::Transform> parentTran;  // the grid's space; none is the scene root
    engine::Vector2 rangeMax;                 // when not (0, 0), moving goal coordinates stay in [x, y]
    engine::Ref<engine::NavMeshObstacle> obs; // the box's hole in the navigation mesh; off while grabbed
    engine::Ref<ActionEvent> soundMoveOn;     // the box starts moving
    engine::Ref<ActionEvent> soundMoveOff;    // the box starts gliding onto its goal
    TraptypeActionDictionary trapTypeAction;  // what a catch of each kind runs
    engine::Ref<ActionEvent> anyAction;       // every glide onto a goal
    IntActionDictionary intAction;            // cell key -> the cell's action
    bool isFirstSet = false;                  // grabbed
    engine::Vector3 lockPosLocal;             // the box in parentTran space on creation
    engine::Vector3 lockPosWorld;             // the box in the world on creation
    engine::Ref<engine::Transform> goingPos;  // the goal, made on creation under parentTran
    float disRange = 0;                       // last box-goal distance
    bool isEndInput = false;                  // scene data only
    bool isCorrection = false;                // the glide onto the current goal has started
    engine::Tween boxTween;
    engine::Tween navTween;
    engine::Vector3 navDis;                   // box minus player at the grab
    engine::RoutineId cellRoutine = 0;        // the pending cell action
    engine::Ref<PlayerCtrl> playerCtrl;       // the grabbing player
    bool isSoundOn = false;                   // soundMoveOn ran since the last glide

    /// Replaces the node's creation step: takes the box's placement and makes the goal.
    void awake() override;
    /// The correction, after every update of the frame, while grabbed.
    void lateUpdate() override;
    void onDestroy() override;

    using ActionEvent::action;
    /// Lets go of the box: it glides onto where it stands (when no glide has started) and its
    /// cell's action is scheduled; control goes back to the player.
    void action() override;
    void startPos(engine::Vector3 pos) override;
    void ingPos(engine::Vector3 pos) override;
    void endPos(engine::Vector3 pos) override;
    void trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) override;
    /// Cancels the pending cell action; listed in MovePoint.moveCheck while one waits.
    void checkMove();
    bool chainsAtOnce() const override { return false; }

    /// The cell key of a goal coordinate: rounded to `unit` and truncated. Without a unit the key
    /// is 0 for a coordinate of 0 and 2147483647 for any other; out of int range it saturates.
    static int32_t cellKey(float coordinate, float unit);

    static void describe(engine::Describer<ActionInputMoveBox>& d);

private:
    void drag(engine::Vector3 pos);
    void grab();
    void correction();
    /// Puts the axes that do not move back to their values on creation (parentTran space).
    engine::Vector3 lockedWorld(engine::Vector3 world) const;
    engine::Vector3 toGrid(engine::Vector3 world) const;
    engine::Vector3 fromGrid(engine::Vector3 local) const;
    engine::Routine cellAction(int32_t key);
};

} // namespace qmr
