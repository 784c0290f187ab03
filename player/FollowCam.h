#pragma once
// The camera rig of a stage scene: follows a target once per frame, carries the orthographic camera
// as a child, turns in quarter turns about the vertical (stopping game time while it turns), tweens
// and eases the camera's size, shakes the camera, snaps to the nearest quarter after a drag-turn,
// reports its own movement to the background layers and turns stick input into camera space.
// GameManager keeps time stopped while a quarter turn runs.
//
// Index
//   CamAngleType ..... the rig's quarter as an enumeration
//   PlayerChangeBtn .. what the rig tells the character-switch button
//   FollowCam ........ the rig
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "math/Vector.h"
#include "reflect/Codec.h"
#include "time/Routine.h"
#include "time/Scheduler.h"
#include "tween/Ease.h"
#include "tween/Tween.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Animator;
class Camera;
class Transform;
} // namespace engine

namespace qmr {

class CamRotate;
class PlayerCtrl;
struct DoTweenSet;

enum class CamAngleType : int32_t { Angle_0 = 0, Angle_90 = 1, Angle_180 = 2, Angle_270 = 3, none = 4 };

constexpr auto enumEntries(CamAngleType) {
    using A = CamAngleType;
    return std::to_array<engine::EnumEntry<CamAngleType>>({{A::Angle_0, "Angle_0"},
                                                           {A::Angle_90, "Angle_90"},
                                                           {A::Angle_180, "Angle_180"},
                                                           {A::Angle_270, "Angle_270"},
                                                           {A::none, "none"}});
}

/// The character-switch button keeps the camera settings of the current player so that a switch
/// back restores them, and learns the section a teleport reaches. The button has no kind of its own
/// yet; only what the rig and the actions tell it is here.
class PlayerChangeBtn {
public:
    virtual ~PlayerChangeBtn() = default;
    static engine::Ref<PlayerChangeBtn> instens;
    virtual void camSettingSpeed(float speed) = 0;
    virtual void camSettingSize(float size) = 0;
    virtual void camSettingFollow(engine::Transform* follow) = 0;
    /// The section the player now stands in.
    virtual void sectionSet(const std::string& sectionTag) = 0;
    /// The section of every entry that is `player`.
    virtual void sectionSet(PlayerCtrl* player, const std::string& sectionTag) = 0;
};

class FollowCam : public GameObjectParent {
public:
    static engine::Ref<FollowCam> instens;

    engine::Ref<engine::Transform> followObj;  // what the rig follows
    engine::Ref<engine::Transform> followCam;  // the camera object, found by the tag "MainCamera"
    engine::Vector3 followRange{10, 15, -10};  // the camera's local position, and where shakes rest
    bool turning = false;                      // a quarter turn is running
    bool turningStop = false;                  // the running turn holds: someone else stopped time
    float rotateSpeed = 90;                    // degrees per real second of a stepped turn
    float tweenDelayTime = 0;                  // seconds of the last tweened turn
    float rememberRotateSpeed = 0;
    int32_t camRotateNumSee = 0;
    int32_t camRoatateNum = 0;                 // quarter index 0 to 3 of the rig's yaw; writable
    bool _followOn = false;                    // reached followObj since it was set
    float followSpeed = 0.1f;                  // fraction of the way per frame, not scaled by frame time
    CamAngleType angleType = CamAngleType::Angle_0;
    engine::Ref<engine::Transform> camAngleNav;  // child "JoyPadCamDir"
    engine::Ref<engine::Transform> rememberFollowTran;
    engine::Ref<engine::Camera> mainCam;       // the camera component of followCam, found on first use
    engine::Tween camSizeTween;
    engine::Vector3 agoPos;                    // the rig's position at the previous frame step
    bool isFirstUpdate = false;                // movement reports have started
    bool isAngleReset = false;                 // a quarter snap is running
    engine::RoutineId angleResetCoroutine = 0;
    engine::Ref<engine::Animator> camAni;      // the camera object's animator

