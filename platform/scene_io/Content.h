#pragma once
// A content folder: project.json (build list, layer names, layer matrix, tags, screen size,
// first-run settings, audio banks, the application version) and where its scene, prefab and asset files live.
//
//   project.json            { "scenes": [...], "layers": [...], "layerMatrix": {...}, "tags": [...],
//                             "screen": [w, h], "firstRun": {...}, "banks": [...],
//                             "version": "1.2.3" }
//   scenes/<Name>.json      one scene file per build-list name
//   prefabs/<path>.json     prefab files (one root object)
//   assets/<path>.json      data assets { "type": "GameData", "fields": {...} }
//   Resources/<path>.json   assets and prefabs loaded by resource path
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Content {
public:
    /// Reads `root`/project.json. Every problem found is appended to `errors` (naming the file and
    /// the key); any problem gives nothing. Every build-list scene must have its file.
    ///   "layers": an array by index (null or "" for unnamed layers) or an object {"8": "Player"}.
    ///   "layerMatrix": { layer: [layers it meets], ... }, layers by name or number. A layer
    ///   without a row meets every layer; two layers meet when neither row leaves the other out.
    static std::optional<Content> open(const std::filesystem::path& root, std::vector<std::string>& errors);

    const std::filesystem::path& root() const { return root_; }
    /// Scene names in build order; index 0 is the first scene.
    const std::vector<std::string>& buildList() const { return buildList_; }
    /// Index 0..31 of the layer with this name, or -1.
    int layerIndex(std::string_view name) const;
    /// Name of layer 0..31 ("" when unnamed or out of range).
    const std::string& layerName(int layer) const;
    /// Bit b set: layer `layer` meets layer b in contacts. 0 for a layer outside 0..31.
    uint32_t layerMatrixRow(int layer) const;
    /// True when layers a and b (0..31) meet in contacts; false for a layer outside 0..31.
    bool layersMeet(int a, int b) const;
    const std::vector<std::string>& tags() const { return tags_; }
    /// Pixels; 1600 x 900 unless project.json says otherwise.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    /// The first-run settings object as written (an empty object when absent).
    const nlohmann::json& firstRun() const { return firstRun_; }
    /// Audio bank paths under assets/ (without ".json"), in the order listed; installing the
    /// content loads them into the engine's audio system. Each bank was read and checked by open.
    const std::vector<std::string>& banks() const { return banks_; }

    /// The application version; empty when project.json names none. Installing the content hands
    /// it to the engine's Application service.
    const std::string& version() const { return version_; }

    /// content/scenes/<name>.json.
    std::filesystem::path scenePath(const std::string& name) const;
    /// content/prefabs/<path>.json, else content/Resources/<path>.json when only that exists.
    std::filesystem::path prefabPath(const std::string& path) const;
    /// content/assets/<path>.json, else content/Resources/<path>.json when only that exists.
    std::filesystem::path assetPath(const std::string& path) const;
    /// content/assets/<path>.json.
    std::filesystem::path bankPath(const std::string& path) const;

private:
    std::filesystem::path root_;
    std::vector<std::string> buildList_;
    std::array<std::string, 32> layers_{};
    std::array<uint32_t, 32> layerMatrix_{};
    std::vector<std::string> tags_;
    int screenWidth_ = 1600;
    int screenHeight_ = 900;
    nlohmann::json firstRun_ = nlohmann::json::object();
    std::vector<std::string> banks_;
    std::string version_;
};

} // namespace engine
