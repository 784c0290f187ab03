#pragma once
// Scenes by name from the content's build list, loads (immediate, at the next frame, or
// asynchronous with activation held back), unloads, the active scene and the scene that survives
// scene changes. Reading scene files is the SceneSource's job (platform/scene_io).
#include "core/Ref.h"
#include "core/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

enum class LoadSceneMode { single, additive };

/// A parsed scene file, ready to be turned into objects.
struct PreparedScene {
    virtual ~PreparedScene() = default;
    std::string name;
    std::string path;
};

/// Where scenes come from. Errors are whole sentences naming the file, object and field.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Reads the scene `nameOrPath` (a build-list name or a file); null with `errors` on failure.
    virtual std::unique_ptr<PreparedScene> prepare(const std::string& nameOrPath, std::vector<std::string>& errors) = 0;
    /// Creates the prepared objects in `into` (which is constructing); false with `errors` on failure.
    virtual bool instantiate(const PreparedScene& prepared, Scene& into, std::vector<std::string>& errors) = 0;
};

/// Progress of an asynchronous load or unload.
class AsyncOperation {
public:
    /// 0 to 0.9 while loading; 0.9 while activation is held back; 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// False holds a finished load at 0.9 until it is set again.
    bool allowSceneActivation = true;
    /// False when the scene could not be read (the operation is then done).
    bool succeeded() const { return succeeded_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool succeeded_ = true;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void setSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }
    SceneSource* source() const { return source_.get(); }
    /// Scene names in build order; index 0 is the first scene.
    void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(const std::string& name) const;

    /// An empty scene, added to the loaded ones (active when it is the first).
    Scene& createScene(std::string name);
    Scene* activeScene() const { return active_; }
    void setActiveScene(Scene& scene) { active_ = &scene; }
    /// Holds the objects marked to survive scene changes.
    Scene& persistentScene() { return *persistent_; }
    /// Loaded scenes in load order, without the persistent one.
    std::vector<Scene*> loadedScenes() const;
    /// Every scene whose objects take part in the frame: loaded scenes, then the persistent one.
    std::vector<Scene*> frameScenes() const;
    /// The same without a list: `f(Scene&)` for each. `f` must not load or unload scenes.
    template <class F> void forEachFrameScene(F&& f) const {
        for (const auto& s : scenes_) f(*s);
        f(*persistent_);
    }
    Scene* findScene(const std::string& name) const;

    /// Loads now (for the runner and tools; never from inside a frame). Null on error, logged.
    Scene* loadSceneNow(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::single);
    /// Loads at the start of the next frame (asked while a frame's loads run, of the one after).
    /// False (logged) when the scene is unknown.
    bool loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::single);
    bool loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::single);
    /// Reads the scene now; from the next frame it reports 0.9 and activates once allowed.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::single);
    /// Unloads a loaded scene by name at the start of the next frame; null when not loaded.
    std::shared_ptr<AsyncOperation> unloadSceneAsync(const std::string& name);

    /// Frame phase 1: performs the loads, activations and unloads queued before this frame.
    void processPending();
    /// True while a load or unload is queued or held.
    bool busy() const { return !pending_.empty(); }

    /// Unloads a loaded scene at once (tools, a load that failed): its objects are disabled and
    /// destroyed now and the scene is dropped. Objects that never woke get no life-cycle calls.
    void unloadSceneNow(Scene& scene) { unload(scene); }

    /// Destroys every scene's objects (engine shutdown).
    void unloadAll();

    /// The scene-loaded event: `listener` hears each scene loaded after this call (single or
    /// additive, now or queued), once the scene's objects have woken (awake, onEnable) and before
    /// their start. A scene being loaded while the listener is added does not count. The listener
    /// belongs to `owner` and is dropped when the owner is gone; objects that survive scene
    /// changes use it to hear of the scenes that come after them.
    void addSceneLoaded(Object& owner, std::function<void(Scene&)> listener);
    /// Drops every listener of `owner`.
    void removeSceneLoaded(const Object& owner);

private:
    struct Pending {
        enum class Kind { load, unload } kind = Kind::load;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::single;
        std::unique_ptr<PreparedScene> prepared;
        std::shared_ptr<AsyncOperation> op;
        int64_t requestFrame = 0;
    };
    std::string resolveName(const std::string& nameOrIndex) const;
    struct LoadedListener {
        Ref<Object> owner;
        std::function<void(Scene&)> call;
        uint64_t since = 0;  // loads numbered up to this one were under way or done when it was added
        uint64_t serial = 0;
    };
    Scene* activate(const PreparedScene& prepared, LoadSceneMode mode);
    void tellLoaded(Scene& scene, uint64_t load);
    void unload(Scene& scene);

    Engine& engine_;
    std::unique_ptr<SceneSource> source_;
    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> retired_;  // unloaded inside a frame; freed at the next
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<LoadedListener> loadedListeners_;
    uint64_t loadsBegun_ = 0;
    uint64_t listenerSerial_ = 0;
};

} // namespace engine
