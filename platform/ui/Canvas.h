#pragma once
// Canvas: the root of a piece of interface drawn over the screen (a screen-space overlay). The
// graphics below it are drawn and hit in hierarchy order, later siblings on top; canvases with a
// higher sortingOrder lie over lower ones, and among equal orders the later in hierarchy order lies
// on top. A canvas below another canvas belongs to its root canvas's order.
//
// An enabled canvas on an active object is known to the engine's EventSystem (made when the first
// canvas is enabled), which casts pointer events against it and keeps its layout written.
#include "core/GameObject.h"

#include <cstdint>

namespace engine {

class Canvas final : public Behaviour {
public:
    /// Drawing order among root canvases; higher lies on top.
    int32_t sortingOrder = 0;

    ~Canvas() override;

    /// True when no object above this one has a canvas.
    bool isRootCanvas() const;

    void onEnable() override;
    void onDisable() override;
    static void describe(Describer<Canvas>& d);
};

} // namespace engine
