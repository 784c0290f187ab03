#pragma once
// The animation front on animated scene objects (gimmicks, creatures, props), the IK weight
// table of an object, and the footstep emitter of a character model.
//
// Index
//   AnimationManager ...... sendParameter, sendParameterFloat, checkAni, actionCall, animationStart,
//                           animationEnd, MoveLockOff, checkParameter, changeActionAni, aniStop, aniStart,
//                           aniSpeedChange, sendAniClip, getAnimator, getPlayerTrans, camRotateBefore/After
//   IK_Manager ............ ikAction, setIKAction (rows: IK_ActionSet)
//   PlayerAniManagerEvent . RunSound
#include "actions/ActionRecords.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "gimmicks/GetPlayerTran.h"
#include "gimmicks/GimmickInterfaces.h"
#include "player/AnimationRecords.h"
#include "time/Routine.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
class Animator;
class Renderer;
class Transform;
} // namespace engine

namespace qmr {

class ActionChangeCCDIK_Weight;
class ActionEvent;
class EventObject;
class StudioEventEmitter;

/// Receives animation events by tag and runs the action wired to each tag (optionally only while
/// animator parameters hold given values); applies AniParameter records, also as timed ramps;
/// answers camera-turn callbacks and which transform is the player.
///
/// Float and speed ramps step at each end of frame on scaled time (they stand still at time scale
/// 0); they are not tracked, so two on one parameter run side by side and the later write of a
/// frame wins. A ramp works on its own copy of the record it was sent.
class AnimationManager : public engine::Behaviour, public GetPlayerTran, public CamRotate {
public:
    engine::Ref<engine::Animator> animator;    // the object's own, taken at creation
    engine::Ref<engine::Animation> animation;  // the object's legacy player, taken at creation
    engine::Ref<engine::Renderer> renderer;    // scene data, else the first on the object or below
    std::vector<ActionAniComponent> actions;   // tag -> action rows
    engine::Ref<EventObject> connectEventObject;  // the gimmick whose player this object reports
    engine::Ref<engine::Transform> playerTran;    // a fixed answer to the player question

    void awake() override;

    /// Applies one record (see the source for each kind). Nothing without an animator.
    void sendParameter(const AniParameter& parameter);
    /// The float `tag` approaches `value` with damping `dampTime` over the frame time × timeScale.
    void sendParameterFloat(const std::string& tag, float value, float dampTime, float timeScale);
    /// Runs the action of the first row tagged `callName`; false when there is none or an
    /// all-of check fails.
    bool checkAni(const std::string& callName);
    bool actionCall(const std::string& callName);
    bool animationStart(const std::string& callName);
    /// With "MoveLockOff" clears the input lock first; then checkAni.
    bool animationEnd(const std::string& callName);
    void MoveLockOff();
    bool checkParameter(const AniParameter& parameter);
    /// Every row tagged `callName` runs `changeAction` from now on (rows stay as enabled as they are).
    void changeActionAni(const std::string& callName, ActionEvent* changeAction);
    void aniStop();
    void aniStart();
    void aniSpeedChange(float speed);
    /// The legacy player cross-fades to the clip over 0.3 s.
    void sendAniClip(const std::string& aniClipName);
    engine::Animator* getAnimator();
    /// The animator, only when `tran` is this object's own transform.
    engine::Animator* getAnimator(engine::Transform* tran);

    engine::Transform* getPlayerTrans(engine::Transform* trans) override;
    void camRotateBefore() override;
    void camRotateAfter(bool notEndAction) override;
    void setPlayer(engine::Transform* playerTran) override;

    static void describe(engine::Describer<AnimationManager>& d);

private:
    engine::Routine floatRamp(AniParameter parameter);
    engine::Routine speedRamp(AniParameter parameter);
};

/// One IK weight action of an object, by tag.
struct IK_ActionSet {
    std::string tag;
    engine::Ref<ActionChangeCCDIK_Weight> actionIK;

    static void describe(engine::Describer<IK_ActionSet>& d);
};

/// The tag table of the CCD weight actions on one object, and an optional follow of a target. It
/// takes no part in stopping time.
class IK_Manager : public GameObjectParent {
public:
    bool isChase = false;
    engine::Ref<engine::Transform> followTarget;
    std::vector<IK_ActionSet> actionSets;  // built on the first frame

    void start() override;
    void update() override;
    /// Runs the first row tagged `tag`; false when there is none.
    bool ikAction(const std::string& tag);
    /// One row per ActionChangeCCDIK_Weight on this object, in component order, by its tagIK.
    void setIKAction();

    static void describe(engine::Describer<IK_Manager>& d);
};

/// The footstep emitter of a character model, restarted by the walk cycle's step event.
class PlayerAniManagerEvent : public engine::Behaviour {
public:
    bool isDebug = false;
    std::string tag;  // a label for designers
    /// A template; on the first frame this object's own copy takes its place.
    engine::Ref<StudioEventEmitter> footEmitter;

    void start() override;
    void RunSound();

    static void describe(engine::Describer<PlayerAniManagerEvent>& d);
};

} // namespace qmr
