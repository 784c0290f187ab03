#pragma once
// Scene files (JSON) to objects and back: scene loads, the content folder's scene source, prefab
// instances, clones, data assets, `check` and the state dump.
//
// A scene file:
//   { "scene": "Temple",                                    optional; else the file name
//     "objects": [ { "id": "gm",                             optional, unique in the file
//                    "name": "GameManager",                  default: the id, else "GameObject"
//                    "tag": "PLAYER", "layer": 8,            layer: 0..31 or a content layer name
//                    "active": true,
//                    "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                                   "space": "local" },      "world" for world values (dumps)
//                    "components": [ { "type": "GameManager", "enabled": true, "fields": { ... } } ],
//                    "children": [ ... ] } ] }
// An object without an id is allowed; it cannot be referenced. Unknown keys are errors. A field
// left out keeps its constructor value. References are { "ref": "id" } or
// { "ref": "id", "component": "Type" } (ids of the same file; the type may be a base class, and
// "index": n picks the n-th component of that kind), assets { "asset": "path" }.
// Errors name the file, the object (id and name), the component and the field.
// Limits: files as reflect/JsonFile.h reads them (regular, 64 MiB, JSON 10,000 levels deep);
// objects nest at most 256 levels (detail::maxObjectDepth); values as reflect/Codec.h says.
//
// Index:
//   loadSceneFromString     load a scene from JSON text (additive)
//   ContentSceneSource      the SceneSource over a content folder; installContent, installedContent
//   checkSceneFile          every error of a scene, prefab or asset file, without running it
//   instantiate             clone an object and its subtree
//   instantiatePrefab       an instance of content/prefabs/<path>.json
//   loadAsset               a data asset by path
//   dumpState               every loaded scene in the scene-file format
#include "core/Asset.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "scene_io/AssetStore.h"
#include "scene_io/Content.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
struct ParsedFile;
}

/// Loads a scene file's JSON as an additional scene named by its "scene" key (else `fileName`
/// without extension); it becomes the active scene only when none is. Objects are created and
/// every field set before awake and onEnable run, in scene order, for active objects. Every error
/// found is appended to `errors` (`fileName` names the file); with any error nothing wakes, the
/// scene is removed and the result is null. Uses the installed content for layer names and assets.
Scene* loadSceneFromString(Engine& engine, std::string_view json, const std::string& fileName,
                           std::vector<std::string>& errors);

/// Scenes, prefabs and assets of one content folder. `prepare` takes a build-list name
/// (content/scenes/<Name>.json) or a scene file path, reads it and checks its shape; `instantiate`
/// creates the objects and sets the fields. Owns the content's asset store and the parsed prefabs.
class ContentSceneSource final : public SceneSource {
public:
    explicit ContentSceneSource(Content content);
    ~ContentSceneSource() override;

    std::unique_ptr<PreparedScene> prepare(const std::string& nameOrPath, std::vector<std::string>& errors) override;
    bool instantiate(const PreparedScene& prepared, Scene& into, std::vector<std::string>& errors) override;

    const Content& content() const { return content_; }
    AssetStore& assets() { return assets_; }
    /// The parsed prefab file for `path` (read once, then kept); null with errors when it cannot
    /// be read or does not hold exactly one root object.
    const detail::ParsedFile* prefab(const std::string& path, std::vector<std::string>& errors);

private:
    Content content_;
    AssetStore assets_{content_};
    std::map<std::string, std::unique_ptr<detail::ParsedFile>> prefabs_;
};

/// Sets `content` as the engine's scene source (a ContentSceneSource) and its build list, and loads
/// its audio banks into the engine's audio system. Banks were checked when the content was opened;
/// installing banks whose events the audio system holds already (the same content twice) logs
/// those errors and loads nothing more of them.
void installContent(Engine& engine, const Content& content);
/// The content installed on `engine` (or on the current engine), or null. Lives as long as the
/// engine, or until other content is installed.
const Content* installedContent(Engine& engine);
const Content* installedContent();

/// Every error of a scene, prefab (a file under a "prefabs" folder: exactly one root object),
/// asset file ({ "type": ..., "fields": ... }) or audio bank ({ "events": [...] }): unreadable file, JSON syntax (line and column),
/// unknown component type or field, wrong value kind, dangling reference, duplicate or empty ids,
/// unknown layer name, bad transform. Objects are created to read the fields but never wake and
/// are destroyed before it returns. Uses the installed content, else the content folder holding
/// the file (the nearest parent folder with a project.json). Not for use inside a frame.
std::vector<std::string> checkSceneFile(Engine& engine, const std::filesystem::path& file);

/// Clones `original` and its subtree under `parent` (or, without a parent, at the original's world
/// pose in the original's scene), field by field through scene data: references to objects in the
/// copied subtree point at the copies, all others keep their targets. The copy keeps the names,
/// tags, layers and active flags; it wakes (awake, onEnable) once every field is set.
GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);

/// An instance of the prefab content/prefabs/<path>.json (else content/Resources/<path>.json)
/// under `parent`, or as a root of the active scene. Null with `errors` when there is no installed
/// content, no active scene, or the prefab has errors.
GameObject* instantiatePrefab(Engine& engine, const std::string& path, Transform* parent,
                              std::vector<std::string>& errors);

/// The data asset at `path` (content/assets/<path>.json, else content/Resources/<path>.json) of
/// the installed content, loaded once and then shared. Null with `errors` on failure.
Asset* loadAsset(Engine& engine, const std::string& path, std::vector<std::string>& errors);
template <class T> T* loadAsset(Engine& engine, const std::string& path, std::vector<std::string>& errors) {
    return dynamic_cast<T*>(loadAsset(engine, path, errors));
}

/// The state in the scene-file format: { "scenes": [ { "scene": name, "objects": [...] } ] } for
/// every loaded scene in load order, then the persistent scene ("DontDestroyOnLoad"). Objects carry
/// their file id (or a generated one, unique in the dump), name, tag, layer, active (own flag),
/// the world transform ("space": "world"), components with "enabled" (behaviours) and every
/// described field, and children. Deterministic: no addresses, no hash order. Every string is
/// UTF-8: a byte of a name or text that is not part of a UTF-8 sequence is written as U+FFFD.
nlohmann::json dumpState(Engine& engine);

} // namespace engine
