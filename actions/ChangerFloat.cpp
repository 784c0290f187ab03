/*
 * Turns an elapsed time into a value between two ends, by a designer's curve or by seeking a
 * paused tween. changeValue() first runs firstSetting(), which measures the curve or builds the
 * tween once and sets isFirstSet; later calls reuse those results, so changed settings need
 * reFirstSetting(). Copies and moves share takeSettings() and differ in who ends up owning the
 * tween, which is killed when its changer is destroyed or overwritten.
 */
#include "actions/ChangerFloat.h"

#include "log/Log.h"
#include "reflect/Describer.h"
#include "tween/TweenSystem.h"

#include <algorithm>

namespace qmr {

// The member defaults are in place before the assignment runs, so its killTween() meets an empty
// tween.
ChangerFloat::ChangerFloat(const ChangerFloat& other) { *this = other; }

ChangerFloat& ChangerFloat::operator=(const ChangerFloat& other) {
    if (this == &other) return *this;
    // The old tween is made with setAutoKill(false), so it has to be killed before this changer
    // takes other settings.
    killTween();
    takeSettings(other);
    // Two changers must not seek one tween: the copy builds its own.
    isFirstSet = other.isFirstSet && !other.useTween;
    return *this;
}

ChangerFloat::ChangerFloat(ChangerFloat&& other) noexcept { *this = std::move(other); }

ChangerFloat& ChangerFloat::operator=(ChangerFloat&& other) noexcept {
    if (this == &other) return *this;
    killTween();
    takeSettings(other);
    // The tween and the cell it writes to move over; the moved-from changer sets up afresh.
    tweener = other.tweener;
    tweenValue = std::move(other.tweenValue);
    isFirstSet = other.isFirstSet;
    // The handle is dropped without a kill; otherwise the moved-from changer's destructor would
    // end the tween that now belongs here.
    other.tweener.reset();
    other.isFirstSet = false;
    return *this;
}

// A new field must be added here too, or copies and moves lose it. The measured curve results are
// included, which lets a copy in curve mode stay set up.
void ChangerFloat::takeSettings(const ChangerFloat& other) {
    isDebug = other.isDebug;
    useTween = other.useTween;
    ease = other.ease;
    changeCurve = other.changeCurve;
    time = other.time;
    start = other.start;
    end = other.end;
    mid = other.mid;
    aniStart = other.aniStart;
    aniMid = other.aniMid;
    aniEnd = other.aniEnd;
    aniTimeStart = other.aniTimeStart;
    aniTimeMid = other.aniTimeMid;
    aniTimeEnd = other.aniTimeEnd;
    realValue = other.realValue;
    timeValue = other.timeValue;
    isMaxEndValue = other.isMaxEndValue;
    loggedNoKeys = other.loggedNoKeys;
}

ChangerFloat::~ChangerFloat() { killTween(); }

void ChangerFloat::killTween() {
    tweener.kill();
    tweener.reset();
}

void ChangerFloat::firstSetting() {
    if (isFirstSet) return;
    isFirstSet = true;
    mid = end - start;
    realValue = start;

    if (useTween) {
        killTween();
        tweenValue = std::make_shared<float>(start);
        // The setter holds the shared cell and not this object, so it stays valid when the changer
        // moves. Without automatic killing the tween survives reaching its end and can be sought
        // back to an earlier time.
        tweener = engine::TweenSystem::current()
                      .tweenFloat(start, end, time, [cell = tweenValue](float v) { *cell = v; })
                      .setEase(ease)
                      .setAutoKill(false);
        // Paused, so that only changeValue() moves it and not the running clock.
        tweener.pause();
        if (isDebug) engine::log::info("tween from {} to {}", start, end);
        return;
    }

    const std::vector<engine::Keyframe>& keys = changeCurve.keys();
    // The set-up counts as done even without keys; curveValue() then answers with end. The log
    // flag outlives reFirstSetting(), so the error is not repeated.
    if (keys.empty()) {
        if (!loggedNoKeys) {
            engine::log::error("ChangerFloat: the curve has no keys; the change gives its end value {} at once", end);
            loggedNoKeys = true;
        }
        return;
    }
    const engine::Keyframe& first = keys.front();
    const engine::Keyframe& last = keys.back();
    aniStart = changeCurve.evaluate(first.time);
    aniEnd = changeCurve.evaluate(last.time);
    // The largest sample becomes the value that maps onto end. For key values 0, 2, 1 and a change
    // from 0 to 10, the peak gives 10 and the last key 5. A peak between two samples is missed and
    // can give a little more than end.
    if (isMaxEndValue) {
        // Sample times are counted, not summed, so a key on the 0.05 grid is hit exactly.
        for (int i = 0;; ++i) {
            const float t = static_cast<float>(i) * 0.05f;
            if (t > last.time) break;
            aniEnd = std::max(aniEnd, changeCurve.evaluate(t));
        }
    }
    aniMid = aniEnd - aniStart;
    aniTimeStart = first.time;
    aniTimeEnd = last.time;
    aniTimeMid = aniTimeEnd - aniTimeStart;
    if (isDebug) {
        engine::log::info("시작값 : {}   중간값 : {} 끝값 : {}", aniStart, aniMid, aniEnd);
        engine::log::info("시작 시간{} 중간 시간 {} 끝 시간 {}", aniTimeStart, aniTimeMid, aniTimeEnd);
        engine::log::info("시작벨류값 : {}   끝벨류값 : {}", first.value, last.value);
    }
}

void ChangerFloat::reFirstSetting() {
    isFirstSet = false;
    firstSetting();
}

float ChangerFloat::changeValue(float setTime) {
    firstSetting();
    timeValue = setTime;
    // With no distance to cover, neither the tween nor the curve is consulted.
    if (mid == 0) return end;

    if (useTween) {
        // Seeking makes the setter write the cell that the next line reads.
        tweener.seek(setTime);
        if (tweenValue) realValue = *tweenValue;
        if (isDebug) {
            engine::log::info("tween value {}", realValue);
            if (setTime >= time) engine::log::info("the tween has reached its end");
        }
        return realValue;
    }
    return curveValue(setTime);
}

float ChangerFloat::curveValue(float setTime) {
    // Must come before the division by time below.
    if (time == 0) {
        realValue = end;
        if (isDebug) engine::log::info("타임이 0입니다 즉시 실행");
        return end;
    }
    if (changeCurve.length() == 0) {
        realValue = end;
        return end;
    }
    const float fraction = setTime / time;
    // With time 2 and keys from 1 to 5, a setTime of 0.5 is a quarter of the change and lands at
    // 0.25 * 4 + 1 = 2 on the curve.
    const float t = fraction * aniTimeMid + aniTimeStart;
    timeValue = t;
    if (t <= aniTimeEnd) {
        // This also avoids a division by zero. A single-key curve comes here at every time, since
        // its time span is 0 and t stays on the key; the clamp then holds the value at end.
        if (aniMid == 0) {
            // A flat curve has no value range to stretch: follow the time instead.
            realValue = start + std::clamp(fraction, 0.0f, 1.0f) * mid;
        } else {
            // For a curve from 0 to 2 and a change from 10 to 20, a curve value of 0.5 gives 10 +
            // 0.25 * 10 = 12.5.
            realValue = start + (changeCurve.evaluate(t) - aniStart) / aniMid * mid;
        }
    } else {
        realValue = end;
        if (isDebug) engine::log::info("시간이 너무 커요");
    }
    if (isDebug) engine::log::info("애니메이션 커브 리턴값{}", realValue);
    return realValue;
}

// Keeps the raw seconds even in curve mode and leaves realValue as it was.
void ChangerFloat::setTime(float setTime) {
    firstSetting();
    timeValue = setTime;
}

// Settings are described as fields, set-up results and last values as state; tweenValue and
// loggedNoKeys are not described.
void ChangerFloat::describe(engine::Describer<ChangerFloat>& d) {
    d.field("isDebug", &ChangerFloat::isDebug);
    d.field("useTween", &ChangerFloat::useTween);
    d.field("ease", &ChangerFloat::ease);
    d.state("tweener", &ChangerFloat::tweener);
    d.field("changeCurve", &ChangerFloat::changeCurve);
    d.field("time", &ChangerFloat::time);
    d.field("start", &ChangerFloat::start);
    d.field("end", &ChangerFloat::end);
    d.state("mid", &ChangerFloat::mid);
    d.state("aniStart", &ChangerFloat::aniStart);
    d.state("aniMid", &ChangerFloat::aniMid);
    d.state("aniEnd", &ChangerFloat::aniEnd);
    d.state("aniTimeStart", &ChangerFloat::aniTimeStart);
    d.state("aniTimeMid", &ChangerFloat::aniTimeMid);
    d.state("aniTimeEnd", &ChangerFloat::aniTimeEnd);
    d.state("realValue", &ChangerFloat::realValue);
    d.state("timeValue", &ChangerFloat::timeValue);
    d.state("isFirstSet", &ChangerFloat::isFirstSet);
    d.field("isMaxEndValue", &ChangerFloat::isMaxEndValue);
}

} // namespace qmr
