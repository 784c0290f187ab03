/*
 * Implements the parts of a game object that need other systems: layer changes over a subtree,
 * messages by method name, and searches through the loaded scenes. Activation, attaching and
 * destroying are passed to the current engine's LifeCycle, so they need an engine running. The
 * searches share one walk, visitFrame(), and differ in what their callback matches and whether it
 * asks to stop.
 */
#include "core/GameObject.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "core/Scene.h"

namespace engine {

// transform_ is still null here and transform() dereferences it, so the creator must set it before
// the object is used or walked.
GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::error("{}: layer {} is outside 0..31; the layer stays {}", name_, layer, layer_);
        return;
    }
    layer_ = layer;
}

void GameObject::setLayerWithChildren(int layer) {
    if (layer < 0 || layer > 31) {
        log::error("{}: layer {} is outside 0..31; the layers below it stay as they are", name_, layer);
        return;
    }
    // A walk by hand: the stack may not hold a deep tree.
    std::vector<GameObject*> open{this};
    // Visiting order does not matter, as each object gets the same value. The range was checked
    // once above, so layer_ is written directly and a bad layer changes nothing.
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        o->layer_ = layer;
        for (Transform* child : o->transform().children()) open.push_back(&child->gameObject());
    }
}

void GameObject::setActive(bool active) { Engine::current().lifeCycle().setActive(*this, active); }

void GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Engine::current().lifeCycle().attach(*this, std::move(component), type);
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
        // The id is tested before the pointer is touched, since an earlier receiver may have
        // destroyed this component and left list[i] dangling. A component added during the loop is
        // not called.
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

// Walks the active objects of every frame scene in scene order until `match` takes one. Inactive
// and destroyed objects are skipped with everything below them.
template <class F> void visitFrame(F&& match) {
    bool stopped = false;
    Engine::current().scenes().forEachFrameScene([&](const Scene& s) {
        if (stopped) return;
        // walk() gives false when a match stopped it. The loop over scenes cannot be left from in
        // here, so the flag makes the callback return at once for the remaining scenes.
        stopped = !s.walk([&](GameObject& o) {
            if (!o.activeInHierarchy() || o.markedDestroyed()) return Scene::Walk::over;
            return match(o) ? Scene::Walk::stop : Scene::Walk::into;
        });
    });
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
        // Never asks to stop, so matches from all the frame scenes are gathered, in scene order.
        return false;
    });
    return out;
}

void destroy(Object& object) { Engine::current().lifeCycle().destroy(object); }

void destroy(Object& object, float delay) {
    if (delay <= 0) return destroy(object);
    Engine::current().lifeCycle().destroyLater(object, delay);
}

void destroyImmediate(Object& object) { Engine::current().lifeCycle().destroyNow(object); }

void dontDestroyOnLoad(GameObject& object) { Engine::current().lifeCycle().keepAcrossScenes(object); }

} // namespace engine
