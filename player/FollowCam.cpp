/*
 * Moves a camera rig after a target, turns it by quarters, and resizes and shakes the camera it
 * carries. Short public calls start routines that run over many frames. Both kinds of turn share
 * the `turning` flag and finish in camRoateEnd, which lets time go on, reads the new quarter and
 * answers the requester. Following is split up: lateUpdate moves the rig, followCheck notices the
 * first arrival, and from then on update reports the movement to the background layers. awake has
 * to run first, since it finds the camera that the size, shake and slow-motion calls work on.
 */
#include "player/FollowCam.h"

#include "anim/Animator.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "gimmicks/DoTweenSet.h"
#include "gimmicks/GimmickInterfaces.h"
#include "log/Log.h"
#include "player/PlayerChangeBtn.h"
#include "math/Mathf.h"
#include "reflect/Describer.h"
#include "render/Camera.h"
#include "tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace qmr {

// Set by awake and cleared by onDestroy; callers must expect null outside that span.
engine::Ref<FollowCam> FollowCam::instens;

namespace {

engine::Time& clock() { return engine::Engine::current().time(); }

/// Distance at which the rig counts as having reached what it follows, metres.
constexpr float followReachedRange = 0.2f;

} // namespace

// ---- life cycle ----

void FollowCam::awake() {
    // Both numbers start from the yaw the rig was placed with: at 180 degrees, 180 / 90 gives
    // quarter 2.
    camRoatateNum = camRotateNumSee = yawQuarter();
    instens = this;
    rememberRotateSpeed = rotateSpeed;
    if (engine::GameObject* cam = engine::GameObject::findWithTag("MainCamera")) {
        followCam = &cam->transform();
        // The offset is in the rig's own space, so the camera swings around with the rig when the
        // rig yaws.
        cam->transform().setLocalPosition(followRange);
        camAni = cam->getComponent<engine::Animator>();
    } else {
        engine::log::error("{}: FollowCam finds no object tagged \"MainCamera\"; the rig has no camera to carry",
                           name());
    }
    // If there is no such child this stays null and camAngleDir answers zero.
    camAngleNav = transform().find("JoyPadCamDir");
}

void FollowCam::onDestroy() {
    // A newer rig may already have taken the slot in its awake; the check keeps an older one from
    // clearing it.
    if (instens == this) instens.reset();
}

void FollowCam::update() {
    GameManager* gm = GameManager::instens.get();
    // The opposite of the rig's movement since the last step: the background layers move against it.
    if (gm && gm->backGroundMovingObj.size() > 0 && isFirstUpdate)
        gm->backGroundMovingObj.invoke(agoPos - transform().position());
    // Refreshed each frame, also when nothing is reported, so a report spans one step only. A move
    // from x = 2 to x = 2.5 is reported as -0.5.
    agoPos = transform().position();
}

// Each frame covers a fixed share of the remaining way: at followSpeed 0.1 a gap of 10 m closes by
// 1 m, then by 0.9 m. The steps keep shrinking, which is why followCheck tests for a range and not
// for equal positions.
void FollowCam::lateUpdate() {
    // Once per frame and not scaled by frame time; it goes on while time is stopped.
    if (engine::Transform* target = followObj.get())
        transform().setPosition(engine::lerp(transform().position(), target->position(), followSpeed));
}

// The turn routines read this flag each frame and wait while it is set. They clear it right after
// their own stopGameTime, so stopping time for the turn does not hold the turn itself.
void FollowCam::timeStop() { turningStop = true; }

void FollowCam::timeStart() { turningStop = false; }

// ---- queries ----

CamAngleType FollowCam::getAngleType() {
    // camRoatateNum is public and can be written from outside, so the range is checked before the
    // cast; other numbers are logged and become `none`.
    if (camRoatateNum >= 0 && camRoatateNum <= 3) return static_cast<CamAngleType>(camRoatateNum);
    engine::log::info("캠 앵글이 이상해 {}", camRoatateNum);
    return CamAngleType::none;
}

engine::Vector3 FollowCam::camAngleDir(engine::Vector3 localPos) const {
    const engine::Transform* nav = camAngleNav.get();
    if (!nav) return engine::Vector3::zero();
    // Subtracting the object's position leaves only its rotation and scale. With the object
    // unturned and unscaled at (5, 0, 0), local (0, 0, 1) maps to (5, 0, 1), and the result is (0,
    // 0, 1).
    return nav->transformPoint(localPos) - nav->position();
}

