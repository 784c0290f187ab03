#pragma once
// A value changer: maps an elapsed time (0 to `time` seconds) to a value from `start` to `end`,
// along the designer's curve or along a tween's ease. Held by value inside the component that uses
// it (throw speeds, turns, moves, look-at speeds, IK weights, volumes) and set up on first use.
//
// Curve mode stretches the curve's key times onto 0..`time` and its value range (first key's value
// to its end value) onto `start`..`end`; a curve that overshoots its end value gives values past
// `end`. Tween mode seeks a paused float tween from `start` to `end`.
#include "math/AnimationCurve.h"
#include "reflect/Describer.h"
#include "tween/Ease.h"
#include "tween/Tween.h"

#include <memory>

namespace qmr {

class ChangerFloat {
public:
    bool isDebug = false;     // write the diagnostic lines
    bool useTween = false;    // tween mode instead of curve mode
    engine::Ease ease = engine::Ease::Unset;
    engine::Tween tweener;    // tween mode: the paused tween (set-up result)
    engine::AnimationCurve changeCurve;
    float time = 0;           // seconds that map onto the whole change
    float start = 0;
    float end = 0;
    float mid = 0;            // end - start (set-up result)
    float aniStart = 0;       // curve value at its first key (set-up result)
    float aniMid = 0;         // aniEnd - aniStart
    float aniEnd = 0;         // curve value at its last key, or its largest with isMaxEndValue
    float aniTimeStart = 0;   // time of the first key
    float aniTimeMid = 0;     // key time span
    float aniTimeEnd = 0;     // time of the last key
    float realValue = 0;      // the last value produced
    float timeValue = 0;      // the last time given (curve mode: the time mapped onto the curve)
    bool isFirstSet = false;  // set-up done
    bool isMaxEndValue = false;  // take the curve's largest sampled value as its end value

    ChangerFloat() = default;
    /// Copies the settings and set-up results; a copy in tween mode makes its own tween on first use.
    ChangerFloat(const ChangerFloat& other);
    ChangerFloat& operator=(const ChangerFloat& other);
    ChangerFloat(ChangerFloat&& other) noexcept;
    ChangerFloat& operator=(ChangerFloat&& other) noexcept;
    ~ChangerFloat();

    /// The set-up; nothing once done.
    void firstSetting();
    /// The set-up again, after the holder changed start, end, time or the curve.
    void reFirstSetting();
    /// The value at `setTime` seconds into the change.
    float changeValue(float setTime);
    /// Set-up if needed, then remembers `setTime` without computing a value.
    void setTime(float setTime);

    static void describe(engine::Describer<ChangerFloat>& d);

private:
    float curveValue(float setTime);
    void killTween();
    /// Every field but the tween, its value cell and the set-up flag, which copies and moves treat apart.
    void takeSettings(const ChangerFloat& other);
    /// Where the tween writes its value; shared with the tween's setter so a moved changer stays safe.
    std::shared_ptr<float> tweenValue;
    bool loggedNoKeys = false;
};

} // namespace qmr
