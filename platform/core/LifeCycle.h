#pragma once
// The life cycle of objects and components, in one place: making objects, attaching components,
// activation, enabling, the start queue, changes of parent and scene, destroy (at the end of the
// frame, after a delay, and at once), and the per-frame calls in scene order. GameObject,
// Behaviour, Transform, Scene and the scene manager call in here; the engine owns one.
//
// Rules kept here:
//   - awake runs once per behaviour, before its first onEnable, when its object is first active
//     outside construction; start runs before its first update, in the frame after it was enabled
//     during an update phase.
//   - a behaviour is live (takes calls) from its onEnable to its onDisable, unless marked destroyed.
//   - destroy marks the object and everything below it; the destroy runs at the end of the frame
//     on the subtree as it is then. Moving an object out from below a marked one spares it (unless
//     it was destroyed itself); moving one in below a marked one marks it.
//   - while a destroy runs its onDisable/onDestroy calls, its objects keep their place: moves out
//     of or into them are refused (logged) and destroyImmediate waits until that destroy ends.
//   - memory of destroyed objects is freed at the end of the frame, or outside a frame when the
//     outermost life-cycle call returns, so a call in progress never touches freed memory.
//   - every frame phase visits behaviours in scene order: loaded scenes in load order, then the
//     persistent one; depth first; components in list order. A phase visits the behaviours that
//     were there when it began.
#include "core/Object.h"
#include "core/SceneOrder.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class Engine;
class GameObject;
class Scene;
class Transform;
struct TypeInfo;

class LifeCycle {
public:
    explicit LifeCycle(Engine& engine) : engine_(engine) {}
    ~LifeCycle();
    LifeCycle(const LifeCycle&) = delete;
    LifeCycle& operator=(const LifeCycle&) = delete;

    // ---- objects and components ----
    /// Scene::createObject.
    GameObject& createObject(Scene& scene, std::string name, Transform* parent);
    /// GameObject::addComponent: on an active object outside construction, awake and onEnable run now.
    void attach(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type);
    /// Ends construction below `roots` and wakes the active objects there in scene order.
    void finishConstruction(const std::vector<GameObject*>& roots);

    // ---- activity ----
    void setActive(GameObject& object, bool active);
    void setEnabled(Behaviour& behaviour, bool enabled);
    /// Enabled on an active object and not marked destroyed: exactly while its onEnable stands.
    static bool isLive(const Behaviour& behaviour);

    // ---- hierarchy ----
    /// Transform::setParent.
    void setParent(Transform& transform, Transform* parent, bool worldPositionStays);
    /// Transform::setSiblingIndex: past the end is last.
    void setSiblingIndex(Transform& transform, size_t index);
    /// dontDestroyOnLoad: moves the object's root to the persistent scene.
    void keepAcrossScenes(GameObject& object);

    // ---- destroy ----
    /// destroy(object): marks now, destroys at the end of the frame.
    void destroy(Object& object);
    /// destroy(object, delay): at the end of the first frame `delay` scaled seconds on.
    void destroyLater(Object& object, float delay);
    /// destroyImmediate, scene unloads and discarded loads.
    void destroyNow(Object& object);
    /// Destroys every root of `scene` now, in order (a scene unload). Roots an earlier root's
    /// onDestroy destroyed are skipped. Linear in the scene's size.
    void destroyRoots(Scene& scene);

    // ---- the frame ----
    void runPendingStarts();
    void dispatchFixedUpdate();
    void dispatchUpdate();
    void dispatchLateUpdate();
    /// End of frame: due delayed destroys, then every queued destroy (and those they ask for).
    void runDestroys();
    void freeZombies();
    /// Every behaviour of the frame scenes in scene order. `f` must not change the hierarchy.
    void forEachBehaviour(const std::function<void(Behaviour&)>& f) const;

private:
    class CallScope;
    void wake(Behaviour& b);
    void enable(Behaviour& b);
    void disable(Behaviour& b);
    void queueStart(Behaviour& b);
    void refreshActive(GameObject& object);
    void activateBelow(GameObject& root);
    void deactivateBelow(GameObject& root);
    template <class F> void walkBelow(GameObject& root, F&& f);
    void relocate(GameObject& object, Transform* parent, Scene& to, size_t index);
    void refreshMarks(GameObject& object);
    void markBelow(GameObject& root);
    void destroyObject(GameObject& root);
    void destroyComponent(Component& component);
    void retireBehaviour(Behaviour& b);
    template <void (Behaviour::*call)()> void dispatch(detail::FrameHook hook);

    Engine& engine_;
    int depth_ = 0;        // life-cycle calls in progress; memory is freed when it returns to 0
    bool destroying_ = false;
    std::vector<ObjectId> pendingStarts_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<std::pair<ObjectId, double>> laterDestroys_;  // target, scaled time it is due
    std::vector<ObjectId> destroyAfter_;                      // destroyImmediate asked during a destroy
    std::vector<std::unique_ptr<GameObject>> zombies_;
    std::vector<std::unique_ptr<Component>> zombieComponents_;
    // Reused buffers, so walks and phases do not allocate once warm.
    std::vector<ObjectId> walk_;  // a stack: nested walks append and truncate
    std::vector<GameObject*> dying_;
    detail::SceneOrder::HookList::Snapshot phase_;
};

} // namespace engine