int FollowCam::yawQuarter() const {
    // The modulo folds a full circle back: 360 / 90 is 4, which becomes quarter 0.
    return static_cast<int>(transform().localEulerAngles().y / 90) % 4;
}

// ---- quarter turns ----

bool FollowCam::camRotatoin(CamRotate* eventObject, int rotateCount, bool left, bool notEndAction, float,
                            bool notTimeStop) {
    if (turning) return false;
    // Set before the requester is told, so a second turn asked for from inside camRotateBefore is
    // refused.
    turning = true;
    if (eventObject) eventObject->camRotateBefore();
    startRoutine(turnStepped(eventObject, rotateCount, left, notEndAction, notTimeStop));
    return true;
}

bool FollowCam::camRotatoinTween(CamRotate* eventObject, int rotateCount, bool left, bool notEndAction,
                                 float delayTime, engine::Ease ease, bool notTimeStop) {
    if (turning) return false;
    turning = true;
    // Written only once the turn is accepted, so a refused call leaves the value as it was.
    // turnTweened takes its own copy when it begins.
    tweenDelayTime = std::max(delayTime, 0.0f);
    if (eventObject) eventObject->camRotateBefore();
    startRoutine(turnTweened(eventObject, rotateCount, left, notEndAction, ease, notTimeStop));
    return true;
}

// The four shortcuts have no requester, so nobody is called before or after the turn. They pass
// false for notTimeStop, so game time stops while they run.
void FollowCam::leftRotation() { camRotatoin(nullptr, 1, true, false, rotateSpeed, false); }

void FollowCam::rightRotation() { camRotatoin(nullptr, 1, false, false, rotateSpeed, false); }

void FollowCam::leftRotationTween(float delayTime) {
    camRotatoinTween(nullptr, 1, true, false, delayTime, engine::Ease::Linear, false);
}

void FollowCam::rightRotationTween(float delayTime) {
    camRotatoinTween(nullptr, 1, false, false, delayTime, engine::Ease::Linear, false);
}

void FollowCam::stopGameTime() {
    // Without a GameManager the turn still runs; time simply is not stopped for it.
    if (GameManager* gm = GameManager::instens.get()) gm->stopTime();
    else engine::log::info("{}: there is no GameManager to stop time for the turn", name());
}

// Adds up small rotations on real time until the goal is reached, then writes the final angles
// from the starting pose. At rotateSpeed 90 and 60 frames a second each step is 1.5 degrees, so
// one quarter takes 60 frames.
engine::Routine FollowCam::turnStepped(engine::Ref<CamRotate> eventGimmic, int rotateCount, bool left,
                                       bool notEndAction, bool notTimeStop) {
    engine::log::info("현재 사용하지 않습니다");
    co_await engine::nextFrame();
    if (!notTimeStop) stopGameTime();
    // Has to come after stopGameTime: a hold raised by that stop would otherwise keep the loop
    // waiting on itself.
    turningStop = false;
    // A negative count becomes a goal of 0: nothing turns, but camRoateEnd still runs and the
    // requester still hears the end.
    const float goal = static_cast<float>(std::max(rotateCount, 0)) * 90;
    const engine::Vector3 from = transform().localEulerAngles();
    float turned = 0;
    while (turned < goal) {
        co_await engine::endOfFrame();
        // The wait at the top of the loop comes round again, so a held turn idles frame by frame
        // and keeps what it has turned so far.
        if (turningStop) continue;
        float step = clock().unscaledDeltaTime() * rotateSpeed;
        // Written as a negation so that NaN is caught along with zero and negative steps. Such a
        // step would never reach the goal, and `turning` would stay set and refuse every later
        // turn.
        if (!(step > 0)) {
            engine::log::error("{}: FollowCam.rotateSpeed is {}; the turn ends at once", name(), rotateSpeed);
            step = goal - turned;
        }
        // Clips the last step: with 89 of 90 degrees turned, a step of 1.5 is cut to 1.
        if (turned + step >= goal) step = goal - turned;
        turned += step;
        transform().rotate({0, left ? step : -step, 0});
    }
    // Land on the goal exactly, so float error cannot make the quarter read one short.
    transform().setLocalEulerAngles({from.x, from.y + (left ? goal : -goal), from.z});
    camRoateEnd(eventGimmic.get(), notEndAction, notTimeStop);
}