    /// Creation: the quarter from the local yaw, the instance, the camera at followRange, the stick
    /// direction object.
    void awake() override;
    void onDestroy() override;
    /// Movement report to the background layers.
    void update() override;
    /// The follow step.
    void lateUpdate() override;
    /// A stop by someone else holds a running turn.
    void timeStop() override;
    void timeStart() override;

    bool followOn() const { return _followOn; }
    CamAngleType getAngleType();
    /// `localPos` turned and scaled by the stick direction object into world space; zero without it.
    engine::Vector3 camAngleDir(engine::Vector3 localPos) const;
    bool isTuning() const { return turning; }

    /// Stepped turn of `rotateCount` quarters at this rig's own rotateSpeed (the argument is not
    /// used). Refused, before the requester hears anything, while a turn runs; answers whether it
    /// was taken. The requester hears camRotateBefore now and camRotateAfter at the end.
    bool camRotatoin(CamRotate* eventObject, int rotateCount, bool left, bool notEndAction, float rotateSpeed,
                     bool notTimeStop);
    /// The same turn eased over `delayTime` real seconds (negative counts as 0), the shortest way.
    bool camRotatoinTween(CamRotate* eventObject, int rotateCount, bool left, bool notEndAction, float delayTime,
                          engine::Ease ease, bool notTimeStop);
    void leftRotation();
    void rightRotation();
    void leftRotationTween(float delayTime);
    void rightRotationTween(float delayTime);

    void followSpeedChange(float changeSpeed);
    /// followSpeed from `startSpeed` to `endSpeed` over `delayTime` scaled seconds; at once without
    /// a positive time.
    void followSpeedChange(float delayTime, float startSpeed, float endSpeed, engine::Ease ease);
    void setFollower(engine::Transform* tran);
    void setFollowerPlayer();
    bool checkFollowObj(engine::Transform* tran) const;
    void rememberFollower();
    void resetRememberFollower();
    void followPosSet(engine::Vector3 goPos);

    /// The camera's orthographic size; 0 without a camera.
    float isCamSize();
    /// One easing step toward `size` (a tenth of the rest), meant for every frame; stops a size tween.
    void setCamSize(float size);
    /// Size tween on real time from the settings; the tween is written back into `r.tweener`.
    void camSizeChange(DoTweenSet& r);
    /// Shakes the camera `count` times over about `time` scaled seconds, up to `size` metres.
    void camImpact(int count, float time, float size);
    /// Snaps the rig onto the nearest quarter (or the one `checkAddAngle` leans to); ignored while
    /// a snap runs. `callback` hears the final quarter index.
    void angleReset(float speed, engine::Animator* handle, std::function<void(int)> callback, int checkAddAngle);
    void angleResetCancle();
    void slowEffectOn();
    void slowEffectOff();

    static void describe(engine::Describer<FollowCam>& d);

private:
    engine::Routine turnStepped(engine::Ref<CamRotate> eventGimmic, int rotateCount, bool left, bool notEndAction,
                                bool notTimeStop);
    engine::Routine turnTweened(engine::Ref<CamRotate> eventGimmic, int rotateCount, bool left, bool notEndAction,
                                engine::Ease ease, bool notTimeStop);
    void camRoateEnd(CamRotate* eventGimmic, bool notEndAction, bool notTimeStop);
    void stopGameTime();
    engine::Routine followCheck();
    void startFollowCheck();
    engine::Routine impact(int count, float time, float size);
    engine::Routine angleResetRoutine(float speed, engine::Ref<engine::Animator> handle,
                                      std::function<void(int)> callback, int checkAddAngle);
    engine::Camera* camera();
    void setSlowEffect(bool on);
    /// The quarter index of the local yaw, truncated: 89.9 degrees is quarter 0.
    int yawQuarter() const;

    engine::RoutineId followCheckRoutine = 0;
};

} // namespace qmr
