#pragma once
// Sprite: a named picture asset (content/assets/<path>.json). Headless runs draw nothing and decode
// no images, so a sprite carries only what the game reads of it: its name and its size in pixels.
// Images hold sprites as Refs; the installed content owns them, or the texture a sprite was made from.
#include "core/Asset.h"
#include "core/Ref.h"
#include "render/Texture.h"
#include "math/Vector.h"
#include "reflect/Describer.h"

#include <string>

namespace engine {

class Sprite : public Asset {
public:
    std::string name;
    /// Width and height in pixels.
    Vector2 size;

    /// Run time only: the texture it shows, the pivot (fractions of its size) and its scale.
    Ref<Texture> texture;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    ~Sprite() override;
    /// A sprite of the whole texture, destroyed with it.
    static Sprite& create(Texture& texture, Vector2 pivot, float pixelsPerUnit);
    static void describe(Describer<Sprite>& d);
};

} // namespace engine
