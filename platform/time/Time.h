#pragma once
// The engine's clocks. One frame advances every clock by 1/targetFrameRate (30 when unset);
// real time is the same virtual clock, so nothing here ever reads the wall clock.
//
// The scaled clock advances by at most maximumDeltaTime (1/3 s) a frame, whatever the time scale,
// so a frame runs at most maximumDeltaTime / fixedDeltaTime fixed steps (16 or 17 by default) and
// a huge scale slows the game instead of stalling the frame.
#include <cstdint>

namespace engine {

/// How far short of a due time a clock may land and still count as there, in seconds. The clocks
/// sum float frame lengths, which fall a hair short of decimal times (at 50 frames a second, one
/// second of frames sums to 0.99999998); a microsecond is far above that and far below a frame.
inline constexpr double clockTolerance = 1e-6;

/// True once `now` has reached `due`, both seconds on one clock. Every "is it time yet" test of
/// the engine goes through here.
constexpr bool reached(double now, double due) { return due <= now + clockTolerance; }

/// Clocks and time scale of one engine. Seconds throughout.
class Time {
public:
    /// Scale applied to game time (0 freezes it). Never negative.
    float timeScale() const { return timeScale_; }
    /// Sets the scale; a negative value is refused, logged and clamped to 0; a value that is not a
    /// finite number is refused and logged, and the scale stays as it was.
    void setTimeScale(float scale);

    /// Scaled seconds of the current frame, at most maximumDeltaTime. Inside fixedUpdate it is
    /// fixedDeltaTime: a fixed step is scaled time already.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Unscaled seconds of the current frame.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since start-up (the physics clock inside fixedUpdate).
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    /// Unscaled seconds since start-up.
    double unscaledTime() const { return unscaledTime_; }
    /// Same virtual clock as unscaledTime.
    double realtimeSinceStartup() const { return unscaledTime_; }
    /// Physics step length in scaled seconds, 0.02 s.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Values below 0.0001 s (or not finite) are refused and logged: they would stall the frame.
    void setFixedDeltaTime(float seconds);
    /// Most scaled seconds one frame may advance, 1/3 s.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    /// A value that is not a finite number above 0 is refused and logged.
    void setMaximumDeltaTime(float seconds);
    /// Physics clock: scaled time covered by fixed steps so far.
    double fixedTime() const { return fixedTime_; }
    /// Frames stepped so far; 1 during the first frame.
    int64_t frameCount() const { return frameCount_; }
    /// Requested frame rate; -1 (the default) steps at 30.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// Length of one frame in unscaled seconds.
    float frameLength() const { return targetFrameRate_ > 0 ? 1.0f / static_cast<float>(targetFrameRate_) : 1.0f / 30.0f; }
    bool inFixedStep() const { return inFixedStep_; }

    // Driven by the engine's frame.
    void beginFrame();
    bool fixedStepDue() const { return timeScale_ > 0 && reached(time_, fixedTime_ + fixedDeltaTime_); }
    void beginFixedStep() { fixedTime_ += fixedDeltaTime_; inFixedStep_ = true; }
    void endFixedStep() { inFixedStep_ = false; }

private:
    float timeScale_ = 1;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
};

} // namespace engine