// Plays a paused tween by hand, seeking it to the real time that has passed, then writes the
// target angles itself. The tween supplies the easing, while this loop decides when it moves.
engine::Routine FollowCam::turnTweened(engine::Ref<CamRotate> eventGimmic, int rotateCount, bool left,
                                       bool notEndAction, engine::Ease ease, bool notTimeStop) {
    const float goal = static_cast<float>(std::max(rotateCount, 0)) * 90;
    const engine::Vector3 now = transform().eulerAngles();
    // A left turn raises the yaw and a right turn lowers it: from 90 degrees, one quarter left
    // aims at 180 and one quarter right at 0.
    const engine::Vector3 target{now.x, now.y + (left ? goal : -goal), now.z};
    if (left)
        engine::log::info(" 회전 해야하는 각도{}현재 각도 {} 대기시간{}", engine::toString(target),
                          engine::toString(now), tweenDelayTime);
    // Copied, because tweenDelayTime is a public member that could change while the turn waits
    // between frames.
    const float duration = tweenDelayTime;
    // Paused from the start: only this routine moves it, on real time, also while time is stopped.
    engine::Tween turn = engine::TweenSystem::current().rotate(transform(), target, duration).setEase(ease);
    turn.pause();
    if (!notTimeStop) stopGameTime();
    // Cleared after stopGameTime, as in turnStepped, so that the turn's own stop does not hold it.
    turningStop = false;
    float elapsed = 0;
    // The comparison includes equality, so a duration of 0 still passes through one frame before
    // the turn ends.
    while (elapsed <= duration) {
        co_await engine::endOfFrame();
        if (turningStop) continue;
        elapsed += clock().unscaledDeltaTime();
        // The last frame usually overshoots, so the time is clamped: 0.51 s into a 0.5 s turn
        // seeks to 0.5.
        turn.seek(std::min(elapsed, duration));
    }
    // Dropped before the final angles are written, so the tween has no later say in the rig's
    // rotation.
    turn.kill();
    transform().setEulerAngles(target);
    camRoateEnd(eventGimmic.get(), notEndAction, notTimeStop);
}

// Common end of both turns. The requester may be null, either because none was given or because it
// is gone by now.
void FollowCam::camRoateEnd(CamRotate* eventGimmic, bool notEndAction, bool notTimeStop) {
    engine::log::info("회전을 완료합니다");
    // Must be cleared first: GameManager keeps time stopped while a turn runs, and a requester may
    // ask for its next turn from camRotateAfter.
    turning = false;
    if (GameManager* gm = GameManager::instens.get()) {
        // A turn that never stopped time must not start it, as something else may be holding it;
        // it only reports its end.
        if (!notTimeStop) gm->startTime();
        else gm->turnEnded();
    }
    // Read after the final angles are written and before the requester is called, so
    // camRotateAfter already sees the new quarter.
    camRoatateNum = camRotateNumSee = yawQuarter();
    angleType = getAngleType();
    if (eventGimmic) eventGimmic->camRotateAfter(notEndAction);
}

// ---- following ----

void FollowCam::followSpeedChange(float changeSpeed) { followSpeed = changeSpeed; }

void FollowCam::followSpeedChange(float delayTime, float startSpeed, float endSpeed, engine::Ease ease) {
    if (delayTime > 0) {
        followSpeed = startSpeed;
        // The setter writes through `this`, so the tween is linked to the rig and must not outlive
        // it.
        engine::TweenSystem::current()
            .tweenFloat(startSpeed, endSpeed, delayTime, [this](float v) { followSpeed = v; })
            .setEase(ease)
            .setLink(*this);
    } else {
        followSpeed = endSpeed;
    }
    // The button gets the end value at once, not the values along the ramp, so what it keeps is
    // the settled speed.
    if (PlayerChangeBtn* btn = PlayerChangeBtn::instens.get()) btn->camSettingSpeed(endSpeed);
}

