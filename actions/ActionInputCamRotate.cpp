/*
 * Turns touch positions into yaw of the camera rig, with sound, a handle animation and haptic
 * pulses following the turn. A press starts a drag and a short flick window, later positions
 * rotate the rig by their change since the previous one, and a release or focus-out asks FollowCam
 * for a snap that reports back through endCallBack. isFirstInput and isEndRotate keep the two
 * phases apart, and a new drag cancels a pending snap. Presses and drags need MovePoint in the
 * SItem state; a release does not.
 */
#include "actions/ActionInputCamRotate.h"

#include "actions/ActionSound.h"
#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/Transform.h"
#include "frame/StudioEventEmitter.h"
#include "log/Log.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "services/Haptics.h"

#include <algorithm>
#include <cmath>

namespace qmr {

namespace {

constexpr float flickSeconds = 0.25f;
constexpr float flickTravel = 0.03f;   // viewport units on the drag axis
// A drag of 0.01 in a frame of 0.02 s at rotateSpeed 1 turns 0.01 * 0.02 * 5000 = 1 degree.
constexpr float degreesPerDrag = 5000;  // per viewport unit per second of drag

bool inItemState() {
    const MovePoint* hub = MovePoint::instens.get();
    return hub && hub->getPointState() == PointState::SItem;
}

/// Screen pixels to a main-camera viewport point, through the 1600 x 900 layout the gains were tuned on.
bool toViewport(const ActionEvent& node, engine::Vector3 pixel, engine::Vector3& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::log::error("{}: there is no main camera to read the drag against; the touch is ignored", node.name());
        return false;
    }
    const engine::Screen& screen = engine::Screen::current();
    out = cam->screenToViewportPoint({pixel.x / static_cast<float>(screen.width()) * 1600,
                                      pixel.y / static_cast<float>(screen.height()) * 900, pixel.z});
    return true;
}

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

void pulse() { engine::Haptics::current().pulse(engine::HapticType::MediumImpact); }

} // namespace

void ActionInputCamRotate::awake() {
    // endCallBack indexes this list by quarter, so a short list gets empty entries; a longer one
    // keeps its extras.
    if (angleActions.size() < 4) angleActions.resize(4);
}

void ActionInputCamRotate::action() {
    focusOutAction();
    actionBase();
}

void ActionInputCamRotate::startPos(engine::Vector3 pos) {
    if (!inItemState()) return;
    engine::Vector3 point;
    if (!toViewport(*this, pos, point)) return;
    // Both points start at the press, so a release with no drag frame between measures zero
    // travel.
    firstPosRemember = point;
    ingPosRemember = point;
    firstTouch = true;
    dragStart(point);
    // Each press gets its own window; an earlier press's timer must not close this one.
    if (flickWindow) stopRoutine(flickWindow);
    flickWindow = startRoutine(closeFlickWindow());
}

engine::Routine ActionInputCamRotate::closeFlickWindow() {
    co_await engine::seconds(flickSeconds);
    firstTouch = false;
    flickWindow = 0;
}

// Reached from a press, or from ingPos when no drag is in progress. A pending snap is cancelled so
// that it does not compete with the finger.
void ActionInputCamRotate::dragStart(engine::Vector3 point) {
    isSelectOff = false;
    isFirstInput = true;
    FollowCam* rig = FollowCam::instens.get();
    rotateTran = rig ? &rig->transform() : nullptr;
    if (!rig) engine::log::error("{}: there is no camera rig (FollowCam) in the scene; the drag turns nothing", name());
    agoPos = point;
    if (isEndRotate) {
        if (rig) rig->angleResetCancle();
        isEndRotate = false;
    }
    setHandle(0);
    setSound(fSoundRange.x, true, false);
}

void ActionInputCamRotate::ingPos(engine::Vector3 pos) {
    if (!inItemState()) return;
    engine::Vector3 point;
    if (!toViewport(*this, pos, point)) return;
    ingPosRemember = point;
    // This position becomes the reference, so the first frame turns nothing and an old agoPos
    // causes no jump.
    if (!isFirstInput) {
        dragStart(point);
        return;
    }
    const engine::Vector3 delta = point - agoPos;
    float drag = dragAixs.x ? delta.x : 0;
    if (dragAixs.y) drag = delta.y;
    handDir = static_cast<int32_t>(signOf(drag));
    const float a = drag * engine::Engine::current().time().unscaledDeltaTime() * rotateSpeed * degreesPerDrag;
    setHandle(a);

    if (engine::Transform* rig = rotateTran.get()) {
        // r is the yaw within its quarter, read before rotate changes it. Yaw 178 gives r = 88, so
        // a = 3 makes 91 and pulses; yaw 181 gives r = 1, so a = -2 makes -1 and pulses.
        float r = std::fmod(rig->eulerAngles().y, 90.0f);
        if (r < 0) r += 90;
        if (a > 0 && r + a > 90) {
            engine::log::info("업 :{}", r + a);
            pulse();
        } else if (a < 0 && r + a < 0) {
            engine::log::info("다운 :{} ", r + a);
            pulse();
        }
        rig->rotate({0, a, 0});
    }
    // The upper value is reached at one degree per frame: a range of (0.2, 1) with a = 0.5 gives
    // 0.2 + 0.5 * 0.8 = 0.6.
    setSound(fSoundRange.x + std::min(std::fabs(a), 1.0f) * (fSoundRange.y - fSoundRange.x), false, false);
    agoPos = point;
}

