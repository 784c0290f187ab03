#pragma once
// Base of the creatures whose own code moves the body: each frame the kind plans toward a point
// through its navigation agent (which only plans, never moving the body), turns the body toward
// the planned direction and walks it forward. The kind owns its state machine; this base runs it
// once after the end of every frame, in a fixed order: agent reset, chaseInit, stateCalc,
// stateCheke. Everything runs on scaled time: while time stands still the loop still runs, but
// nothing turns, moves or counts.
#include "core/Component.h"
#include "core/Ref.h"
#include "creatures/CreatureInterfaces.h"
#include "frame/I_Init.h"
#include "math/Vector.h"
#include "reflect/Codec.h"
#include "ui/DebugGui.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace qmr {

class NavAgent;

/// Whether a frame's turn is capped at the turn rate.
enum class AIRotateType : int32_t { MaxRotLimit = 0, NotRotLimit = 1 };

constexpr auto enumEntries(AIRotateType) {
    return std::to_array<engine::EnumEntry<AIRotateType>>(
        {{AIRotateType::MaxRotLimit, "MaxRotLimit"}, {AIRotateType::NotRotLimit, "NotRotLimit"}});
}

class NewAI_TransMove : public engine::Behaviour, public I_Init, public I_AIStateChange, public engine::GuiClient {
public:
    std::string forwardTag = "Forward";      // animator float: forward motion
    std::string turnTag = "Turn";            // animator parameter: turning
    std::string moveSpeedTag = "MoveSpeed";  // animator float: speed multiplier
    bool isDebug = false;                    // shows the debug buttons
    engine::Ref<engine::Animator> ani_;      // the object's own when unset
    engine::Ref<engine::Transform> tran_;    // the moved body; the object's own when unset
    engine::Ref<engine::Transform> chaseTarget;  // the player when unset at the first frame
    float moveSpeed = 1;                     // forward speed, units per second
    float rotateSpeed = 100;                 // turning cap, degrees per second
    float realRotateSpeed = 0;               // run time: this frame's yaw step, degrees
    engine::Ref<NavAgent> nav_;              // run time: the planning agent on the body's object
    engine::Vector3 nextPosition;            // run time: planned direction, normalised, body frame
    float targetDis = 0;                     // run time: distance to the last point measured
    float targetDir = 0;                     // run time: world bearing to it, degrees (0 = +Z, +X positive)
    float targetAngle = 0;                   // run time: shortest yaw turn toward it, -180..180
    bool isLife = false;                     // the loop runs
    bool isChase = false;                    // chasing is on
    AIRotateType aIRotateType = AIRotateType::MaxRotLimit;
    bool isLifePause = false;                // the loop skips its work

    void awake() override;
    void start() override;
    /// Switched off and on again while alive: the loop starts again.
    void onEnable() override;

    /// The kind's one-time set-up; runs before the first frame and again on re-initialisation, so
    /// it must be safe to run twice.
    void init() override = 0;
    /// One plain chase step toward chaseTarget (measure, steer, turn, move); nothing without one.
    virtual void moving();
    /// Freezing hooks of pause and reStart: by default the animator's speed goes to 0 and back to 1.
    virtual void childPause();
    virtual void childReStart();
    virtual void chaseInit() = 0;
    /// The current state's work for this frame; may choose a next state.
    virtual void stateCalc() = 0;
    /// When the next state differs from the current one: switch and run the new state's entry work.
    virtual void stateCheke() = 0;
    /// Asks for the state the text names (see AIStateRequest.h); the loop switches at its next step.
    void changeState(const std::string& nextStateSrt) override = 0;
    /// Kinds choose their first state here.
    virtual void lifeStartChild();
    virtual void chaseStart();
    virtual void changeChaseTarget(engine::Transform* nextChaseTarget);
    /// Rows a kind adds under the base's debug buttons.
    virtual void onGUIChild(engine::DebugGui& gui);

    /// Starts the loop; once alive, further calls change nothing.
    void lifeStart();
    void pause();
    void reStart();

    /// Plans toward `targetPos` and sets nextPosition and this frame's yaw step.
    void nextMoveRotCalc(engine::Vector3 targetPos);
    /// Measures targetDis, targetDir and targetAngle toward `chaseVector`.
    void nextMoveDisDirCalc(engine::Vector3 chaseVector);
    /// Turns the body about its up axis by realRotateSpeed times `childRotate` degrees.
    void moveRot(float childRotate);
    /// Moves the body along its forward by moveSpeed times frame time times `childSpeed`.
    void movePos(float childSpeed);

    void onGUI(engine::DebugGui& gui) override;

    static void describe(engine::Describer<NewAI_TransMove>& d);

protected:
    NewAI_TransMove() = default;
    /// The engine agent that plans for the body, when there is one.
    engine::NavMeshAgent* planner() const;

private:
    engine::Routine Cro_chaseLife();
    void startLoop();
    engine::RoutineId loop_ = 0;
};

} // namespace qmr
