#pragma once
// Renderer: makes its object visible (nothing is drawn headless; the state is kept for game code
// and tests).
//
// A renderer may name a shared material asset (`sharedMaterial`). material() gives the renderer
// its own copy, made on first use from the shared material (a plain material when there is none),
// so changing it never changes the asset or another renderer; changing the asset reaches every
// renderer that has no copy yet. In scene data and the dump, "material" is the renderer's own
// copy (null while it has none):
//   { "type": "Renderer", "fields": { "sharedMaterial": { "asset": "Materials/Stone" },
//                                     "material": { "color": [1, 0, 0, 1] } } }
#include "core/GameObject.h"
#include "core/Ref.h"
#include "render/Material.h"

#include <optional>

namespace engine {

namespace detail {
/// A renderer's own material, made on first use.
struct OwnMaterial {
    std::optional<Material> value;
};
} // namespace detail

class Renderer : public Component {
public:
    /// Shown or hidden; a hidden renderer keeps its material.
    bool enabled = true;
    /// The material asset this renderer shares with others, or null.
    Ref<MaterialAsset> sharedMaterial;

    /// This renderer's own material, copied from the shared one on first use.
    Material& material();
    /// What the renderer shows, without making a copy: its own material, else the shared one,
    /// else a plain material.
    const Material& shownMaterial() const;
    /// True once the renderer has its own material.
    bool hasOwnMaterial() const { return own_.value.has_value(); }
    /// Whether this renderer draws a mesh; renderers of other kinds (sprites, lines, particles)
    /// answer false, so code that needs a mesh renderer can refuse them.
    virtual bool isMeshRenderer() const { return true; }

    ~Renderer() override;
    static void describe(Describer<Renderer>& d);

private:
    detail::OwnMaterial own_;
};

template <> struct Codec<detail::OwnMaterial> {
    static void read(const nlohmann::json& j, detail::OwnMaterial& m, ReadContext& c);
    static nlohmann::json write(const detail::OwnMaterial& m, WriteContext&) {
        return m.value ? detail::writeMaterial(*m.value) : nlohmann::json();
    }
};

} // namespace engine
