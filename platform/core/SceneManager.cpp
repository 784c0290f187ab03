/*
 * Turns load and unload requests into changes of the list of loaded scenes. A queued load is read
 * at once, then waits in pending_ until processPending() carries it out in a later frame;
 * loadSceneNow() goes straight to the same activate(). Activation unloads the old scenes for a
 * single load, fills the new one, wakes its objects and then tells the listeners. Scenes leave the
 * list through unload(), which also chooses the next active scene.
 */
#include "core/SceneManager.h"

#include "core/Engine.h"
#include "log/Log.h"

#include <algorithm>
#include <cassert>

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

int SceneManager::buildIndexOf(const std::string& name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

Scene& SceneManager::createScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene& s = *scenes_.back();
    s.buildIndex = buildIndexOf(s.name());
    if (!active_) active_ = &s;
    return s;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

std::vector<Scene*> SceneManager::frameScenes() const {
    std::vector<Scene*> out = loadedScenes();
    out.push_back(persistent_.get());
    return out;
}

// Additive loads can list one name twice; the scene loaded first is found, so an unload by name
// takes the oldest.
Scene* SceneManager::findScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::activate(const PreparedScene& prepared, LoadSceneMode mode) {
    // Numbered before anything is destroyed or woken, so a listener added during this load can be
    // told apart. If this is load 5, a listener added earlier has `since` 4 or less and hears it;
    // one added from an awake has 5 and is passed over by tellLoaded().
    const uint64_t load = ++loadsBegun_;
    // The old scenes go first, so the new scene's objects wake into a world without them.
    if (mode == LoadSceneMode::single) {
        std::vector<Scene*> old = loadedScenes();
        for (Scene* s : old) unload(*s);
    }
    auto scene = std::make_unique<Scene>(prepared.name);
    scene->path = prepared.path;
    scene->buildIndex = buildIndexOf(prepared.name);
    scene->constructing = true;
    std::vector<std::string> errors;
    const bool ok = source_->instantiate(prepared, *scene, errors);
    for (std::string& e : errors) engine_.reportFault(std::move(e));
    scene->constructing = false;
    Scene& s = *scene;
    // Listed before the result is checked, because unload() drops a failed scene by finding it
    // here. After a failed single load the old scenes are already gone.
    scenes_.push_back(std::move(scene));
    if (!ok) {
        unload(s);
        return nullptr;
    }
    // Set before the objects wake, so activeScene() already gives the new scene in their awake.
    if (mode == LoadSceneMode::single || !active_) active_ = &s;
    // Passes a copy of the root list, which stays as it is when an awake adds or destroys roots.
    engine_.finishConstruction(std::vector<GameObject*>(s.rootObjects()));
    tellLoaded(s, load);
    return &s;
}

void SceneManager::addSceneLoaded(Object& owner, std::function<void(Scene&)> listener) {
    // The serial identifies one registration: an owner may have several, and std::function objects
    // cannot be compared with each other.
    loadedListeners_.push_back({Ref<Object>(&owner), std::move(listener), loadsBegun_, ++listenerSerial_});
}

void SceneManager::removeSceneLoaded(const Object& owner) {
    std::erase_if(loadedListeners_, [&](const LoadedListener& l) { return !l.owner || l.owner.get() == &owner; });
}

void SceneManager::tellLoaded(Scene& scene, uint64_t load) {
    std::erase_if(loadedListeners_, [](const LoadedListener& l) { return !l.owner; });
    // A snapshot: a listener may add or remove listeners, or destroy objects, while it runs.
    const std::vector<LoadedListener> listeners = loadedListeners_;
    for (const LoadedListener& l : listeners) {
        if (l.since >= load || !l.owner) continue;
        // Removed by an earlier listener of this round: it no longer hears anything.
        const bool listed = std::any_of(loadedListeners_.begin(), loadedListeners_.end(),
                                        [&](const LoadedListener& k) { return k.serial == l.serial; });
        if (listed) l.call(scene);
    }
}

void SceneManager::unload(Scene& scene) {
    // Disable and destroy every object, roots in order; then drop the scene.
    engine_.lifeCycle().destroyRoots(scene);
    // Searched after the destroys, since a scene added by a callback would invalidate an iterator
    // taken earlier.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &scene; });
    if (active_ == &scene) active_ = nullptr;
    if (it != scenes_.end()) {
        // Objects freed later (inside a frame) still point at their scene: keep it alive until then.
        if (engine_.inFrame()) retired_.push_back(std::move(*it));
        scenes_.erase(it);
    }
    // The scene loaded longest ago takes over; with none left, active_ stays null until the next
    // scene is created or activated.
    if (!active_ && !scenes_.empty()) active_ = scenes_.front().get();
}

std::string SceneManager::resolveName(const std::string& nameOrIndex) const { return nameOrIndex; }

Scene* SceneManager::loadSceneNow(const std::string& nameOrPath, LoadSceneMode mode) {
    assert(!engine_.inFrame() && "loadSceneNow() is for the runner and tools; use loadScene() in a frame");
    if (!source_) {
        engine_.reportFault(fmt::format("Scene {} cannot be loaded: no scene source is set", nameOrPath));
        return nullptr;
    }
    std::vector<std::string> errors;
    std::unique_ptr<PreparedScene> prepared = source_->prepare(nameOrPath, errors);
    for (std::string& e : errors) engine_.reportFault(std::move(e));
    // A scene that cannot be read leaves the loaded ones untouched, as only activate() unloads
    // them.
    if (!prepared) return nullptr;
    return activate(*prepared, mode);
}

// True means read and queued, not loaded: succeeded_ starts true and is cleared here only when
// reading fails. A later failure to create the objects shows only in the operation, which this
// call drops.
bool SceneManager::loadScene(const std::string& name, LoadSceneMode mode) {
    auto op = loadSceneAsync(name, mode);
    return op && op->succeeded();
}

bool SceneManager::loadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        engine_.reportFault(fmt::format("Scene {} is not in the build list ({} scenes)", buildIndex, buildList_.size()));
        return false;
    }
    return loadScene(buildList_[static_cast<size_t>(buildIndex)], mode);
}

