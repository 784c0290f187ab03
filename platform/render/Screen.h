#pragma once
// The screen: its size in pixels, origin at the bottom left. Landscape 1600 x 900 unless set.
//
// One screen at a time, made by whoever makes the engine (the runner, a test) and declared before
// it, so it outlives the engine's shutdown calls. Code reaches it through Screen::current().

namespace engine {

class Screen {
public:
    /// Becomes the current screen; only one may exist at a time.
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    /// The screen alive now. Calling it with none is a programming error.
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
