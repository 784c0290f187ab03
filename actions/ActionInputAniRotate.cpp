/*
 * Turns pointer drags into animator speed and, on release, plays the animation on to a notch and
 * runs that notch's action. A press or drag event passes through toViewport, then firstSetting or
 * dragSpeed, and leaves its point in agoPos for the next event to measure from. endPos starts the
 * kind's endRotate routine, which picks a target from nowAngle and rUnit, polls the angle once a
 * frame and finishes in arrive. isFirstInput marks a drag and isRotating a settle; a focus-out
 * uses the same settle and raises a flag that keeps new input out until it is over. awake has to
 * succeed first, because setUp supplies the rUnit that the notch arithmetic divides by.
 */
#include "actions/ActionInputAniRotate.h"

#include "actions/ActionSound.h"
#include "core/Engine.h"
#include "frame/StudioEventEmitter.h"
#include "log/Log.h"
#include "player/MovePoint.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "services/Haptics.h"
#include "time/Routine.h"
#include "time/Time.h"

#include <algorithm>
#include <cmath>

namespace qmr {

namespace {

// The reference screen drag gains and flick thresholds are tuned for.
constexpr float referenceWidth = 1600;
constexpr float referenceHeight = 900;
constexpr float flickWindowSeconds = 0.25f;
constexpr const char* handleTag = "RotateSpeed";

int sign(float v) { return (v > 0) - (v < 0); }

// Looked up at each use, not kept; callers test the result because there may be no hub.
MovePoint* hub() { return MovePoint::instens.get(); }

void pulse() { engine::Haptics::current().pulse(engine::HapticType::MediumImpact); }

// Both kinds list their fields in their own order; these are the runs they share.
template <class T> void describeTurning(engine::Describer<T>& d) {
    d.template base<ActionEvent>();
    d.field("dragAixs", &T::dragAixs);
    d.field("rotateAni", &T::rotateAni);
    d.field("rotateAniTag", &T::rotateAniTag);
    d.field("isReturnRotate", &T::isReturnRotate);
    d.field("maxAngleAxis", &T::maxAngleAxis);
    d.field("rotateSpeed", &T::rotateSpeed);
}

template <class T> void describeNotchesAndSound(engine::Describer<T>& d) {
    d.field("angleActions", &T::angleActions);
    d.field("handleAni", &T::handleAni);
    d.field("caller", &T::caller);
    d.field("fSoundTag", &T::fSoundTag);
    d.field("fSoundRange", &T::fSoundRange);
}

template <class T> void describeSettle(engine::Describer<T>& d) {
    d.state("isFirstInput", &T::isFirstInput);
    d.state("isRotating", &T::isRotating);
    d.state("rUnit", &T::rUnit);
    d.state("nowAngle", &T::nowAngle);
    d.state("nextAngle", &T::nextAngle);
}

template <class T> void describeTouch(engine::Describer<T>& d) {
    d.state("agoPos", &T::agoPos);
    d.state("handDir", &T::handDir);
    d.state("rotateStateInfo", &T::rotateStateInfo);
    d.state("rotateStateInfoHandle", &T::rotateStateInfoHandle);
    d.state("firstPosRemember", &T::firstPosRemember);
    d.state("ingPosRemember", &T::ingPosRemember);
    d.state("firstTouch", &T::firstTouch);
    d.method("changeAngle", &T::changeAngle);
}

} // namespace

// ---- shared ----

void AniRotateInput::action() {
    // This is virtual, so the lever's or the dial's own focus-out runs. The settle goes on over
    // later frames, so the chain continues before the settled notch's action has run.
    focusOutAction();
    actionBase();
}

bool AniRotateInput::setUp(int32_t minNotches, float unit) {
    if (!rotateAni) {
        engine::log::error("{} : 돌릴 애니메이션이 없습니다 확인하세요 - {}", name(), CONTENTS);
        setEnabled(false);
        return false;
    }
    // The lever needs two notches because its spacing is 1 / (n - 1), the dial one because its
    // spacing is 1 / n. For a smaller count the callers pass a unit of 0, which must not get past
    // this check.
    if (maxAngleAxis < minNotches) {
        engine::log::error("{}: maxAngleAxis is {}; it turns between at least {} notches, so it is switched off", name(),
                           maxAngleAxis, minNotches);
        setEnabled(false);
        return false;
    }
    if (angleActions.size() < static_cast<size_t>(maxAngleAxis)) angleActions.resize(static_cast<size_t>(maxAngleAxis));
    rUnit = unit;
    // snapshot uses rotateAni without a test, so it has to stay below the null check.
    snapshot();
    return true;
}

bool AniRotateInput::takesInput() const {
    const MovePoint* h = hub();
    return enabled() && rotateAni && h && h->getPointState() == PointState::SItem;
}

engine::Vector3 AniRotateInput::toViewport(engine::Vector3 pixel) {
    const engine::Screen& screen = engine::Screen::current();
    const engine::Vector3 scaled{pixel.x / static_cast<float>(screen.width()) * referenceWidth,
                                 pixel.y / static_cast<float>(screen.height()) * referenceHeight, pixel.z};
    const engine::Camera* cam = engine::Camera::main();
    // With no main camera the points are zero throughout, so drag speed and flick travel come out
    // as 0.
    return cam ? cam->screenToViewportPoint(scaled) : engine::Vector3::zero();
}

float AniRotateInput::dragValue(engine::Vector3 v) const {
    float value = dragAixs.x ? v.x : 0;
    if (dragAixs.y) value = v.y;
    return value;
}

float AniRotateInput::flickTravel() const {
    const engine::Vector3 d = firstPosRemember - ingPosRemember;
    if (dragAixs.x) return d.x;
    if (dragAixs.y) return d.y;
    return 0;
}

// The value is not confined to 0..1 here: playback can carry it past either end. The lever clamps
// it and the dial wraps it before choosing a notch.
float AniRotateInput::angle() const { return rotateAni ? rotateAni->getCurrentAnimatorStateInfo(0).normalizedTime : 0; }

void AniRotateInput::setSpeeds(float rotate, float handle) {
    if (rotateAni) rotateAni->setFloat(rotateAniTag, rotate);
    if (handleAni) handleAni->setFloat(handleTag, handle);
}

void AniRotateInput::jumpBoth(float time) {
    if (rotateAni) rotateAni->playCurrent(time);
    if (handleAni) handleAni->playCurrent(time);
}

void AniRotateInput::runNotch(int32_t num) {
    if (num < 0 || static_cast<size_t>(num) >= angleActions.size()) return;
    if (ActionEvent* a = angleActions[static_cast<size_t>(num)].get()) a->action();
}

StudioEventEmitter* AniRotateInput::emitter() const { return caller ? caller->studio.get() : nullptr; }

void AniRotateInput::firstSetting(engine::Vector3 point, bool keepPlayingSound) {
    // A press during a settle cancels it before arrive, so that settle's notch action does not
    // run. Settles that follow a focus-out are protected by the callers, which refuse input while
    // their flag is up.
    if (endRotateCor) stopRoutine(endRotateCor);
    endRotateCor = 0;
    isRotating = false;
    isFirstInput = true;
    agoPos = point;
    setSpeeds(0, 0);
    if (StudioEventEmitter* e = emitter()) {
        // Either the sound starts afresh from its rest value, or a sound already playing keeps
        // both its position and the parameter value it has reached.
        if (!keepPlayingSound) {
            e->SetParameter(fSoundTag, fSoundRange.x);
            e->Play();
        } else if (!e->IsPlaying()) {
            e->Play();
        }
    }
}

float AniRotateInput::dragSpeed(engine::Vector3 point, float speedMax) {
    // Previous minus current, so a finger moving right gives a negative value. With x moving right
    // by 0.01, a frame of 0.02 s and a gain of 500, the speed is -0.1, or +0.1 with
    // isReturnRotate. handDir is taken before that flip.
    const float value = dragValue(agoPos - point);
    handDir = sign(value);
    float speed = value * engine::Engine::current().time().unscaledDeltaTime() * rotateSpeed * (isReturnRotate ? -1.0f : 1.0f);
    if (speedMax > 0) speed = std::clamp(speed, -speedMax, speedMax);
    setSpeeds(speed, speed);
    return speed;
}

void AniRotateInput::setSoundBySpeed(float speed) {
    // Only the size of the speed counts, and anything above 1 counts as 1. With a range of 2 to 6,
    // a speed of -0.5 sets 4.
    if (StudioEventEmitter* e = emitter())
        e->SetParameter(fSoundTag, fSoundRange.x + std::min(std::abs(speed), 1.0f) * (fSoundRange.y - fSoundRange.x));
}

void AniRotateInput::startFlickTimer(bool realTime) {
    firstTouch = true;
    // A new press gets a full window of its own, not what is left of the last one's.
    if (flickTimer_) stopRoutine(flickTimer_);
    flickTimer_ = startRoutine(flickWindow(realTime));
}

engine::Routine AniRotateInput::flickWindow(bool realTime) {
    if (realTime) co_await engine::realSeconds(flickWindowSeconds);
    else co_await engine::seconds(flickWindowSeconds);
    firstTouch = false;
    // Clearing the id keeps the next press from stopping a routine that has already ended.
    flickTimer_ = 0;
}

int32_t AniRotateInput::nearestNotch(bool& up) const {
    // In notch units, in double so that a notch exactly on a boundary is not lost to rounding.
    const double q = static_cast<double>(nowAngle) / static_cast<double>(rUnit);
    // With four lever notches rUnit is 1/3: an angle of 0.4 gives q = 1.2, so notch 1 with up
    // false, and 0.5 gives q = 1.5, so notch 2 with up true. up is therefore also the direction to
    // play in, since a notch rounded down to lies at or below the angle.
    auto num = static_cast<int32_t>(std::floor(q + 1e-6));
    const double rest = q - num;
    up = rest >= 0.5 - 1e-6;
    if (up) ++num;
    return num;
}

int32_t AniRotateInput::flickStep(float threshold) const {
    if (!firstTouch || !(std::abs(flickTravel()) > threshold)) return 0;
    // Press minus latest point has the same sign convention as dragSpeed, so the step carries on
    // in the direction the drag was turning.
    return sign(dragValue(firstPosRemember - ingPosRemember)) * (isReturnRotate ? -1 : 1);
}

void AniRotateInput::snapshot() {
    rotateStateInfo = rotateAni->getCurrentAnimatorStateInfo(0);
    if (handleAni) rotateStateInfoHandle = handleAni->getCurrentAnimatorStateInfo(0);
}

void AniRotateInput::endPos(engine::Vector3) {
    // A component switched off at creation has nothing to settle.
    if (isRotating || !enabled() || !rotateAni) return;
    isFirstInput = false;
    isRotating = true;
    if (handleAni) handleAni->setFloat(handleTag, 0);
    endRotateCor = startRoutine(endRotate());
}

void AniRotateInput::arrive(int32_t num, bool stopSound) {
    // The flags and the routine id are reset before runNotch, so a notch action that calls back
    // into this component finds it settled.
    isRotating = isFirstInput = false;
    setSpeeds(0, 0);
    if (handleAni) handleAni->playCurrent(nextAngle);
    if (StudioEventEmitter* e = emitter(); e && stopSound) {
        e->SetParameter(fSoundTag, fSoundRange.x);
        e->Stop();
    }
    // The settle loop stops on the first frame at or past the target, so this jump removes the
    // overshoot.
    rotateAni->playCurrent(nextAngle);
    endRotateCor = 0;
    runNotch(num);
}

void AniRotateInput::changeAngle(int32_t angleNum) {
    if (angleNum < 0) {
        engine::log::info("0보다 작은 앵글은 없음");
        return;
    }
    // The limit stays 0 until awake succeeds. With four notches the lever accepts up to 3, which
    // is time 1, and the dial up to 4, also time 1.
    if (angleNum > maxAngleLimit_) {
        engine::log::info("MaxAngle보다 큼");
        return;
    }
    engine::log::info("앵글 변경하러 들어옵니다 : {}", static_cast<float>(angleNum) / static_cast<float>(maxAngleAxis));
    if (rotateAni) rotateAni->playCurrent(static_cast<float>(angleNum) * rUnit);
}

// ---- ActionInputAniLever ----

void ActionInputAniLever::awake() {
    // Both ends are notches, so four notches lie at 0, 1/3, 2/3 and 1. The condition avoids
    // dividing by zero for a single notch, which setUp then rejects.
    if (!setUp(2, maxAngleAxis >= 2 ? 1.0f / static_cast<float>(maxAngleAxis - 1) : 0)) return;
    // Notch n would put the lever past its far end.
    maxAngleLimit_ = maxAngleAxis - 1;
}

void ActionInputAniLever::startPos(engine::Vector3 pos) {
    // A press accepted while a focus-out is pending would cancel its settle, and the code that
    // gives the object up at the end of endRotate would not run.
    if (!takesInput() || isSelectOffCall) return;
    const engine::Vector3 point = toViewport(pos);
    // Setting both points makes the travel 0 for a release without a drag frame, so a plain tap is
    // not a flick.
    firstPosRemember = ingPosRemember = point;
    firstSetting(point, false);
    startFlickTimer(false);
}

void ActionInputAniLever::ingPos(engine::Vector3 pos) {
    if (!takesInput() || isSelectOffCall) return;
    const engine::Vector3 point = toViewport(pos);
    ingPosRemember = point;
    // A drag frame can arrive with no drag open, for instance when the press was refused. It then
    // acts as the press, turning nothing yet and opening no flick window.
    if (!isFirstInput) {
        firstSetting(point, false);
        return;
    }
    const float speed = dragSpeed(point, rotateRealSpeedMax);
    const float t = angle();
    if (t < 0) jumpBoth(0);
    else if (t > 1) jumpBoth(1);
    setSoundBySpeed(speed);
    agoPos = point;
}

void ActionInputAniLever::focusOutAction() {
    // Set before endPos, which does nothing if a settle is already running; that settle then finds
    // the flag at its end.
    isSelectOffCall = true;
    endPos({});
}

engine::Routine ActionInputAniLever::endRotate() {
    nowAngle = std::clamp(angle(), 0.0f, 1.0f);
    setSpeeds(0, 0);
    jumpBoth(nowAngle);
    snapshot();
    co_await engine::endOfFrame();

    const int32_t n = maxAngleAxis;
    bool up = false;
    int32_t num = nearestNotch(up);
    if (num > n - 1) {
        engine::log::info("1을 넘을수 없는 구조 {}", nowAngle);
        num = n - 1;
    }
    float factor = 2;
    // The flick counts from the nearest notch. With four notches, 0.5 rounds up to notch 2 and a
    // backward flick makes it 1, so up has to be replaced by the flick's direction. The larger
    // factor plays at 0.5 instead of 0.2.
    if (const int32_t e = flickStep(0.05f)) {
        num += e;
        factor = 5;
        up = e > 0;
    }
    // A flick past an end stays on the end notch. The target is written as exactly 1 or 0, not as
    // a product that could be rounded.
    if (num >= n) {
        num = n - 1;
        nextAngle = 1;
    } else if (num < 0) {
        num = 0;
        nextAngle = 0;
    } else {
        nextAngle = static_cast<float>(num) * rUnit;
    }
    co_await engine::endOfFrame();

    const float speed = factor * (up ? 0.1f : -0.1f);
    setSpeeds(speed, speed);
    for (;;) {
        nowAngle = angle();
        // Tested by order, not equality, because a frame's step can carry the angle over the
        // target. An angle already on its notch leaves at once.
        if (up ? nowAngle >= nextAngle : nowAngle <= nextAngle) break;
        engine::log::info("레버 조정중");
        co_await engine::endOfFrame();
    }

    arrive(num, true);
    nowAngle = angle();
    // The notch's action has already run in arrive. The flag drops before the give-up step, so
    // input is no longer refused when that step runs.
    if (isSelectOffCall) {
        isSelectOffCall = false;
        if (ActionEvent* off = selectOffAction.get()) off->action();
        else if (MovePoint* h = hub()) h->resetPlayer(1.0f);
    }
}

void ActionInputAniLever::describe(engine::Describer<ActionInputAniLever>& d) {
    describeTurning(d);
    d.field("rotateRealSpeedMax", &ActionInputAniLever::rotateRealSpeedMax);
    describeNotchesAndSound(d);
    d.field("selectOffAction", &ActionInputAniLever::selectOffAction);
    describeSettle(d);
    describeTouch(d);
    d.state("isSelectOffCall", &ActionInputAniLever::isSelectOffCall);
}
QMR_REGISTER(ActionInputAniLever);

// ---- ActionInputAniRotate ----

void ActionInputAniRotate::awake() {
    // The end of the turn is the start again, so four notches lie at 0, 0.25, 0.5 and 0.75, with
    // no separate notch at 1.
    if (!setUp(1, maxAngleAxis >= 1 ? 1.0f / static_cast<float>(maxAngleAxis) : 0)) return;
    rotateSpeed = 500;
    // Notch n is a full turn: the same place as notch 0.
    maxAngleLimit_ = maxAngleAxis;
}

void ActionInputAniRotate::startPos(engine::Vector3 pos) {
    if (!takesInput() || isSelectOff) return;
    const engine::Vector3 point = toViewport(pos);
    firstPosRemember = ingPosRemember = point;
    firstSetting(point, soundAddStyle);
    startFlickTimer(true);
}

void ActionInputAniRotate::ingPos(engine::Vector3 pos) {
    if (!takesInput() || isSelectOff) return;
    const engine::Vector3 point = toViewport(pos);
    ingPosRemember = point;
    if (!isFirstInput) {
        firstSetting(point, soundAddStyle);
        return;
    }
    // Measures what the speed set on earlier frames has turned, before this frame's speed replaces
    // it. The settle does not come through here and gives its own pulse.
    hapticCheck();
    const float speed = dragSpeed(point, -1);
    if (!soundAddStyle) {
        setSoundBySpeed(speed);
    } else if (StudioEventEmitter* e = emitter()) {
        // Climbs by a share of the range each drag frame and stays within the range.
        const float p = e->getParameter(fSoundTag);
        // std::clamp needs its lower bound first, also when the range is given from high to low.
        const float lo = std::min(fSoundRange.x, fSoundRange.y);
        const float hi = std::max(fSoundRange.x, fSoundRange.y);
        if (p < fSoundRange.y)
            e->SetParameter(fSoundTag, std::clamp(p + (fSoundRange.y - fSoundRange.x) * soundAddSpeed, lo, hi));
        else e->SetParameter(fSoundTag, fSoundRange.y);
    }
    agoPos = point;
}

void ActionInputAniRotate::hapticCheck() {
    float t = angle();
    if (t < 0) t += 1;
    if (t != agoAniState) {
        // r is how far t lies above the notch below it, so travel is the old angle's height above
        // that same notch. With rUnit 0.25, falling from 0.30 to 0.20 gives 0.30, more than one
        // notch, and pulses; rising from 0.20 to 0.30 gives -0.05 and pulses; rising from 0.26 to
        // 0.30 gives 0.01 and does not.
        const float r = std::fmod(t, rUnit);
        const float travel = agoAniState - t + r;
        if (agoAniState > t ? travel > rUnit : travel < 0) pulse();
    }
    agoAniState = t;
}

void ActionInputAniRotate::focusOutAction() {
    if (MovePoint* h = hub()) h->inputLockOn();
    // Closes the flick window, so giving the dial up settles on the nearest notch even right after
    // a press.
    firstTouch = false;
    // endAction runs at once, while selectOffAction waits for the end of the settle. With neither
    // set, the hub resets the player here, without waiting for the settle as the lever does.
    if (ActionEvent* end = endAction.get()) end->action();
    else if (!selectOffAction)
        if (MovePoint* h = hub()) h->resetPlayer(1.0f);
    // arrive leaves the sound playing in this style, so it is stopped here.
    if (soundAddStyle)
        if (StudioEventEmitter* e = emitter()) {
            e->SetParameter(fSoundTag, fSoundRange.x);
            e->Stop();
        }
    isSelectOff = true;
    endPos({});
}

engine::Routine ActionInputAniRotate::endRotate() {
    const float t = angle();
    // An angle of -0.2 becomes 0.8 and 2.3 becomes 0.3. A tiny negative angle can round to exactly
    // 1, which the next line turns into 0.
    nowAngle = t - std::floor(t);  // into [0, 1)
    if (nowAngle >= 1) nowAngle = 0;
    jumpBoth(nowAngle);
    snapshot();
    co_await engine::endOfFrame();

    const int32_t n = maxAngleAxis;
    setSpeeds(0, 0);
    bool up = false;
    int32_t num = nearestNotch(up);
    // Rounded up onto the seam: start one turn back so the clip runs up through it to notch 0.
    if (num >= n) jumpBoth(nowAngle - 1);
    float factor = 1;
    num %= n;
    // Flicks work from the shifted position too. At 0.9 with four notches the clip was moved to
    // -0.1 and num is 0: a forward flick then runs up to 0.25, a backward one down to -0.25, which
    // is notch 3.
    if (const int32_t e = flickStep(0.03f)) {
        num += e;
        factor = 5;
        up = e > 0;
    }
    if (num < 0) {
        num += n;
        nextAngle = static_cast<float>(num) * rUnit - 1;  // down through the seam
    } else if (num >= n) {
        num -= n;
        // Notch 0 reached from below is played to as 1, so the clip keeps running forward and does
        // not turn back.
        nextAngle = 1;
    } else {
        nextAngle = static_cast<float>(num) * rUnit;
    }
    co_await engine::endOfFrame();

    const float speed = factor * (up ? 0.1f : -0.1f);
    setSpeeds(speed, speed);
    for (;;) {
        nowAngle = angle();
        if (up ? nowAngle >= nextAngle : nowAngle <= nextAngle) break;
        co_await engine::endOfFrame();
    }
    pulse();
    co_await engine::endOfFrame();

    arrive(num, !soundAddStyle);
    // isSelectOff is still set while the action runs, so input stays refused until the action
    // returns.
    if (isSelectOff)
        if (ActionEvent* off = selectOffAction.get()) off->action();
    isSelectOff = false;
    nowAngle = angle();
}

void ActionInputAniRotate::describe(engine::Describer<ActionInputAniRotate>& d) {
    describeTurning(d);
    describeNotchesAndSound(d);
    d.field("soundAddStyle", &ActionInputAniRotate::soundAddStyle);
    d.field("soundAddSpeed", &ActionInputAniRotate::soundAddSpeed);
    d.field("endAction", &ActionInputAniRotate::endAction);
    d.field("selectOffAction", &ActionInputAniRotate::selectOffAction);
    describeSettle(d);
    d.state("isSelectOff", &ActionInputAniRotate::isSelectOff);
    describeTouch(d);
    d.state("agoAniState", &ActionInputAniRotate::agoAniState);
}
QMR_REGISTER(ActionInputAniRotate);

} // namespace qmr
