/*
 * Answers run-time loads from the current engine's installed content and turns failures into log
 * lines and empty results. The functions let the content code collect its reasons in a list, add a
 * general one if the list stayed empty, and log them all, so a failure does not pass silently.
 * Instantiating by path goes through loadPrefab first and then through the overload that takes a
 * Prefab.
 */
#include "resources/Resources.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "reflect/Codec.h"
#include "scene_io/SceneFile.h"

#include <vector>

namespace engine {
namespace {

void logAll(const std::vector<std::string>& errors) {
    // The text goes in as an argument, so braces inside it are not read as format fields.
    for (const std::string& e : errors) log::error("{}", e);
}

// Null when the scenes have no source or one of another kind; loadPrefab reports both as no
// content installed.
ContentSceneSource* contentOf(Engine& engine) { return dynamic_cast<ContentSceneSource*>(engine.scenes().source()); }

} // namespace

Asset* Resources::load(const std::string& path) {
    Engine* engine = Engine::tryCurrent();
    if (!engine) {
        log::error("Resource \"{}\" cannot be loaded: there is no engine", path);
        return nullptr;
    }
    std::vector<std::string> errors;
    Asset* asset = loadAsset(*engine, path, errors);
    if (!asset) {
        if (errors.empty()) errors.push_back("Resource \"" + path + "\" cannot be loaded: no content is installed");
        logAll(errors);
    }
    return asset;
}

void Resources::wrongType(const std::string& path, const std::type_info& wanted) {
    log::error("Resource \"{}\" is not a {}", path, detail::demangle(wanted.name()));
}

std::optional<Prefab> Resources::loadPrefab(const std::string& path) {
    Engine* engine = Engine::tryCurrent();
    ContentSceneSource* content = engine ? contentOf(*engine) : nullptr;
    if (!content) {
        log::error("Prefab resource \"{}\" cannot be loaded: no content is installed", path);
        return std::nullopt;
    }
    std::vector<std::string> errors;
    if (!content->prefab(path, errors)) {
        if (errors.empty()) errors.push_back("Prefab resource \"" + path + "\" cannot be loaded");
        logAll(errors);
        return std::nullopt;
    }
    // The handle carries just the path; instantiate looks the prefab up again by it.
    return Prefab{path};
}

GameObject* Resources::instantiate(const std::string& path, Transform* parent) {
    std::optional<Prefab> prefab = loadPrefab(path);
    // A failed load has already been logged, so nothing is added here.
    return prefab ? instantiate(*prefab, parent) : nullptr;
}

GameObject* Resources::instantiate(const Prefab& prefab, Transform* parent) {
    Engine* engine = Engine::tryCurrent();
    if (!engine) {
        log::error("Prefab resource \"{}\" cannot be instantiated: there is no engine", prefab.path);
        return nullptr;
    }
    std::vector<std::string> errors;
    GameObject* made = instantiatePrefab(*engine, prefab.path, parent, errors);
    if (!made) {
        if (errors.empty()) errors.push_back("Prefab resource \"" + prefab.path + "\" cannot be instantiated");
        logAll(errors);
    }
    return made;
}

} // namespace engine
