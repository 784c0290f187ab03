#pragma once
// The screen: its size in pixels, origin at the bottom left. Landscape 1600 x 900 unless set.
//
// Each engine has one, made on first use: Screen::current() (or engine.service<Screen>()).
#include "core/Engine.h"

namespace engine {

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

private:
    int width_ = 1600;
    int height_ = 900;
};

} // namespace engine