void FollowCam::setFollower(engine::Transform* tran) {
    followObj = tran;
    // Reset before the check starts, because followCheck leaves its loop at once when the flag is
    // set. With a null target no check is started, and one still running ends by itself.
    _followOn = false;
    if (tran) startFollowCheck();
    if (PlayerChangeBtn* btn = PlayerChangeBtn::instens.get()) btn->camSettingFollow(tran);
}

void FollowCam::setFollowerPlayer() {
    _followOn = false;
    // Ramps of followSpeed overlap as they come: each frame the newest one writes last.
    engine::TweenSystem::current()
        .tweenFloat(followSpeed, 0.3f, 1, [this](float v) { followSpeed = v; })
        .setEase(engine::Ease::Linear)
        .setLink(*this);
    GameManager* gm = GameManager::instens.get();
    // With no GameManager the target becomes null: the rig stays where it is, and the check
    // started below ends without an arrival.
    followObj = gm ? gm->getPlayerTran() : nullptr;
    if (!gm) engine::log::info("{}: there is no GameManager to name the player to follow", name());
    startFollowCheck();
    if (PlayerChangeBtn* btn = PlayerChangeBtn::instens.get()) btn->camSettingFollow(followObj.get());
}

void FollowCam::startFollowCheck() {
    // One check at a time: the newest target is the one to reach.
    if (followCheckRoutine) stopRoutine(followCheckRoutine);
    // The id is kept so that a later target can stop this check; followCheck sets it back to 0
    // when it ends.
    followCheckRoutine = startRoutine(followCheck());
}

// Waits until the rig is within followReachedRange of its target, then marks the arrival and opens
// the movement reports.
engine::Routine FollowCam::followCheck() {
    while (!_followOn && followObj) {
        co_await engine::endOfFrame();
        engine::Transform* target = followObj.get();
        // Tested again after the wait, since the target may have been cleared or destroyed during
        // the frame.
        if (_followOn || !target) break;
        if (engine::distance(transform().position(), target->position()) <= followReachedRange) {
            _followOn = true;
            // Nothing in this class sets this back, so after the first arrival the reports go on
            // even when the target changes.
            isFirstUpdate = true;
            // Reports start from this spot, so the first one holds only movement made after the
            // arrival.
            agoPos = transform().position();
        }
    }
    followCheckRoutine = 0;
}

// Null matches a rig that follows nothing.
bool FollowCam::checkFollowObj(engine::Transform* tran) const { return tran == followObj.get(); }

// There is one slot, so a second call replaces the target remembered before.
void FollowCam::rememberFollower() { rememberFollowTran = followObj; }

// Restores only the target: `_followOn`, the arrival check and the button's setting stay as they
// are.
void FollowCam::resetRememberFollower() { followObj = rememberFollowTran; }

// Places the rig at once; if it has a target, the next lateUpdate pulls it on from here.
void FollowCam::followPosSet(engine::Vector3 goPos) { transform().setPosition(goPos); }

// ---- camera size ----

engine::Camera* FollowCam::camera() {
    // The component is looked up once and then kept. While it is missing each call tries again,
    // and callers have to handle null.
    if (!mainCam && followCam) mainCam = followCam->gameObject().getComponent<engine::Camera>();
    if (!mainCam) engine::log::error("{}: FollowCam has no camera (followCam has no Camera component)", name());
    return mainCam.get();
}

float FollowCam::isCamSize() {
    engine::Camera* cam = camera();
    return cam ? cam->orthographicSize : 0;
}

void FollowCam::setCamSize(float size) {
    // Killed rather than paused: a paused tween would be kept for good.
    camSizeTween.kill();
    engine::Camera* cam = camera();
    if (!cam) return;
    // Moves by a tenth of what is left on each call: from 5 toward 10 gives 5.5, then 5.95.
    cam->orthographicSize += (size - cam->orthographicSize) * 0.1f;
}

void FollowCam::camSizeChange(DoTweenSet& r) {
    // The old tween goes first, so two tweens never write the size at the same time.
    camSizeTween.kill();
    if (engine::Camera* cam = camera()) {
        // A start value of 0 or less means the tween begins at the present size.
        if (r.startValue > 0) cam->orthographicSize = r.startValue;
        camSizeTween = engine::TweenSystem::current()
                           .orthographicSize(*cam, r.endValue, std::max(r.delayTime, 0.0f))
                           .setEase(r.ease)
                           .setClock(engine::TweenClock::unscaled);
        // Hands the tween back to the settings, so the caller can follow or stop it.
        r.tweener = camSizeTween;
    }
    // Told even when there is no camera, so the button still keeps the wanted size.
    if (PlayerChangeBtn* btn = PlayerChangeBtn::instens.get()) btn->camSettingSize(r.endValue);
}

