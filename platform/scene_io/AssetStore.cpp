/*
 * Turns JSON asset files into typed objects and caches them by content path. A load checks the
 * path, parses the file, creates the class it names, then reads the fields; a field that refers to
 * another asset calls load again, so one outer call can pull in a whole graph. Every step reports
 * by appending to one shared error list, and a grown list is what marks failure. The store owns
 * the cached objects and hands out raw pointers.
 */
#include "scene_io/AssetStore.h"

#include "reflect/Codec.h"
#include "scene_io/Content.h"
#include "scene_io/SceneLoader.h"

namespace engine {
namespace {

using nlohmann::json;

// The class an asset file names, or null with an error.
const TypeInfo* assetType(const json& doc, const std::string& file, std::vector<std::string>& errors) {
    if (!doc.is_object()) {
        errors.push_back(file + ": expected an asset { \"type\": ..., \"fields\": {...} }, got " + detail::jsonKind(doc));
        return nullptr;
    }
    // Unknown keys and a bad "fields" are recorded without stopping, so one pass reports as much
    // as it can. A non-null result therefore doesn't mean the file was good: callers must compare
    // the error count too.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            errors.push_back(file + ", key \"" + it.key() + "\": unknown key (an asset file takes type, fields)");
    if (doc.contains("fields") && !doc["fields"].is_object())
        errors.push_back(file + ", key \"fields\": expected an object of fields, got " + detail::jsonKind(doc["fields"]));
    if (!doc.contains("type") || !doc["type"].is_string()) {
        errors.push_back(file + ", key \"type\": an asset file names its class as a string");
        return nullptr;
    }
    const std::string name = doc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::instance().find(name);
    if (!type) {
        errors.push_back(file + ", key \"type\": unknown asset type \"" + name + "\"");
        return nullptr;
    }
    if (!type->createAsset) {
        errors.push_back(file + ", key \"type\": " + name + " is not an asset class");
        return nullptr;
    }
    return type;
}

} // namespace

Asset* AssetStore::find(const std::string& path) const {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second.get();
}

Asset* AssetStore::load(const std::string& path, std::vector<std::string>& errors) {
    // In a cycle this hit may be an asset whose fields are still being read; the pointer is good
    // to store, but its values may not be filled in yet.
    if (Asset* a = find(path)) return a;
    if (!detail::safeContentPath(path)) {
        errors.push_back("asset \"" + path + "\": an asset path is relative to the content folder, without \"..\"");
        return nullptr;
    }
    if (content_.root().empty()) {
        errors.push_back("asset \"" + path + "\" cannot be loaded: no content folder is known");
        return nullptr;
    }
    // Each referenced asset loads inside its referrer's load: a bound keeps a chain of files from
    // overflowing the stack.
    if (depth_ >= maxChain) {
        errors.push_back("asset \"" + path + "\": assets refer to assets more than " + std::to_string(maxChain) +
                         " deep");
        return nullptr;
    }
    const std::filesystem::path file = content_.assetPath(path);
    const std::string where = file.string();
    if (!std::filesystem::exists(file)) {
        errors.push_back("asset \"" + path + "\": no file " + where + " (nor under Resources/)");
        return nullptr;
    }
    // The caller's list may already hold messages, so only growth past this count is a failure of
    // this load.
    const size_t before = errors.size();
    json doc;
    if (!readJsonFile(file, where, doc, errors)) return nullptr;
    const TypeInfo* type = assetType(doc, where, errors);
    if (!type) return nullptr;

    // Kept before its fields are read, so assets that refer back to it find it.
    std::unique_ptr<Asset> made = type->createAsset();
    // Taken before the move below; the object stays at the same address when the map takes
    // ownership.
    Asset* asset = made.get();
    asset->assetPath = path;
    assets_.emplace(path, std::move(made));
    loading_.push_back(path);
    ++depth_;
    readAssetFields(*type, *asset, doc, where, errors);
    --depth_;
    const bool failed = errors.size() != before;
    // Nested loads leave their entries in place even when they fail, since others in the graph may
    // already point at them. If a refers to b and b has a bad field, both are erased here, along
    // with any sound asset first loaded in the same call; assets cached by earlier calls stay.
    if (depth_ == 0) {
        // The outermost load decides for every asset it pulled in.
        if (failed)
            for (const std::string& p : loading_) assets_.erase(p);
        loading_.clear();
    }
    return failed ? nullptr : asset;
}

void AssetStore::readAssetFields(const TypeInfo& type, Asset& asset, const json& doc, const std::string& file,
                                 std::vector<std::string>& errors) {
    if (doc.contains("fields") && !doc["fields"].is_object()) return;  // assetType reported it
    ReadContext ctx;
    ctx.file = file;
    ctx.component = type.name;
    ctx.errors = &errors;
    // No resolveObject: an asset may reference other assets only.
    ctx.resolveAsset = [this, &errors](const std::string& p, std::string& why) -> Object* {
        Asset* a = load(p, errors);
        if (!a) why = "asset \"" + p + "\" could not be loaded";
        return a;
    };
    const size_t before = errors.size();
    // Without "fields" the asset keeps the values it was created with, and checkLoaded still runs.
    if (doc.contains("fields")) detail::readFields(type, type.assetSelf(&asset), doc["fields"], ctx);
    // Values that only make sense together are checked once each one read well.
    if (errors.size() == before) asset.checkLoaded(ctx);
}

// The result belongs to the caller and is never cached or given an assetPath. Assets it refers to
// do go through load, each as an outermost load of its own, so they stay cached even if this one
// fails.
std::unique_ptr<Asset> AssetStore::readFile(const json& doc, const std::string& file, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const TypeInfo* type = assetType(doc, file, errors);
    if (!type) return nullptr;
    std::unique_ptr<Asset> asset = type->createAsset();
    readAssetFields(*type, *asset, doc, file, errors);
    if (errors.size() != before) return nullptr;
    return asset;
}

} // namespace engine
