#pragma once
// Renderer: makes its object visible (nothing is drawn headless; the state is kept for game code
// and tests). Each renderer owns one material instance.
#include "core/GameObject.h"
#include "render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    /// Shown or hidden; a hidden renderer keeps its material.
    bool enabled = true;
    /// This renderer's own material.
    Material material;

    ~Renderer() override;
    static void describe(Describer<Renderer>& d);
};

} // namespace engine