// ---- shake ----

void FollowCam::camImpact(int count, float time, float size) {
    // Also protects impact, which divides the time by `count`.
    if (count < 1) {
        engine::log::info("{}: a camera shake of {} legs shakes nothing", name(), count);
        return;
    }
    if (!followCam) {
        engine::log::error("{}: FollowCam has no camera object to shake", name());
        return;
    }
    startRoutine(impact(count, time, size));
}

// Moves the camera through `count` random points and then back to rest. With 4 legs in 1 second
// the share is 0.25 s, and each leg takes between 0.2 and 0.3 s.
engine::Routine FollowCam::impact(int count, float time, float size) {
    // Times and sizes of 0 or less fall back to half a second and half a metre.
    if (time <= 0) time = 0.5f;
    if (size <= 0) size = 0.5f;
    engine::Random& random = engine::Engine::current().random();
    engine::TweenSystem& tweens = engine::TweenSystem::current();
    const float legShare = time / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // Fetched again for each leg, because the camera may be destroyed during the wait.
        engine::Transform* cam = followCam.get();
        if (!cam) co_return;
        const engine::Vector3 offset{random.range(-size, size), random.range(-size, size), random.range(-size, size)};
        const float legTime = legShare * random.range(0.8f, 1.2f);
        // Offsets are taken from followRange and not from the present position, so the legs do not
        // add up to a drift.
        engine::Tween leg = tweens.moveLocal(*cam, followRange + offset, legTime);
        // Scaled: the shake holds while time is stopped.
        co_await engine::seconds(legTime);
        // Ended before the next leg starts, so two moves do not pull on the camera together.
        leg.kill();
    }
    // The return leg is started but not waited for; the routine ends while the camera still moves
    // back.
    if (engine::Transform* cam = followCam.get())
        tweens.moveLocal(*cam, followRange, legShare * random.range(0.8f, 1.2f));
}

// ---- quarter snap ----

void FollowCam::angleReset(float speed, engine::Animator* handle, std::function<void(int)> callback,
                           int checkAddAngle) {
    // One snap at a time: the flag stays set until the routine lands or angleResetCancle is
    // called.
    if (isAngleReset) return;
    isAngleReset = true;
    angleResetCoroutine = startRoutine(angleResetRoutine(speed, handle, std::move(callback), checkAddAngle));
}

// Stops the snap where it is. The rig keeps the angle it has reached and the callback is not
// called.
void FollowCam::angleResetCancle() {
    isAngleReset = false;
    if (angleResetCoroutine) stopRoutine(angleResetCoroutine);
    angleResetCoroutine = 0;
}

