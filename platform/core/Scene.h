#pragma once
// A scene: the objects loaded from one scene file (or made at run time), in hierarchy order.
#include "core/GameObject.h"
#include "core/SceneOrder.h"

#include <cassert>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Index in the content's build list, -1 for scenes outside it.
    int buildIndex = -1;
    /// File the scene came from ("" when made at run time).
    std::string path;

    /// Makes an object (active, at the origin) under `parent`, or as the last root. A parent in
    /// another scene puts it in that scene; a parent whose destroy is running is refused (logged).
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    size_t objectCount() const { return owned_.size() - freeSlots_.size(); }

    /// What a walk does after an object: go into its children, pass over them, or stop.
    enum class Walk { into, over, stop };
    /// Walks every object depth first in hierarchy order, without allocating. `f(object)` returns
    /// a Walk; false when it stopped. `f` must not change the hierarchy (collect, then change).
    template <class F> bool walk(F&& f) const;
    /// The same; `f` returns false to skip the children.
    template <class F> void visit(F&& f) const {
        walk([&](GameObject& o) { return f(o) ? Walk::into : Walk::over; });
    }

    /// Changes whenever the scene's object order does (an object made, moved, reparented or gone).
    uint64_t orderVersion() const { return order_.version(); }

    /// While true, new objects and components wait for finishConstruction() before their awake.
    bool constructing = false;

private:
    friend class LifeCycle;
    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject& object);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<size_t> freeSlots_;
    std::vector<GameObject*> roots_;
    detail::SceneOrder order_;
};

template <class F> bool Scene::walk(F&& f) const {
    for (GameObject* o = order_.first(); o;) {
        [[maybe_unused]] const uint64_t version = order_.version();
        const Walk next = f(*o);
        assert(version == order_.version() && "a scene walk must not change the hierarchy");
        if (next == Walk::stop) return false;
        o = (next == Walk::into ? o : &detail::SceneOrder::lastBelow(*o))->orderNext_;
    }
    return true;
}

} // namespace engine
