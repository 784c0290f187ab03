#pragma once
// A scene: the objects loaded from one scene file (or made at run time), in hierarchy order.
#include "core/GameObject.h"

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

    /// Makes an object (active, at the origin) under `parent`, or as the last root.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    size_t objectCount() const { return owned_.size() - freeSlots_.size(); }

    /// Visits every object depth first in hierarchy order; `f` returns false to skip the children.
    template <class F> void visit(F&& f) const {
        for (GameObject* root : std::vector<GameObject*>(roots_)) visitObject(*root, f);
    }

    /// While true, new objects and components wait for finishConstruction() before their awake.
    bool constructing = false;

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class SceneManager;
    friend void dontDestroyOnLoad(GameObject&);
    template <class F> static void visitObject(GameObject& o, F& f) {
        if (!f(o)) return;
        for (Transform* child : std::vector<Transform*>(o.transform().children())) visitObject(child->gameObject(), f);
    }
    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject& object);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<size_t> freeSlots_;
    std::vector<GameObject*> roots_;
};

} // namespace engine
