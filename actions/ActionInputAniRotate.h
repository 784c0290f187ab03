#pragma once
// Input actions that turn a lever and an endless dial by dragging across the screen. The angle is
// the normalised time (0 to 1) of the current state of an animator: a drag sets the state's speed
// parameter from the finger's movement, and a release settles the animation on the nearest notch
// (a quick flick goes one further) and runs that notch's action.
//
// Index
//   AniRotateInput .......... what both share: fields, pointer conversion, animator and sound helpers
//   ActionInputAniLever ..... n notches end to end; the angle never leaves 0..1
//   ActionInputAniRotate .... n notches round a full turn; wraps through the seam, pulses per notch
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "anim/Animator.h"
#include "time/Scheduler.h"

#include <string>
#include <vector>

namespace qmr {

class ActionFMOD_PlayCall;
class StudioEventEmitter;

/// The fields and steps the lever and the dial share. Each kind describes its fields itself, in
/// its own order.
class AniRotateInput : public ActionEvent, public xyzCheck {
public:
    XYZ dragAixs;                              // x: horizontal drag, y: vertical (y wins)
    engine::Ref<engine::Animator> rotateAni;   // its current state's normalised time is the angle
    std::string rotateAniTag = "RotateSpeed";  // the float that scales rotateAni's playback
    bool isReturnRotate = false;               // turns the other way
    int32_t maxAngleAxis = 4;                  // notches
    float rotateSpeed = 1;                     // drag gain
    std::vector<engine::Ref<ActionEvent>> angleActions;  // per notch; empty entries are skipped
    engine::Ref<engine::Animator> handleAni;   // a second animator played to the same times
    engine::Ref<ActionFMOD_PlayCall> caller;   // its emitter plays while dragging
    std::string fSoundTag;                     // emitter parameter driven by the drag
    engine::Vector2 fSoundRange;               // parameter at rest (x) and at full speed (y)
    engine::Ref<ActionEvent> selectOffAction;  // after the settle that follows a focus-out
    bool isFirstInput = false;                 // a drag is in progress
    bool isRotating = false;                   // the settle runs
    float rUnit = 0;                           // notch spacing in normalised time
    float nowAngle = 0;
    float nextAngle = 0;
    engine::Vector3 agoPos;                    // viewport point of the previous drag frame
    int32_t handDir = 0;                       // sign of the last drag component
    engine::AnimatorStateInfo rotateStateInfo;
    engine::AnimatorStateInfo rotateStateInfoHandle;
    engine::Vector3 firstPosRemember;          // viewport point of the press
    engine::Vector3 ingPosRemember;            // viewport point of the latest drag frame
    bool firstTouch = false;                   // the flick window is open
    engine::RoutineId endRotateCor = 0;        // the settle

    using ActionEvent::action;
    /// Gives the object up, then chains at once.
    void action() override;
    XYZ getAngle() override { return dragAixs; }
    /// Release: starts the settle unless one runs (the position is not used).
    void endPos(engine::Vector3 pos) override;
    /// Jumps rotateAni to notch `angleNum`; the handle stays and no notch action runs.
    void changeAngle(int32_t angleNum);

protected:
    /// Creation shared by both kinds: false (logged, the component disabled) when it cannot turn.
    bool setUp(int32_t minNotches, float unit);
    /// A press or drag is taken only while the input hub controls a selectable object.
    bool takesInput() const;
    /// Screen pixels to the main camera's viewport (through a 1600 x 900 reference screen).
    static engine::Vector3 toViewport(engine::Vector3 pixel);
    /// The component of `v` the drag reads: x when dragAixs.x, y instead when dragAixs.y.
    float dragValue(engine::Vector3 v) const;
    /// Press point minus latest point on the flick axis (x first), or 0 when no axis is set.
    float flickTravel() const;
    float angle() const;
    void setSpeeds(float rotate, float handle);
    void jumpBoth(float time);
    void runNotch(int32_t num);
    StudioEventEmitter* emitter() const;
    /// The press's first setting: stops a settle and starts a drag at `point`.
    void firstSetting(engine::Vector3 point, bool keepPlayingSound);
    /// The drag's speed from the last point to `point` (clamped to speedMax when above 0), set on
    /// both animators.
    float dragSpeed(engine::Vector3 point, float speedMax);
    void setSoundBySpeed(float speed);
    void startFlickTimer(bool realTime);
    /// Chooses the notch for the settle from nowAngle: returns num, sets `up`.
    int32_t nearestNotch(bool& up) const;
    /// The flick's notch change (-1, 0, 1) when the window is open and the travel beats `threshold`.
    int32_t flickStep(float threshold) const;
    /// The animator state snapshots (on creation and at each settle's start).
    void snapshot();
    /// The settle's end: everything stops on nextAngle and notch `num` runs.
    void arrive(int32_t num, bool stopSound);
    /// The kind's settle, one step per end of frame.
    virtual engine::Routine endRotate() = 0;

    engine::RoutineId flickTimer_ = 0;
    int32_t maxAngleLimit_ = 0;  // the largest notch changeAngle accepts

private:
    engine::Routine flickWindow(bool realTime);
};

/// A lever: n notches from one end to the other, both ends included.
class ActionInputAniLever : public AniRotateInput {
public:
    float rotateRealSpeedMax = -1;  // when above 0, the drag speed is clamped to plus or minus this
    bool isSelectOffCall = false;   // a focus-out settle is pending

    /// Creation: checks the animator and the notch count, pads angleActions, computes rUnit.
    void awake() override;
    void startPos(engine::Vector3 pos) override;
    void ingPos(engine::Vector3 pos) override;
    void focusOutAction() override;

    static void describe(engine::Describer<ActionInputAniLever>& d);

private:
    engine::Routine endRotate() override;
};

/// An endless dial: n notches round one full turn.
class ActionInputAniRotate : public AniRotateInput {
public:
    bool soundAddStyle = false;   // the sound parameter climbs while dragging instead of following the speed
    float soundAddSpeed = 0.1f;   // fraction of the range added per drag frame
    engine::Ref<ActionEvent> endAction;  // run at a focus-out
    bool isSelectOff = false;     // a focus-out happened: input is ignored until the settle ends
    float agoAniState = 0;        // normalised time at the previous haptic check

    /// Creation: as the lever's, and the drag gain is fixed at 500.
    void awake() override;
    void startPos(engine::Vector3 pos) override;
    void ingPos(engine::Vector3 pos) override;
    void focusOutAction() override;

    static void describe(engine::Describer<ActionInputAniRotate>& d);

private:
    /// One medium pulse when the angle crossed a notch boundary since the last check.
    void hapticCheck();
    engine::Routine endRotate() override;
};

} // namespace qmr
