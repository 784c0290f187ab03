#include "core/GameObject.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::error("{}: layer {} is outside 0..31; the layer stays {}", name_, layer, layer_);
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    Transform* parent = transform_->parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    auto set = [](auto& self, GameObject& o, bool parentActive) -> void {
        o.activeInHierarchy_ = o.activeSelf_ && parentActive;
        for (Transform* c : o.transform_->children()) self(self, c->gameObject(), o.activeInHierarchy_);
    };
    set(set, *this, !parent || parent->gameObject().activeInHierarchy_);
    if (constructing_ || markedDestroyed()) return;
    Engine& e = Engine::current();
    if (now) e.activateSubtree(*this);
    else e.deactivateSubtree(*this);
}

void GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component& c = *component;
    c.owner_ = this;
    c.type_ = &type;
    c.behaviour_ = dynamic_cast<Behaviour*>(&c);
    components_.push_back(std::move(component));
    Engine& e = Engine::current();
    e.structureChanged();
    if (constructing_ || !activeInHierarchy_ || markedDestroyed() || !c.behaviour_) return;
    Behaviour& b = *c.behaviour_;
    b.awoken_ = true;
    if (type.hooks & hookAwake) b.awake();
    if (b.markedDestroyed() || !activeInHierarchy_) return;
    if (b.enabled_) e.behaviourEnabled(b);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        log::error("{}: {} cannot be added (it is abstract or not a component)", name_, type.name);
        return nullptr;
    }
    return type.create(*this);
}

bool GameObject::sendMessage(std::string_view method, const Value& arg) {
    bool taken = false;
    // Snapshot: a receiver may add or remove components.
    std::vector<Component*> list;
    for (auto& c : components_) list.push_back(c.get());
    std::vector<ObjectId> ids;
    for (Component* c : list) ids.push_back(c->id());
    for (size_t i = 0; i < list.size(); ++i) {
        if (!detail::lookup(ids[i])) continue;
        Component* c = list[i];
        if (const MethodInfo* m = c->type().findMethod(method, arg)) {
            m->call(c->type().self(c), arg);
            taken = true;
        }
    }
    if (!taken) log::error("{}: no component has a method named {}", name_, method);
    return taken;
}

namespace {

template <class F> void visitFrame(F&& f) {
    for (Scene* s : Engine::current().scenes().frameScenes()) {
        bool stop = false;
        s->visit([&](GameObject& o) {
            if (stop || !o.activeInHierarchy() || o.markedDestroyed()) return false;
            if (f(o)) stop = true;
            return !stop;
        });
        if (stop) return;
    }
}

} // namespace

GameObject* GameObject::find(std::string_view name) {
    GameObject* found = nullptr;
    visitFrame([&](GameObject& o) {
        if (o.name() == name) found = &o;
        return found != nullptr;
    });
    return found;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    visitFrame([&](GameObject& o) {
        if (o.compareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    visitFrame([&](GameObject& o) {
        if (o.compareTag(tag)) out.push_back(&o);
        return false;
    });
    return out;
}

void destroy(Object& object) { Engine::current().queueDestroy(object); }

void destroy(Object& object, float delay) {
    if (delay <= 0) return destroy(object);
    Engine::current().queueDestroyLater(object, delay);
}

void destroyImmediate(Object& object) {
    Engine& e = Engine::current();
    if (auto* go = dynamic_cast<GameObject*>(&object)) e.destroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(&object)) e.destroyComponentNow(*c);
}

void dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    Scene& persistent = Engine::current().scenes().persistentScene();
    if (&root.scene() == &persistent) return;
    Scene& from = root.scene();
    std::vector<GameObject*> subtree;
    auto collect = [&](GameObject& o) { subtree.push_back(&o); return true; };
    Scene::visitObject(root, collect);
    std::erase(from.roots_, &root);
    for (GameObject* o : subtree) persistent.adopt(from.release(*o));
    persistent.roots_.push_back(&root);
    Engine::current().structureChanged();
}

} // namespace engine
