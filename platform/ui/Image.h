#pragma once
// Image: a graphic that shows a sprite (a named asset) tinted by its colour.
#include "core/Ref.h"
#include "ui/Graphic.h"
#include "ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    /// The picture; none shows the plain tint.
    Ref<Sprite> sprite;

    ~Image() override;
    static void describe(Describer<Image>& d);
};

} // namespace engine
