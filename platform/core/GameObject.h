#pragma once
// GameObject: a named thing in a scene with a tag, a layer, an active flag, one Transform and an
// ordered list of components. Scenes own their objects; objects own their components.
#include "core/Component.h"
#include "core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// 0..31. Another value logs an error and leaves the layer unchanged.
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// The same for this object and every object below it, inactive ones included.
    void setLayerWithChildren(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs awake (first time) and onEnable below; deactivating runs onDisable and
    /// stops every routine of the components below.
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    /// Adds a component; on an active object it gets awake and onEnable at once.
    template <class T> T& addComponent();
    /// Adds a component of a registered class; null when the class cannot be created.
    Component* addComponent(const TypeInfo& type);

    /// First component that is a T (class or interface), or null. Components in list order.
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    /// Depth first from this object: own components, then each child in order.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls `method` on every component of this object that registered it. An unknown name logs
    /// one error naming the object and the method. Returns whether any component took it.
    bool sendMessage(std::string_view method, const Value& arg = {});

    /// First active object with this name / tag in the loaded scenes, in scene order.
    static GameObject* find(std::string_view name);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

    /// The id this object had in its scene file ("" for objects made at run time).
    std::string fileId;

private:
    friend class LifeCycle;
    friend class Scene;               // the scene that owns it keeps scene_ and slot_
    friend class detail::SceneOrder;  // the order fields below
    GameObject(Scene& scene, std::string name);

    void attach(std::unique_ptr<Component> component, const TypeInfo& type);
    template <class T, class F> void visitChildren(bool includeInactive, F&& f) const;

    // What a walk in scene order reads comes first, in the first cache line with the flags above.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructing_ = false;  // made while its scene was built: no calls until it is finished
    bool dying_ = false;         // its destroy has begun: nothing moves into or out of it
    bool ordered_ = false;       // in its scene's order
    GameObject* orderNext_ = nullptr;
    std::string name_;
    GameObject* orderPrev_ = nullptr;
    uint64_t orderLabel_ = 0;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    uint32_t nextComponentSeq_ = 0;
    Scene* scene_;
    size_t slot_ = 0;  // index in the scene's owned list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Asks for `object` (a GameObject or a component) to be destroyed at the end of the frame. An
/// object moved out from below a destroyed one before then is spared (unless destroyed itself);
/// one moved in below it goes with it.
void destroy(Object& object);
/// The same at the end of the first frame in which `delay` scaled seconds have passed (frozen while
/// time is stopped); 0 or less is the end of this frame. The request belongs to the engine, so it
/// holds whatever happens to the asker; a target destroyed meanwhile is skipped.
void destroy(Object& object, float delay);
/// Destroys at once; for tools and tests. Inside a frame the memory is freed at the frame's end.
/// Asked from inside another destroy's onDisable/onDestroy, it runs as soon as that destroy ends.
void destroyImmediate(Object& object);
/// Moves the object's root to the scene that survives scene changes.
void dontDestroyOnLoad(GameObject& object);

// ---- templates ----

template <class T> T& GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a component class");
    auto component = std::make_unique<T>();
    T& ref = *component;
    attach(std::move(component), typeOf<T>());
    return ref;
}

template <class T> T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (c->markedDestroyed()) continue;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        } else {
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->markedDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F> void GameObject::visitChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->markedDestroyed())
            if (T* t = dynamic_cast<T*>(c.get()))
                if (!f(t)) return;
    for (Transform* child : transform_->children()) child->gameObject().template visitChildren<T>(includeInactive, f);
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    visitChildren<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visitChildren<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* found = t->gameObject().getComponent<T>()) return found;
    return nullptr;
}

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }

} // namespace engine

// typeOf<T>, which addComponent<T> needs; it needs GameObject in turn.
#include "reflect/TypeOf.h"