// Picks a quarter from the yaw, blends toward it in real time, then writes the exact angle and
// reports the index.
engine::Routine FollowCam::angleResetRoutine(float speed, engine::Ref<engine::Animator> handle,
                                             std::function<void(int)> callback, int checkAddAngle) {
    const engine::Vector3 a = transform().eulerAngles();
    const int n = static_cast<int>(a.y / 90);
    // Splits the yaw into whole quarters and a rest: 130 degrees gives n = 1 and r = 40. With
    // checkAddAngle 0 that lands on 90, and a yaw of 140 (r = 50) lands on 180.
    const float r = engine::mathf::repeat(a.y, 90);
    int target = n;
    if (r > 0) {
        // This local hides the member of the same name and is used only for the handle's animator.
        float rotateSpeed = 1;
        if (r >= 45) {
            target = checkAddAngle < 0 ? n : n + 1;
            // The closer the yaw is to a quarter, the faster the snap: r = 60 multiplies speed by
            // 1 + 15 / 45, about 1.33, and r = 45 leaves it unchanged.
            speed *= 1 + (r - 45) / 45;
        } else {
            target = checkAddAngle > 0 ? n + 1 : n;
            speed *= 1 + (45 - r) / 45;
            rotateSpeed = -1;
        }
        if (engine::Animator* h = handle.get()) h->setFloat("RotateSpeed", rotateSpeed);
    }
    // A snap that could never land would refuse every later one.
    const bool atOnce = !(speed > 0) || !std::isfinite(speed);
    if (atOnce) engine::log::error("{}: a quarter snap at speed {} lands at once", name(), speed);
    // The goal may be 360 and is not folded yet, so a rig at 340 moves on by 20 degrees and not
    // back through 340. Pitch and roll go to 0.
    const engine::Vector3 goal{0, static_cast<float>(target) * 90, 0};
    // Runs from 0 to 1. An adjusted speed of 0.1 gives 0.1 * 30 = 3 per second, so the snap takes
    // a third of a second.
    float progress = 0;
    while (isAngleReset && progress < 1) {
        co_await engine::endOfFrame();
        // Real time, so a snap also lands while time is stopped; one frame at 30 fps moves `speed`.
        progress = atOnce ? 1 : std::min(1.0f, progress + speed * 30 * clock().unscaledDeltaTime());
        transform().setEulerAngles(engine::lerp(a, goal, progress));
    }
    // Folds the target into 0 to 3: target 4 gives index 0.
    const int index = ((target % 4) + 4) % 4;
    if (isAngleReset) {
        transform().setEulerAngles({0, static_cast<float>(index) * 90, 0});
        // Called while isAngleReset is still set, so a new snap asked for from inside the callback
        // is ignored. camRoatateNum is not written here; the index leaves only through this call.
        if (callback) callback(index);
    }
    isAngleReset = false;
    angleResetCoroutine = 0;
}

// ---- slow-motion look ----

void FollowCam::setSlowEffect(bool on) {
    if (engine::Animator* ani = camAni.get()) ani->setBool("SlowEffect", on);
    else engine::log::info("{}: the camera has no animator for the slow-motion look", name());
}

void FollowCam::slowEffectOn() { setSlowEffect(true); }

void FollowCam::slowEffectOff() { setSlowEffect(false); }

// Lists the rig's members for the engine's reflection. followCheckRoutine is left out.
void FollowCam::describe(engine::Describer<FollowCam>& d) {
    d.base<GameObjectParent>();
    d.field("followObj", &FollowCam::followObj);
    d.state("followCam", &FollowCam::followCam);
    d.field("followRange", &FollowCam::followRange);
    d.state("turning", &FollowCam::turning);
    d.state("turningStop", &FollowCam::turningStop);
    d.field("rotateSpeed", &FollowCam::rotateSpeed);
    d.state("tweenDelayTime", &FollowCam::tweenDelayTime);
    d.state("rememberRotateSpeed", &FollowCam::rememberRotateSpeed);
    d.state("camRotateNumSee", &FollowCam::camRotateNumSee);
    d.state("camRoatateNum", &FollowCam::camRoatateNum);
    d.state("_followOn", &FollowCam::_followOn);
    d.field("followSpeed", &FollowCam::followSpeed);
    d.state("angleType", &FollowCam::angleType);
    d.state("camAngleNav", &FollowCam::camAngleNav);
    d.state("rememberFollowTran", &FollowCam::rememberFollowTran);
    d.state("mainCam", &FollowCam::mainCam);
    d.state("camSizeTween", &FollowCam::camSizeTween);
    d.state("agoPos", &FollowCam::agoPos);
    d.state("isFirstUpdate", &FollowCam::isFirstUpdate);
    d.state("isAngleReset", &FollowCam::isAngleReset);
    d.state("angleResetCoroutine", &FollowCam::angleResetCoroutine);
    d.state("camAni", &FollowCam::camAni);
    // The methods listed take either no argument or a single float.
    d.method("leftRotation", &FollowCam::leftRotation);
    d.method("rightRotation", &FollowCam::rightRotation);
    d.method("leftRotationTween", &FollowCam::leftRotationTween);
    d.method("rightRotationTween", &FollowCam::rightRotationTween);
    d.method("rememberFollower", &FollowCam::rememberFollower);
    d.method("resetRememberFollower", &FollowCam::resetRememberFollower);
    d.method("setFollowerPlayer", &FollowCam::setFollowerPlayer);
    d.method("slowEffectOn", &FollowCam::slowEffectOn);
    d.method("slowEffectOff", &FollowCam::slowEffectOff);
}
QMR_REGISTER(FollowCam);

} // namespace qmr
