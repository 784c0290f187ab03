#pragma once
// Loading by resource path at run time, from the installed content: data assets and prefabs kept
// under content/Resources/<path>.json. Paths are found the way every content load finds them (an
// asset path that content/assets/ holds, or a prefab path that content/prefabs/ holds, is taken
// from there first). Every failure is logged as an error and answered with null; nothing throws.
#include "core/Asset.h"
#include "core/GameObject.h"
#include "core/Transform.h"

#include <optional>
#include <string>
#include <typeinfo>

namespace engine {

/// A prefab found by its resource path and read (parsed and checked once, then kept by the
/// content). Instances are made from it with Resources::instantiate.
struct Prefab {
    std::string path;
};

class Resources {
public:
    Resources() = delete;

    /// The data asset at `path`, loaded once and then shared; the installed content's asset store
    /// owns it for the engine's life. Null, logged, when there is no engine or content, or the
    /// file is missing or broken.
    static Asset* load(const std::string& path);
    /// The same, as a T; null, logged, when the asset is of another class.
    template <class T> static T* load(const std::string& path) {
        Asset* asset = load(path);
        if (!asset) return nullptr;
        T* typed = dynamic_cast<T*>(asset);
        if (!typed) wrongType(path, typeid(T));
        return typed;
    }

    /// The prefab at `path`, read and checked. Nothing, logged, when there is no content, or the
    /// file is missing, broken or not a prefab (exactly one root object).
    static std::optional<Prefab> loadPrefab(const std::string& path);
    /// A new instance of the prefab at `path` under `parent`, or as a root of the active scene; it
    /// wakes at once. Null, logged, on any failure of loadPrefab, or when there is no active scene.
    static GameObject* instantiate(const std::string& path, Transform* parent = nullptr);
    static GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr);

private:
    static void wrongType(const std::string& path, const std::type_info& wanted);
};

} // namespace engine