// Failure still returns an operation, already done and not succeeded, whereas unloadSceneAsync()
// returns null for its own.
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (!source_) {
        engine_.reportFault(fmt::format("Scene {} cannot be loaded: no scene source is set", name));
        op->succeeded_ = false;
        op->done_ = true;
        return op;
    }
    std::vector<std::string> errors;
    std::unique_ptr<PreparedScene> prepared = source_->prepare(name, errors);
    for (std::string& e : errors) engine_.reportFault(std::move(e));
    if (!prepared) {
        op->succeeded_ = false;
        op->done_ = true;
        return op;
    }
    Pending p;
    p.kind = Pending::Kind::load;
    p.name = name;
    p.mode = mode;
    p.prepared = std::move(prepared);
    p.op = op;
    // A request made in frame 10 is first taken up in frame 11.
    p.requestFrame = engine_.time().frameCount();
    pending_.push_back(std::move(p));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(const std::string& name) {
    // Looks at loaded scenes only, so a scene whose load is still queued gives null.
    if (!findScene(name)) {
        log::error("Scene {} cannot be unloaded: it is not loaded", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    Pending p;
    p.kind = Pending::Kind::unload;
    p.name = name;
    p.op = op;
    p.requestFrame = engine_.time().frameCount();
    pending_.push_back(std::move(p));
    return op;
}

void SceneManager::processPending() {
    // Frees the scenes retired since the last call; those retired below stay until the next one.
    retired_.clear();
    // In request order; a held load blocks the ones queued after it, as loads finish in order.
    // Requests made while this runs (an awake that loads a scene) wait for the next frame.
    const int64_t frame = engine_.time().frameCount();
    while (!pending_.empty()) {
        Pending& p = pending_.front();
        // Requests are appended as they are made, so those behind this one are no older and can
        // wait too.
        if (p.requestFrame >= frame) return;
        if (p.kind == Pending::Kind::unload) {
            if (Scene* s = findScene(p.name)) unload(*s);
            p.op->progress_ = 1;
            p.op->done_ = true;
            pending_.erase(pending_.begin());
            continue;
        }
        p.op->progress_ = 0.9f;
        if (!p.op->allowSceneActivation) return;
        // Taken out of the queue before activate(), because an awake may queue another request and
        // move the elements of pending_.
        Pending taken = std::move(p);
        pending_.erase(pending_.begin());
        Scene* s = activate(*taken.prepared, taken.mode);
        taken.op->succeeded_ = s != nullptr;
        taken.op->progress_ = 1;
        taken.op->done_ = true;
    }
}

void SceneManager::unloadAll() {
    pending_.clear();
    std::vector<Scene*> all = loadedScenes();
    for (Scene* s : all) unload(*s);
    // Only the objects go: the persistent scene itself stays, so persistentScene() remains valid.
    engine_.lifeCycle().destroyRoots(*persistent_);
}

} // namespace engine
