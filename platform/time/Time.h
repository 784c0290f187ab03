#pragma once
// The engine's clocks. One frame advances every clock by 1/targetFrameRate (30 when unset);
// real time is the same virtual clock, so nothing here ever reads the wall clock.
#include <cstdint>

namespace engine {

/// Clocks and time scale of one engine. Seconds throughout.
class Time {
public:
    /// Scale applied to game time (0 freezes it). Never negative.
    float timeScale() const { return timeScale_; }
    /// Sets the scale; a negative value is refused, logged and clamped to 0.
    void setTimeScale(float scale);

    /// Scaled seconds of the current frame (the fixed step inside fixedUpdate).
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ * timeScale_ : deltaTime_; }
    /// Unscaled seconds of the current frame.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since start-up (the physics clock inside fixedUpdate).
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    /// Unscaled seconds since start-up.
    double unscaledTime() const { return unscaledTime_; }
    /// Same virtual clock as unscaledTime.
    double realtimeSinceStartup() const { return unscaledTime_; }
    /// Physics step length, 0.02 s.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float seconds) { if (seconds > 0) fixedDeltaTime_ = seconds; }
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
    bool fixedStepDue() const { return timeScale_ > 0 && fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9; }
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
    int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
};

} // namespace engine
