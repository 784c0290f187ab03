/*
 * Keeps a material's colours and keywords in small vectors searched from the front, and converts
 * them to and from JSON. Reading lays the given keys over a copy of the target and hands it back
 * only if every key was good. Writing puts the main colour under its own key and the rest in a
 * list, the form reading accepts.
 */
#include "render/Material.h"

#include "reflect/Describer.h"

#include <algorithm>

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
MaterialAsset::~MaterialAsset() = default;

// The field goes through Codec<Material>, and so through readMaterial and writeMaterial below.
void MaterialAsset::describe(Describer<MaterialAsset>& d) { d.field("material", &MaterialAsset::material); }
QMR_REGISTER(MaterialAsset);

// Always true for "_Color": it is there from construction and no method removes a colour.
bool Material::hasProperty(std::string_view property) const {
    return std::any_of(colors_.begin(), colors_.end(), [&](const auto& p) { return p.first == property; });
}

// A missing property and one set to black read the same; hasProperty tells them apart.
Color Material::getColor(std::string_view property) const {
    for (const auto& [name, c] : colors_)
        if (name == property) return c;
    return Color::black();
}

// An existing property keeps its place in the order. Adding one can reallocate the vector, which
// invalidates references into colors().
void Material::setColor(std::string_view property, Color c) {
    for (auto& [name, value] : colors_)
        if (name == property) {
            value = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

// Enabling a keyword twice changes nothing, and it keeps its first position.
void Material::enableKeyword(std::string_view keyword) {
    if (!isKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::disableKeyword(std::string_view keyword) { std::erase(keywords_, keyword); }

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

namespace detail {

// Keys left out keep the values already in `out`, so an empty object succeeds and changes nothing.
// A bad key does not stop the loop, so one pass can report problems in several keys.
bool readMaterial(const nlohmann::json& j, Material& out, ReadContext& c) {
    if (!j.is_object()) {
        c.error("expected a material object, got " + jsonKind(j));
        return false;
    }
    // Errors are counted below; a context without a list still needs somewhere to put them.
    std::vector<std::string> sink;
    const bool ownSink = !c.errors;
    if (ownSink) c.errors = &sink;
    // Read into a copy, so a broken entry leaves the material as it was.
    Material m = out;
    bool mainGiven = false;
    bool good = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        c.pushField(key);
        // The codecs return no result here, so a count that has grown is how a failed read is
        // noticed.
        const size_t errorsBefore = c.errorCount();
        if (key == "color") {
            Color col = m.color();
            Codec<Color>::read(it.value(), col, c);
            if (c.errorCount() == errorsBefore) {
                // Both branches check for this clash, so it is found whichever key is visited
                // first.
                if (mainGiven) c.error("the main colour is given both as \"color\" and in \"colors\"");
                m.setColor(col);
                mainGiven = true;
            }
        } else if (key == "colors") {
            SerializedMap<std::string, Color> named;
            Codec<SerializedMap<std::string, Color>>::read(it.value(), named, c);
            // Runs only if the whole list was read without error, and stops at the first entry
            // that adds one.
            for (size_t i = 0; i < named.entries.size() && c.errorCount() == errorsBefore; ++i) {
                const auto& [name, col] = named.entries[i];
                // Looks only at earlier entries, so for names A, B, A the error falls on the
                // third.
                const bool repeated = std::any_of(named.entries.begin(), named.entries.begin() + static_cast<long>(i),
                                                  [&](const auto& e) { return e.first == name; });
                if (name.empty()) c.error("a colour property needs a name");
                else if (repeated) c.error("colour property \"" + name + "\" is given twice");
                else if (name == Material::mainColor && mainGiven)
                    c.error("the main colour is given both as \"color\" and in \"colors\"");
                else {
                    m.setColor(name, col);
                    if (name == Material::mainColor) mainGiven = true;
                }
            }
        } else if (key == "keywords") {
            std::vector<std::string> words;
            Codec<std::vector<std::string>>::read(it.value(), words, c);
            if (c.errorCount() == errorsBefore) {
                // The list replaces the old keywords, unlike colours, which are merged. The copy
                // is needed because disableKeyword erases from the vector that keywords() refers
                // to.
                const std::vector<std::string> old = m.keywords();
                for (const std::string& w : old) m.disableKeyword(w);
                for (const std::string& w : words) m.enableKeyword(w);
            }
        } else {
            c.error("unknown material key (a material takes color, colors, keywords)");
        }
        // Once false, it stays false even if later keys are good.
        if (c.errorCount() != errorsBefore) good = false;
        c.popField();
    }
    // The context outlives this call but the local sink does not, so the pointer must be cleared
    // before returning.
    if (ownSink) c.errors = nullptr;
    if (good) out = std::move(m);
    return good;
}

// "_Color" is left out of the list because readMaterial refuses a main colour given both ways. The
// key and value pairs match what it reads as a SerializedMap.
nlohmann::json writeMaterial(const Material& m) {
    WriteContext none;
    nlohmann::json colors = nlohmann::json::array();
    for (const auto& [name, col] : m.colors())
        if (name != Material::mainColor) colors.push_back({{"key", name}, {"value", Codec<Color>::write(col, none)}});
    return {{"color", Codec<Color>::write(m.color(), none)},
            {"colors", colors},
            {"keywords", Codec<std::vector<std::string>>::write(m.keywords(), none)}};
}

} // namespace detail
} // namespace engine
