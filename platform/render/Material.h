#pragma once
// A renderer's material: named colour properties and shader keywords, nothing more (nothing is
// drawn). A material asset (MaterialAsset) is shared by the renderers that name it; a renderer's
// material() is its own copy (see Renderer).
//
// Colour properties are named as shaders name them: "_Color" is the main colour (the `color`
// shortcut), "_EmissionColor" the glow. A new material has "_Color" white and nothing else.
//
// In scene data a material is an object; every key may be left out:
//   { "color": [r, g, b, a],
//     "colors": [ { "key": "_EmissionColor", "value": [r, g, b, a] } ],
//     "keywords": [ "_EMISSION" ] }
// "colors" lists the other named colours ("_Color" there is the same property as "color"; giving
// it both ways is an error). Colours are never clamped.
#include "core/Asset.h"
#include "math/Color.h"
#include "reflect/Codec.h"
#include "reflect/Describer.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Material {
public:
    /// The main colour's property name.
    static constexpr std::string_view mainColor = "_Color";

    /// The main colour ("_Color").
    Color color() const { return getColor(mainColor); }
    void setColor(Color c) { setColor(mainColor, c); }

    /// True when the colour property was set (or is "_Color").
    bool hasProperty(std::string_view property) const;
    /// The property's colour; one never set reads as opaque black, as an unlit shader default.
    Color getColor(std::string_view property) const;
    /// Sets the property, adding it when new.
    void setColor(std::string_view property, Color c);
    /// Every colour property in the order first set, "_Color" first. Valid until a property is added.
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

    /// Keywords switch shader features ("_EMISSION"); each is held once, in the order enabled.
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    bool operator==(const Material&) const = default;

private:
    std::vector<std::pair<std::string, Color>> colors_{{std::string(mainColor), Color::white()}};
    std::vector<std::string> keywords_;
};

/// A material shared through content (content/assets/<path>.json):
///   { "type": "MaterialAsset", "fields": { "material": { ... as above ... } } }
class MaterialAsset : public Asset {
public:
    Material material;
    ~MaterialAsset() override;
    static void describe(Describer<MaterialAsset>& d);
};

namespace detail {
/// Reads a material into `out`, which is left alone (and false returned) on any error.
bool readMaterial(const nlohmann::json& j, Material& out, ReadContext& c);
nlohmann::json writeMaterial(const Material& m);
} // namespace detail

template <> struct Codec<Material> {
    static void read(const nlohmann::json& j, Material& m, ReadContext& c) { detail::readMaterial(j, m, c); }
    static nlohmann::json write(const Material& m, WriteContext&) { return detail::writeMaterial(m); }
};

} // namespace engine
