/*
 * Turns a project.json into a Content value, or into nothing plus a list of errors, and then
 * answers layer lookups and builds file paths from what was stored. Reading does not stop at the
 * first bad entry: each problem is appended to the caller's list and the next entry is tried, so
 * one run can report many. Layer names are read in a pass of their own, because the layer matrix
 * resolves names through the same table. Only at the end does the number of new errors decide
 * whether the half-filled value is returned or dropped.
 */
#include "scene_io/Content.h"

#include "audio/AudioBank.h"
#include "reflect/Codec.h"
#include "scene_io/SceneLoader.h"

#include <algorithm>
#include <functional>
#include <map>

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Layer by number or name, for the layer matrix; -1 (with an error) when neither.
int layerOf(const json& j, const Content& c, const std::function<void(const std::string&)>& error) {
    // Unsigned values count as integers here too; one too big for int64_t turns negative in the
    // conversion and so fails the range test. A number written as 3.0 is not an integer and ends
    // at the last error.
    if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i >= 0 && i <= 31) return static_cast<int>(i);
        error("layer " + j.dump() + " is outside 0..31");
        return -1;
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        const int i = c.layerIndex(name);
        // layerIndex answers -1 for an empty name as well, so "" is an error here although it is
        // allowed in the layers list.
        if (i < 0) error("unknown layer name \"" + name + "\"");
        return i;
    }
    error("expected a layer name or number, got " + detail::jsonKind(j));
    return -1;
}

// Audio banks: paths under assets/, each listed once, each a readable bank whose events no other
// bank of the content declares too.
std::vector<std::string> readBanks(const Content& c, const json& v,
                                   const std::function<void(const std::string&, const std::string&)>& error,
                                   std::vector<std::string>& errors) {
    // The list is returned even after errors; open drops it then, because its error count has
    // grown.
    std::vector<std::string> seen;
    if (!v.is_array()) {
        error("banks", "expected an array of bank paths under assets/, got " + detail::jsonKind(v));
        return seen;
    }
    std::map<std::string, std::string> eventBank;  // event path -> bank that declares it
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string k = "banks[" + std::to_string(i) + "]";
        if (!v[i].is_string() || v[i].get<std::string>().empty()) {
            error(k, "expected a bank path, got " + detail::jsonKind(v[i]));
            continue;
        }
        const std::string path = v[i].get<std::string>();
        // bankPath joins the text to the folder as it stands, so this test has to come before any
        // path is built or file touched.
        if (!detail::safeContentPath(path)) {
            error(k, "a bank path is relative to assets/, without \"..\"");
            continue;
        }
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) {
            error(k, "bank \"" + path + "\" is listed twice");
            continue;
        }
        // Added before the file is looked at, so a second listing of a missing or unreadable bank
        // is still reported as a repeat.
        seen.push_back(path);
        const fs::path file = c.bankPath(path);
        const std::string where = file.string();
        if (!fs::is_regular_file(file)) {
            error(k, "bank \"" + path + "\" has no file " + where);
            continue;
        }
        json bank;
        if (!readJsonFile(file, where, bank, errors)) continue;
        std::optional<std::vector<AudioEventDescription>> events = parseAudioBank(bank, where, errors);
        if (!events) continue;
        for (const AudioEventDescription& e : *events) {
            // emplace leaves an existing entry alone, so the first bank keeps the event. If banks
            // "a" and "b" both declare it, the insert for "b" fails and it->second is "a", which
            // the message names.
            const auto [it, added] = eventBank.emplace(e.path, path);
            if (!added) error(k, "event " + e.path + " is declared by bank \"" + it->second + "\" too");
        }
    }
    return seen;
}

} // namespace