void ActionInputCamRotate::endPos(engine::Vector3) {
    // One snap is already pending. A focus-out during it has set isSelectOff, which the pending
    // report then acts on.
    if (isEndRotate) return;
    isFirstInput = false;
    int extra = 0;
    // d is press minus latest point, so a quick drag from 0.40 to 0.50 gives d = -0.10 and extra =
    // 1, the sign of the drag itself. After the window has closed, extra stays 0.
    if (firstTouch) {
        float d = 0;
        if (dragAixs.x) d = firstPosRemember.x - ingPosRemember.x;
        else if (dragAixs.y) d = firstPosRemember.y - ingPosRemember.y;
        if (std::fabs(d) > flickTravel) {
            extra = d > 0 ? -1 : 1;
            engine::log::info("추가 앵글 방향 조정{}", extra);
        }
    }
    FollowCam* rig = FollowCam::instens.get();
    if (!rig) {
        // Nothing can snap or report, so nothing may wait for it: the chain after a focus-out goes on now.
        engine::log::error("{}: there is no camera rig (FollowCam) to snap; no quarter is reached", name());
        setSound(fSoundRange.x, false, true);
        if (isSelectOff && endAction) endAction->action();
        setHandle(0);
        return;
    }
    isEndRotate = true;
    // The report comes through a captured Ref that is tested for null first, not through a raw
    // this.
    engine::Ref<ActionInputCamRotate> self = this;
    rig->angleReset(endSpeed, handleAni.get(), [self](int angle) {
        if (ActionInputCamRotate* node = self.get()) node->endCallBack(angle);
    }, extra);
    setHandle(0);
}

// A drag begun meanwhile suppresses the quarter's action. isEndRotate is cleared after the
// actions, so a focus-out raised by the quarter's action returns early from endPos and its
// endAction still runs here.
void ActionInputCamRotate::endCallBack(int angle) {
    pulse();
    setSound(fSoundRange.x, false, true);
    if (!isFirstInput && angle >= 0 && angle < static_cast<int>(angleActions.size())) {
        if (ActionEvent* quarter = angleActions[static_cast<size_t>(angle)].get()) quarter->action();
    }
    if (isSelectOff && endAction) endAction->action();
    isEndRotate = false;
    setHandle(0);
}

// The flick window is closed first so that the snap gets no extra direction. isSelectOff must be
// set before endPos, which runs endAction itself when there is no rig.
void ActionInputCamRotate::focusOutAction() {
    firstTouch = false;
    if (!endAction) {
        if (MovePoint* hub = MovePoint::instens.get()) hub->resetPlayer(1.0f);
    }
    isSelectOff = true;
    endPos({});
}

void ActionInputCamRotate::setSound(float value, bool play, bool stop) {
    StudioEventEmitter* emitter = caller ? caller->studio.get() : nullptr;
    if (!emitter) return;
    // The parameter is set before Play so that the sound starts with this value.
    emitter->SetParameter(fSoundTag, value);
    if (play) emitter->Play();
    if (stop) emitter->Stop();
}

void ActionInputCamRotate::setHandle(float value) {
    if (engine::Animator* ani = handleAni.get()) ani->setFloat("RotateSpeed", value);
}

void ActionInputCamRotate::setBalanceTagDelay(const std::string& tag, float value) {
    if (tag == "RotateSpeed") rotateSpeed = value;
    else if (tag == "EndRotateSpeed") endSpeed = value;
}

float ActionInputCamRotate::getValue(const std::string& tag) {
    if (tag == "RotateSpeed") return rotateSpeed;
    if (tag == "EndRotateSpeed") return endSpeed;
    return -1;
}

void ActionInputCamRotate::describe(engine::Describer<ActionInputCamRotate>& d) {
    d.base<ActionEvent>();
    d.field("dragAixs", &ActionInputCamRotate::dragAixs);
    d.state("rotateTran", &ActionInputCamRotate::rotateTran);
    d.field("rotateAniTag", &ActionInputCamRotate::rotateAniTag);
    d.field("rotateSpeed", &ActionInputCamRotate::rotateSpeed);
    d.field("endSpeed", &ActionInputCamRotate::endSpeed);
    d.field("angleActions", &ActionInputCamRotate::angleActions);
    d.field("endAction", &ActionInputCamRotate::endAction);
    d.field("handleAni", &ActionInputCamRotate::handleAni);
    d.field("caller", &ActionInputCamRotate::caller);
    d.field("fSoundTag", &ActionInputCamRotate::fSoundTag);
    d.field("fSoundRange", &ActionInputCamRotate::fSoundRange);
    d.state("isFirstInput", &ActionInputCamRotate::isFirstInput);
    d.state("isEndRotate", &ActionInputCamRotate::isEndRotate);
    d.state("nowAngle", &ActionInputCamRotate::nowAngle);
    d.state("nextAngle", &ActionInputCamRotate::nextAngle);
    d.state("agoPos", &ActionInputCamRotate::agoPos);
    d.state("handDir", &ActionInputCamRotate::handDir);
    d.state("isSelectOff", &ActionInputCamRotate::isSelectOff);
    d.state("firstPosRemember", &ActionInputCamRotate::firstPosRemember);
    d.state("ingPosRemember", &ActionInputCamRotate::ingPosRemember);
    d.state("firstTouch", &ActionInputCamRotate::firstTouch);
}
QMR_REGISTER(ActionInputCamRotate);

} // namespace qmr
