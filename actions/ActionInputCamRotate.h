#pragma once
// The camera-turn pad: the input action of a selectable object. A drag turns the camera rig about
// its vertical axis, with a pulse at each quarter boundary it crosses; the release snaps the rig
// onto the nearest quarter and runs the action wired to the quarter it reached.
#include "actions/ActionEvent.h"
#include "actions/ActionRecords.h"
#include "actions/ActionRecords.h"
#include "anim/Animator.h"
#include "devtools/I_BalanceTagDelay.h"
#include "math/Vector.h"

#include <string>
#include <vector>

namespace qmr {

class ActionFMOD_PlayCall;

class ActionInputCamRotate : public ActionEvent, public xyzCheck, public I_BalanceTagDelay {
public:
    XYZ dragAixs;                             // x: horizontal drags turn; y: vertical (y wins while dragging)
    engine::Ref<engine::Transform> rotateTran;  // the rig, taken at every drag start
    std::string rotateAniTag = "RotateSpeed";
    float rotateSpeed = 1;                    // drag gain
    float endSpeed = 0.1f;                    // snap speed on release
    std::vector<engine::Ref<ActionEvent>> angleActions;  // for the quarters 0, 90, 180, 270
    engine::Ref<ActionEvent> endAction;       // after the snap that follows a focus-out
    engine::Ref<engine::Animator> handleAni;  // a handle driven with "RotateSpeed"
    engine::Ref<ActionFMOD_PlayCall> caller;  // its emitter plays while dragging
    std::string fSoundTag;
    engine::Vector2 fSoundRange;              // parameter at rest (x) and at full speed (y)
    bool isFirstInput = false;                // a drag is in progress
    bool isEndRotate = false;                 // a snap was asked for and has not reported
    float nowAngle = 0;
    float nextAngle = 0;
    engine::Vector3 agoPos;                   // viewport point of the previous drag frame
    int32_t handDir = 0;
    bool isSelectOff = false;                 // a focus-out happened; cleared at the next drag start
    engine::AnimatorStateInfo rotateStateInfoHandle;  // kept; not read
    engine::Vector3 firstPosRemember;         // viewport point of the press
    engine::Vector3 ingPosRemember;           // viewport point of the latest drag frame
    bool firstTouch = false;                  // the flick window, open 0.25 s from a press

    /// Creation: pads angleActions to one entry per quarter. Replaces the node's own creation step.
    void awake() override;
    using ActionEvent::action;
    /// A focus-out, then the successors at once.
    void action() override;
    void startPos(engine::Vector3 pos) override;
    void ingPos(engine::Vector3 pos) override;
    /// The release; the point is not used.
    void endPos(engine::Vector3 pos) override;
    void focusOutAction() override;
    /// The snap's report: the quarter index 0..3 the rig reached.
    void endCallBack(int angle);

    void setBalanceTagDelay(const std::string& tag, float value) override;
    float getValue(const std::string& tag) override;
    XYZ getAngle() override { return dragAixs; }

    static void describe(engine::Describer<ActionInputCamRotate>& d);

private:
    engine::RoutineId flickWindow = 0;

    void dragStart(engine::Vector3 point);
    void setSound(float value, bool play, bool stop);
    void setHandle(float value);
    engine::Routine closeFlickWindow();
};

} // namespace qmr
