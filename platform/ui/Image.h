#pragma once
// Image: a graphic that shows a sprite, named for now (sprites are not loaded yet).
#include "ui/Graphic.h"

#include <string>

namespace engine {

class Image : public Graphic {
public:
    /// The sprite's name; "" shows the plain tint.
    std::string sprite;

    ~Image() override;
    static void describe(Describer<Image>& d);
};

} // namespace engine
