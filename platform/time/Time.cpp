#include "time/Time.h"

#include "core/Log.h"

namespace engine {

void Time::setTimeScale(float scale) {
    if (scale < 0) {
        log::error("Time scale {} refused: a time scale cannot be negative", scale);
        scale = 0;
    }
    timeScale_ = scale;
}

void Time::beginFrame() {
    ++frameCount_;
    unscaledDeltaTime_ = frameLength();
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
}

} // namespace engine
