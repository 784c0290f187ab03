/*
 * Keeps the screen size as a service of the engine; setSize takes both sides or neither, so a
 * refused 0 x 900 leaves the old width and height as a pair.
 */
#include "render/Screen.h"

#include "log/Log.h"

#include <cassert>

namespace engine {
namespace {


} // namespace

Screen::Screen() = default;
Screen::~Screen() = default;

Screen& Screen::current() { return Engine::current().service<Screen>(); }

Screen* Screen::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<Screen>() : nullptr;
}

bool Screen::setSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::error("Screen size {} x {} refused: both sides must be positive", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

} // namespace engine
