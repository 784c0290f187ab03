#pragma once
// The screen: its size in pixels, origin at the bottom left. Landscape 1600 x 900 unless set.
// Also the device settings a game asks of its screen: sleep timeout, the orientations it may turn
// to, and how much time background loading may take. Nothing here draws; it is state to read back.
//
// Each engine has one, made on first use: Screen::current() (or engine.service<Screen>()).
#include "core/Engine.h"

namespace engine {

/// Screen sleep: a number of seconds, or one of these.
namespace sleepTimeout {
inline constexpr int neverSleep = -1;
inline constexpr int systemSetting = -2;
} // namespace sleepTimeout

/// How much of each frame background loads may take.
enum class LoadingPriority { low = 0, belowNormal = 1, normal = 2, high = 4 };

class Screen final : public EngineService {
public:
    Screen();
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    /// The screen of the engine alive now (made on first use); tryCurrent is null without an engine.
    static Screen& current();
    static Screen* tryCurrent();

    int width() const { return width_; }
    int height() const { return height_; }
    /// Pixels. Both must be positive; otherwise logged and the size stays as it was.
    bool setSize(int width, int height);

    /// Seconds without input before the device sleeps, or a sleepTimeout value.
    int sleepTimeout = sleepTimeout::systemSetting;
    /// The orientations the device may turn the game to.
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    LoadingPriority backgroundLoadingPriority = LoadingPriority::belowNormal;

private:
    int width_ = 1600;
    int height_ = 900;
};

} // namespace engine
