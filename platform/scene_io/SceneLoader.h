#pragma once
// The scene-file loader's internals, shared by scene loads, prefab instances and `check`.
//
// A file is read in three steps:
//   plan     the JSON's shape: keys, names, tags, layers, transforms, component types, field
//            names and ids (no objects yet; a SceneSource's prepare stops here)
//   create   every object, its transform, children and components, in file order (pass 1)
//   fields   every field of every component, references resolved by file id (pass 2)
// Each step reports every error it finds and goes on, so one load lists them all.
#include "core/GameObject.h"
#include "core/Scene.h"
#include "math/Math.h"
#include "reflect/Context.h"
#include "reflect/JsonFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetStore;
class Engine;
class Content;

namespace detail {

/// Deepest nesting of objects (`children`) in a scene or prefab file: a root is level 1.
inline constexpr size_t maxObjectDepth = 256;

/// False for a path that could leave the content folder (absolute, or with a ".." part).
bool safeContentPath(const std::string& path);

/// Formats an error like ReadContext::error: file, object (id and name), then the key path.
std::string placeError(const std::string& file, const std::string& objectId, const std::string& objectName,
                       const std::string& where, const std::string& message);

/// What a load may reach besides the file: the content (layer names) and its asset store.
struct LoadEnv {
    const Content* content = nullptr;
    AssetStore* assets = nullptr;
};

struct ComponentPlan {
    const TypeInfo* type = nullptr;  // null when the type is unknown (an error was reported)
    bool enabled = true;
    bool enabledGiven = false;
    const nlohmann::json* fields = nullptr;  // points into the planned document; may be null
    size_t index = 0;                         // position in the file's component list
};

struct ObjectPlan {
    std::string id;  // "" when the file gives none (the object cannot be referenced)
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    Vector3 scale = Vector3::one();
    bool worldSpace = false;  // the transform gives world values (as dumps write them)
    std::vector<ComponentPlan> components;
    int parent = -1;  // index in ScenePlan::objects
};

/// A planned file. Holds pointers into the document it was planned from: keep both together.
struct ScenePlan {
    std::string file;
    std::string sceneName;               // the "scene" key, "" when absent
    std::vector<ObjectPlan> objects;     // depth first, parents before children
    std::vector<size_t> roots;           // indexes of the root objects
};

/// A document and its plan, kept together (prepared scenes, cached prefabs).
struct ParsedFile {
    nlohmann::json doc;
    ScenePlan plan;
    bool hasErrors = false;
};

/// Plans `doc` (a scene or prefab file). Appends every error; the plan is usable either way.
void planScene(const nlohmann::json& doc, const std::string& file, const LoadEnv& env, ScenePlan& plan,
               std::vector<std::string>& errors);
/// Reads and plans a file from text. Null only when the text is not JSON.
std::unique_ptr<ParsedFile> parseSceneText(std::string_view text, const std::string& file, const LoadEnv& env,
                                           std::vector<std::string>& errors);

/// Passes 1 and 2: creates the plan's objects in `into` (under `parent` when given) and sets
/// every field. `into` must be constructing. Appends the roots it made to `roots` even on
/// failure, so the caller can discard them. True when no error was found.
bool buildScene(const ScenePlan& plan, Scene& into, Transform* parent, const LoadEnv& env,
                std::vector<GameObject*>& roots, std::vector<std::string>& errors);

/// Destroys objects that never woke (a failed load or a check): no life-cycle calls.
void discardObjects(const std::vector<GameObject*>& roots);

/// Sets every field in `fields` (a JSON object) on the component or asset `self` of `type`,
/// reporting bad values (and unknown fields, when asked) through `ctx`.
void readFields(const TypeInfo& type, void* self, const nlohmann::json& fields, ReadContext& ctx,
                bool reportUnknown = true);

/// The installed load environment of `engine` (no content: both null).
LoadEnv installedEnv(Engine& engine);

} // namespace detail
} // namespace engine
