#pragma once
// Sprite: a named picture asset (content/assets/<path>.json). Headless runs draw nothing and decode
// no images, so a sprite carries only what the game reads of it: its name and its size in pixels.
// Images hold sprites as Refs; the installed content owns them.
#include "core/Asset.h"
#include "math/Vector.h"
#include "reflect/Describer.h"

#include <string>

namespace engine {

class Sprite : public Asset {
public:
    std::string name;
    /// Width and height in pixels.
    Vector2 size;

    ~Sprite() override;
    static void describe(Describer<Sprite>& d);
};

} // namespace engine
