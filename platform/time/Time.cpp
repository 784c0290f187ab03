/*
 * Guards the clock settings and moves the clocks on once per frame. A setter that refuses a value
 * keeps the old one. A new time scale or frame cap first counts in the next beginFrame(), which
 * adds the frame's length to an unscaled and a scaled clock.
 */
#include "time/Time.h"

#include "log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Shortest fixed step accepted: ten thousand physics steps a second.
constexpr float shortestFixedStep = 0.0001f;

} // namespace

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        log::error("Time scale {} refused: a time scale must be a finite number; it stays {}", scale, timeScale_);
        return;
    }
    if (scale < 0) {
        log::error("Time scale {} refused: a time scale cannot be negative", scale);
        // Unlike a non-finite scale, a negative one does not keep the old value but stops scaled
        // time.
        scale = 0;
    }
    timeScale_ = scale;
}

void Time::setFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < shortestFixedStep) {
        log::error("Fixed step {} s refused: it must be a finite number of at least {} s; it stays {} s", seconds,
                   shortestFixedStep, fixedDeltaTime_);
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::setMaximumDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        log::error("Maximum frame time {} s refused: it must be a finite number above 0; it stays {} s", seconds,
                   maximumDeltaTime_);
        return;
    }
    maximumDeltaTime_ = seconds;
}

void Time::beginFrame() {
    ++frameCount_;
    unscaledDeltaTime_ = frameLength();
    // In double, so a huge scale cannot overflow before the cap.
    const double scaled = static_cast<double>(unscaledDeltaTime_) * static_cast<double>(timeScale_);
    // The cap limits scaled time only: a 0.5 s frame at scale 2 with a cap of 0.25 adds 0.25 to
    // time_ and 0.5 to unscaledTime_.
    deltaTime_ = static_cast<float>(std::min(scaled, static_cast<double>(maximumDeltaTime_)));
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
}

} // namespace engine
