#pragma once
// Base of the creatures that the animation's root motion carries: the kind plans toward a point
// through its navigation agent (which only plans) and writes three animator floats, forward, turn
// and speed, always damped over 0.1 s; the animator's root motion then moves and turns the body.
// Scene data can hold forward and turn at 0 (locks) and can make the creature turn in place toward
// a point and then run an action (a pending look-at), which holds the kind's state machine until
// the body faces the point within 5 degrees. The loop runs once after the end of every frame.
#include "core/Component.h"
#include "core/Ref.h"
#include "creatures/CreatureInterfaces.h"
#include "frame/I_Init.h"
#include "math/Vector.h"
#include "ui/DebugGui.h"

#include <string>

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace qmr {

class NavAgent;

class NewAI_RootMotion : public engine::Behaviour,
                         public I_Init,
                         public I_AIStateChange,
                         public I_LookAtSet,
                         public engine::GuiClient {
public:
    /// Damping time of every parameter write, seconds.
    static constexpr float dampTime = 0.1f;
    /// A look-at completes once the body's yaw is this close to the bearing, degrees.
    static constexpr float lookAtDoneAngle = 5;

    std::string forwardTag = "Forward";      // animator float: forward motion
    std::string turnTag = "Turn";            // animator float: turning
    std::string moveSpeedTag = "MoveSpeed";  // animator float: speed multiplier
    bool isDebug = false;                    // shows the debug buttons
    engine::Ref<engine::Animator> ani_;      // the object's own when unset
    engine::Ref<engine::Transform> tran_;    // the body; the object's own when unset
    engine::Ref<engine::Transform> chaseTarget;  // the player when unset at the first frame
    bool isLife = false;                     // the loop runs
    bool isChase = false;                    // chasing is on
    float moveSpeed = 1;                     // base value of the speed parameter
    engine::Ref<NavAgent> nav_;              // run time: the planning agent on the body's object
    bool lockMove = false;                   // forward held at 0
    bool lockRotate = false;                 // turn held at 0
    bool lockSpeed = false;                  // moveSpeeder leaves the speed alone
    float targetDis = 0;                     // run time: horizontal distance to the last point planned toward
    float targetDir = 0;                     // run time: world bearing to it, degrees (0 = +Z, +X positive)
    engine::Vector3 nextPosition;            // run time: planned direction, normalised, body frame
    bool isLookAt = false;                   // run time: a look-at is pending
    engine::Ref<engine::Transform> lookAtTarget;  // run time: what to turn toward
    engine::Ref<ActionEvent> lookAtAction;        // run time: runs when the look-at completes

    void awake() override;
    void start() override;
    /// Switched off and on again while alive: the loop starts again.
    void onEnable() override;

    /// The kind's one-time set-up; safe to run twice.
    void init() override = 0;
    /// One plain chase step: plan toward chaseTarget and write all three floats at scale 1.
    virtual void moving();
    virtual void chaseInit() = 0;
    virtual void stateCalc() = 0;
    virtual void stateCheke() = 0;
    /// Runs when a look-at completes, after its action.
    virtual void lookAtChild();
    /// Asks for the state the text names (see AIStateRequest.h); the loop switches at its next step.
    void changeState(const std::string& nextStateStr) override = 0;
    virtual void lifeStartChild();
    virtual void lifeStopChild();
    /// Turn in place toward `lookAtTran`, then run `action` (may be null); replaces a pending one.
    void lookAtTran(engine::Transform* lookAtTran, ActionEvent* action) override;
    virtual void lookAtStart();
    virtual void chaseStart();
    virtual void chaseStart(engine::Transform* newTarget);
    virtual void chaseStop();
    virtual void changeChaseTarget(engine::Transform* nextChaseTarget);
    virtual void moveStop();
    virtual void rotateStop();
    virtual void moveStart();
    virtual void rotateStart();
    virtual void allStop();
    virtual void allStart();
    virtual void onGUIChild(engine::DebugGui& gui);

    /// Starts the loop (ending a stopped one first); once alive, further calls change nothing.
    void lifeStart();
    /// The loop ends at its next step.
    void lifeStop();

    /// Plans toward `chasePos`: nextPosition, and the horizontal targetDis and targetDir.
    void nextMovePos(engine::Vector3 chasePos);
    void moveAll(engine::Vector3 movePos, float speederPos, float speederRot, float speeder);
    void movePos(engine::Vector3 movePos, float speederPos);
    void moveRot(engine::Vector3 movePos, float speederRot);
    void moveSpeeder(float speeder);

    void onGUI(engine::DebugGui& gui) override;

    static void describe(engine::Describer<NewAI_RootMotion>& d);

protected:
    NewAI_RootMotion() = default;
    engine::NavMeshAgent* planner() const;
    /// Moves the float toward `value` over dampTime for this frame.
    void damp(const std::string& parameter, float value);

private:
    engine::Routine Cro_chaseLife();
    void startLoop();
    /// One frame of a pending look-at.
    void lookAtStep();
    /// chaseStart by name: with an object argument its transform becomes the target.
    void chaseStartByName(engine::Object* newTarget);
    engine::RoutineId loop_ = 0;
};

} // namespace qmr
