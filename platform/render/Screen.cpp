#include "render/Screen.h"

#include "core/Log.h"

#include <cassert>

namespace engine {
namespace {

Screen* currentScreen = nullptr;

} // namespace

Screen::Screen() {
    assert(!currentScreen && "only one screen may exist at a time");
    currentScreen = this;
}

Screen::~Screen() {
    if (currentScreen == this) currentScreen = nullptr;
}

Screen& Screen::current() {
    assert(currentScreen && "no screen exists");
    return *currentScreen;
}

Screen* Screen::tryCurrent() { return currentScreen; }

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
