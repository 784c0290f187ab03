#pragma once
// The game's wrapper around the engine's navigation agent, on every body that walks the mesh (the
// player, twins, rides, creatures). Callers ask it for destinations, path resets, speeds and tween
// moves instead of touching the engine agent. A tween move switches the agent off (for the player,
// through its own lock); the next destination cancels the tween and switches the agent on again.
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "math/Vector.h"
#include "time/Routine.h"
#include "tween/Tween.h"

namespace engine {
class NavMeshAgent;
class Transform;
} // namespace engine

namespace qmr {

class TestGizmo;

class NavAgent : public GameObjectParent {
public:
    engine::Ref<engine::NavMeshAgent> realNavAgent;  // the agent on the same object, looked up on first use
    engine::Ref<engine::Transform> _transform;       // the object's own transform, taken on creation
    bool isDebug = false;                            // run the debug routine
    bool isChase = false;                            // debug display: the agent's stopped flag
    engine::Ref<engine::Transform> targetTran;       // the debug panel's chase target
    bool isSetting = false;                          // the first setting has run
    float gizmoRange = 10;                           // length of the debug marker's offset, metres
    engine::Tween navTweener;                        // the running (or last) tween move; none while the agent leads
    engine::Ref<TestGizmo> testGizmo;                // the debug marker, made on demand

    void awake() override;
    /// First frame: firstSetting only (this kind does not take part in stopping time).
    void start() override;

    /// The engine agent; looked up on the object when not yet known. Null when the object has none.
    engine::NavMeshAgent* RealNavAgent();
    void RealNavAgent(engine::NavMeshAgent* agent);

    /// Once per object: takes the agent; with isDebug starts the debug routine.
    void firstSetting();
    /// Ends a tween move (the agent comes back on), then sends the agent to `position` when it is
    /// active and enabled. Always true, even when no destination could be set.
    bool SetDestination(engine::Vector3 position);
    bool SetDestination(engine::Transform* targetTran);
    /// Clears the path when the agent exists and is active and enabled.
    void ResetPath();
    void SetSpeed(float navSpeed);
    /// The engine agent's stopping distance; 0, with an error, when the object has no agent.
    float getStoppingDistance();
    void setStoppingDistance(float distance);
    void dontMove();
    /// Whether the agent moves (`pos`) and turns (`rot`) its object; it keeps planning either way.
    void dontMove(bool pos, bool rot);
    engine::Vector3 nextPosReset();
    /// Returns the agent's planned next position, then plans from `position` instead.
    engine::Vector3 nextPosReset(engine::Vector3 position);
    /// Switch the whole agent off or on (the player's freeze uses them).
    void rotateLockOn();
    void rotateLockOff();
    /// Turns about the vertical only, to face `lookPos`.
    void lookAtYSynk(engine::Vector3 lookPos);
    /// Moves the object to `movePos` over `delay` scaled seconds outside path-finding; the agent
    /// stays off until the next SetDestination.
    engine::Tween DOMove(engine::Vector3 movePos, float delay);
    /// The debug panel; its two buttons are chaseButton and stopButton.
    void guiSetting() override;
    void chaseButton();
    void stopButton();

    static void describe(engine::Describer<NavAgent>& d);

private:
    engine::Routine debugRoutine();
};

} // namespace qmr