std::optional<Content> Content::open(const fs::path& root, std::vector<std::string>& errors) {
    // The caller's list may already hold errors from other work, so success is judged by growth
    // from this count and not by an empty list.
    const size_t before = errors.size();
    const fs::path file = root / "project.json";
    const std::string where = file.string();
    auto error = [&](const std::string& key, const std::string& message) {
        errors.push_back(where + (key.empty() ? "" : ", key \"" + key + "\"") + ": " + message);
    };

    json doc;
    if (!readJsonFile(file, where, doc, errors)) return std::nullopt;
    if (!doc.is_object()) {
        error("", "expected an object, got " + detail::jsonKind(doc));
        return std::nullopt;
    }

    Content c;
    c.root_ = root;
    // Layer names first: the matrix may name layers.
    if (doc.contains("layers")) {
        const json& layers = doc["layers"];
        // Stores one layer name. Empty entries return before the index test, so an array may run
        // past 32 entries as long as the extra ones are unnamed. Repeats are found by looking
        // among the names stored so far.
        auto name = [&](size_t index, const json& v, const std::string& key) {
            if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
            if (!v.is_string()) return error(key, "expected a layer name, got " + detail::jsonKind(v));
            // layers_ has exactly 32 slots, so this must stay ahead of the write below. Object
            // keys can reach it with values up to 99.
            if (index > 31) return error(key, "layers are 0..31");
            const std::string n = v.get<std::string>();
            if (c.layerIndex(n) >= 0) return error(key, "layer name \"" + n + "\" is used twice");
            c.layers_[index] = n;
        };
        if (layers.is_array()) {
            for (size_t i = 0; i < layers.size(); ++i) name(i, layers[i], "layers[" + std::to_string(i) + "]");
        } else if (layers.is_object()) {
            for (auto it = layers.begin(); it != layers.end(); ++it) {
                const std::string& k = it.key();
                // At most two characters, all digits, so std::stoul below can neither throw nor
                // overflow. "-1" and "100" are refused here, while "40" passes and is refused by
                // the range test in name.
                const bool digits = !k.empty() && k.size() <= 2 && k.find_first_not_of("0123456789") == std::string::npos;
                if (!digits) {
                    error("layers." + k, "a layer index is a number 0..31");
                    continue;
                }
                name(std::stoul(k), it.value(), "layers." + k);
            }
        } else {
            error("layers", "expected an array or an object of layer names, got " + detail::jsonKind(layers));
        }
    }

    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        // Already read above. nlohmann::json keeps object keys sorted, so this loop meets
        // "layerMatrix" before "layers" whatever order the file has; without the earlier pass
        // every layer name in the matrix would be unknown.
        if (key == "layers") continue;
        if (key == "scenes") {
            if (!v.is_array()) {
                error(key, "expected an array of scene names, got " + detail::jsonKind(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string k = "scenes[" + std::to_string(i) + "]";
                if (!v[i].is_string() || v[i].get<std::string>().empty()) {
                    error(k, "expected a scene name, got " + detail::jsonKind(v[i]));
                    continue;
                }
                const std::string name = v[i].get<std::string>();
                if (std::find(c.buildList_.begin(), c.buildList_.end(), name) != c.buildList_.end()) {
                    error(k, "scene \"" + name + "\" is listed twice");
                    continue;
                }
                // A scene without a file is still added below, so a later repeat of its name is
                // noticed; the error already ensures that the list is never returned.
                if (!fs::is_regular_file(c.scenePath(name)))
                    error(k, "scene \"" + name + "\" has no file " + c.scenePath(name).string());
                c.buildList_.push_back(name);
            }
        } else if (key == "layerMatrix") {
            if (!v.is_object()) {
                error(key, "expected an object of { layer: [layers it meets] }, got " + detail::jsonKind(v));
                continue;
            }
            std::array<uint32_t, 32> rows;
            // All bits set means "meets everyone", the starting point for layers that get no row.
            rows.fill(~0u);
            for (auto row = v.begin(); row != v.end(); ++row) {
                const std::string k = "layerMatrix." + row.key();
                auto rowError = [&](const std::string& m) { error(k, m); };
                const bool digits = !row.key().empty() && row.key().size() <= 2 &&
                                    row.key().find_first_not_of("0123456789") == std::string::npos;
                // A key of one or two digits is always an index, even if some layer has that text
                // as its name. Inside the arrays the JSON type decides instead: 12 is an index and
                // "12" is a name.
                const int layer = layerOf(digits ? json(std::stoll(row.key())) : json(row.key()), c, rowError);
                if (layer < 0) continue;
                if (!row.value().is_array()) {
                    error(k, "expected an array of layers, got " + detail::jsonKind(row.value()));
                    continue;
                }
                // A row replaces the all-ones default, so it must list everything the layer meets;
                // an empty array means it meets nothing. Entries that fail to resolve are reported
                // and skipped.
                uint32_t mask = 0;
                for (const json& other : row.value()) {
                    const int o = layerOf(other, c, rowError);
                    if (o >= 0) mask |= 1u << o;
                }
                rows[static_cast<size_t>(layer)] = mask;
            }
            // Makes the matrix symmetric: a bit stays only when both rows have it. With the single
            // row "8": [0], rows[8] is 1 and the others are all ones. Layers 0 and 8 meet, since
            // each has the other's bit. Layers 3 and 8 do not, since rows[8] lacks bit 3, and
            // layer 8 does not meet itself either.
            for (int a = 0; a < 32; ++a) {
                uint32_t mask = 0;
                for (int b = 0; b < 32; ++b)
                    if ((rows[static_cast<size_t>(a)] >> b & 1u) && (rows[static_cast<size_t>(b)] >> a & 1u)) mask |= 1u << b;
                c.layerMatrix_[static_cast<size_t>(a)] = mask;
            }
            continue;
        } else if (key == "tags") {
            if (!v.is_array()) {
                error(key, "expected an array of tag names, got " + detail::jsonKind(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string()) error("tags[" + std::to_string(i) + "]", "expected a tag name, got " + detail::jsonKind(v[i]));
                else c.tags_.push_back(v[i].get<std::string>());
            }
        } else if (key == "screen") {
            // The order matters: array and size are tested before the elements are indexed, and
            // integer type before they are converted. The upper bound also guarantees that both
            // values fit the int fields.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
                v[0].get<int64_t>() <= 0 || v[1].get<int64_t>() <= 0 || v[0].get<int64_t>() > 100000 ||
                v[1].get<int64_t>() > 100000) {
                error(key, "expected [width, height] in whole pixels above 0");
                continue;
            }
            c.screenWidth_ = v[0].get<int>();
            c.screenHeight_ = v[1].get<int>();
        } else if (key == "firstRun") {
            // Copying a document recurses: test its depth first.
            if (!v.is_object()) error(key, "expected an object of settings, got " + detail::jsonKind(v));
            else if (nestsDeeperThan(v, maxValueDepth))
                error(key, "settings nest deeper than " + std::to_string(maxValueDepth) + " levels");
            else c.firstRun_ = v;
        } else if (key == "banks") {
            c.banks_ = readBanks(c, v, error, errors);
        } else if (key == "version") {
            if (v.is_string() && !v.get<std::string>().empty()) c.version_ = v.get<std::string>();
            else error(key, "expected a version string such as \"1.2.3\", got " +
                                (v.is_string() ? std::string("an empty string") : detail::jsonKind(v)));
        } else {
            error(key, "unknown key (project.json takes scenes, layers, layerMatrix, tags, screen, firstRun, banks, version)");
        }
    }
    // The member starts as all zeros, which would mean that no layers meet, so an absent key has
    // to be filled in explicitly.
    if (!doc.contains("layerMatrix")) c.layerMatrix_.fill(~0u);
    if (errors.size() != before) return std::nullopt;
    return c;
}

int Content::layerIndex(std::string_view name) const {
    // Unnamed layers are stored as empty strings; without this test an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Content::layerName(int layer) const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? layers_[static_cast<size_t>(layer)] : none;
}

uint32_t Content::layerMatrixRow(int layer) const {
    return layer >= 0 && layer < 32 ? layerMatrix_[static_cast<size_t>(layer)] : 0u;
}

bool Content::layersMeet(int a, int b) const {
    // b is used as a shift count, and shifting a 32-bit value by a negative amount or by 32 and
    // more is undefined, so it is checked before the shift.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrixRow(a) >> b & 1u) != 0;
}

// The extension is appended to the text, not set through the path, so a name with a dot keeps it:
// "Level1.5" gives "Level1.5.json".
fs::path Content::scenePath(const std::string& name) const { return root_ / "scenes" / (name + ".json"); }

// When both files exist, prefabs/ wins. When neither does, the prefabs/ path is returned, so a
// result is no proof that the file is there.
fs::path Content::prefabPath(const std::string& path) const {
    const fs::path prefab = root_ / "prefabs" / (path + ".json");
    const fs::path resource = root_ / "Resources" / (path + ".json");
    return !fs::exists(prefab) && fs::exists(resource) ? resource : prefab;
}

fs::path Content::bankPath(const std::string& path) const { return root_ / "assets" / (path + ".json"); }

// Chooses as prefabPath does, with assets/ ahead of Resources/ and the assets/ path as the answer
// when neither file exists.
fs::path Content::assetPath(const std::string& path) const {
    const fs::path asset = root_ / "assets" / (path + ".json");
    const fs::path resource = root_ / "Resources" / (path + ".json");
    return !fs::exists(asset) && fs::exists(resource) ? resource : asset;
}

} // namespace engine
