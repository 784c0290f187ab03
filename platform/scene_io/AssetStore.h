#pragma once
// The data assets of one content folder, loaded on first use and kept until the store goes (with
// the installed content, when the engine goes away). The same path always gives the same object.
#include "core/Asset.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Content;
struct TypeInfo;

class AssetStore {
public:
    /// Longest chain of assets that load one another (A refers to B, B to C...).
    static constexpr int maxChain = 64;

    explicit AssetStore(const Content& content) : content_(content) {}
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    /// The asset at `path` (under assets/ or Resources/, without ".json"), loaded now if needed.
    /// Null with every error of its file appended to `errors`. Assets it references load with it;
    /// when any of them fails, none of those loaded by this call is kept. A chain longer than
    /// maxChain is an error.
    Asset* load(const std::string& path, std::vector<std::string>& errors);
    /// The asset already loaded at `path`, or null.
    Asset* find(const std::string& path) const;
    size_t size() const { return assets_.size(); }

    /// Reads an asset file's fields into a fresh asset without keeping it (for `check`).
    /// Appends every error; null when there was any.
    std::unique_ptr<Asset> readFile(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);

private:
    /// Reads the asset file's "fields" into `asset`; references may name other assets only.
    void readAssetFields(const TypeInfo& type, Asset& asset, const nlohmann::json& doc, const std::string& file,
                         std::vector<std::string>& errors);
    const Content& content_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
    int depth_ = 0;                     // nested loads of referenced assets
    std::vector<std::string> loading_;  // paths added by the outermost load so far
};

} // namespace engine
