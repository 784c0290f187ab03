#pragma once
// Graphic: the base of everything the interface shows. It holds a tint (alpha included, never
// clamped: fades may overshoot) and whether the pointer can hit it. Nothing is drawn headless.
#include "core/GameObject.h"
#include "math/Color.h"

namespace engine {

class Graphic : public Behaviour {
public:
    /// Tint, white and opaque unless set.
    Color color = Color::white();
    /// Whether pointer hits stop at this graphic.
    bool raycastTarget = true;

    ~Graphic() override;
    static void describe(Describer<Graphic>& d);

protected:
    Graphic() = default;
};

} // namespace engine
