#include "core/Engine.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

Engine* currentEngine = nullptr;

} // namespace

Engine::Engine() {
    assert(!currentEngine && "only one engine may exist at a time");
    currentEngine = this;
}

Engine::~Engine() {
    scenes_.unloadAll();
    freeZombies();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    assert(currentEngine && "no engine is running");
    return *currentEngine;
}

Engine* Engine::tryCurrent() { return currentEngine; }

void Engine::addModule(EngineModule& module) { modules_.push_back(&module); }
void Engine::removeModule(EngineModule& module) { std::erase(modules_, &module); }

template <class F> void Engine::forEachBehaviour(F&& f) {
    for (Scene* s : scenes_.frameScenes())
        s->visit([&](GameObject& o) {
            for (auto& c : o.components_)
                if (c->behaviour_) f(*c->behaviour_);
            return true;
        });
}

void Engine::rebuildDispatch() {
    if (dispatchVersion_ == structureVersion_) return;
    dispatchVersion_ = structureVersion_;
    updateList_.clear();
    lateUpdateList_.clear();
    fixedUpdateList_.clear();
    forEachBehaviour([&](Behaviour& b) {
        const uint32_t hooks = b.type_->hooks;
        if (hooks & hookUpdate) updateList_.push_back(&b);
        if (hooks & hookLateUpdate) lateUpdateList_.push_back(&b);
        if (hooks & hookFixedUpdate) fixedUpdateList_.push_back(&b);
    });
}

// A behaviour is live while enabled on an active object: exactly while its onEnable stands.
inline bool Engine::live(const Behaviour* b) { return b->enabledCalled_ && !b->markedDestroyed(); }

void Engine::step() {
    assert(!inFrame_ && "step() called from inside a frame");
    inFrame_ = true;
    time_.beginFrame();

    // 1. Loads, activations, starts.
    scenes_.processPending();
    runPendingStarts();

    // 2. Fixed steps.
    while (time_.fixedStepDue()) {
        time_.beginFixedStep();
        rebuildDispatch();
        for (Behaviour* b : fixedUpdateList_)
            if (b->started_ && live(b)) b->fixedUpdate();
        for (EngineModule* m : modules_) m->physicsStep();
        scheduler_.resumeFixedStep();
        time_.endFixedStep();
    }

    // 3. Input.
    for (EngineModule* m : modules_) m->sampleInput();

    // 4. Update, delayed calls, routines, after-update work.
    rebuildDispatch();
    // The lists change only at phase starts, and destroyed components stay allocated until the
    // frame ends, so a walk is safe whatever the calls make or destroy.
    for (Behaviour* b : updateList_)
        if (b->started_ && live(b)) b->update();
    delayedCalls_.runDue();
    scheduler_.resumeFrame();
    for (EngineModule* m : modules_) m->afterUpdate();

    // 5. Animation and late update.
    for (EngineModule* m : modules_) m->animate();
    rebuildDispatch();
    for (Behaviour* b : lateUpdateList_)
        if (b->started_ && live(b)) b->lateUpdate();
    for (EngineModule* m : modules_) m->afterLateUpdate();

    // 6. End of frame.
    scheduler_.resumeEndOfFrame();
    for (EngineModule* m : modules_) m->endOfFrame();
    runDestroys();
    inFrame_ = false;
    freeZombies();
}

void Engine::stepFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) step();
}

void Engine::stepSeconds(float seconds) {
    const double end = time_.unscaledTime() + seconds - 1e-6;
    while (time_.unscaledTime() < end && !quitRequested_) step();
}

void Engine::queuePendingStart(Behaviour& b) {
    if (b.pendingStart_ || b.started_) return;
    b.pendingStart_ = true;
    pendingStarts_.push_back(b.id());
}

void Engine::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<ObjectId> batch;
    batch.swap(pendingStarts_);
    for (ObjectId id : batch) {
        auto* b = static_cast<Behaviour*>(detail::lookup(id));
        if (!b || b->started_) continue;
        if (!live(b)) {
            // Disabled again before its first frame: it starts when it is next enabled.
            b->pendingStart_ = false;
            continue;
        }
        b->pendingStart_ = false;
        b->started_ = true;
        if (b->type_->hooks & hookStart) b->start();
    }
}

void Engine::behaviourEnabled(Behaviour& b) {
    if (b.enabledCalled_) return;
    b.enabledCalled_ = true;
    if (b.type_->hooks & hookOnEnable) b.onEnable();
    if (!b.started_ && !b.markedDestroyed()) queuePendingStart(b);
}

void Engine::behaviourDisabled(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    if (b.type_->hooks & hookOnDisable) b.onDisable();
}

void Engine::activateSubtree(GameObject& root) {
    auto visit = [&](auto& self, GameObject& o) -> void {
        if (!o.activeInHierarchy_ || o.markedDestroyed() || o.constructing_) return;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Behaviour* b = o.components_[i]->behaviour_;
            if (!b || b->markedDestroyed()) continue;
            if (!b->awoken_) {
                b->awoken_ = true;
                if (b->type_->hooks & hookAwake) b->awake();
            }
            if (!o.activeInHierarchy_ || o.markedDestroyed()) return;
            if (b->enabled_ && !b->markedDestroyed()) behaviourEnabled(*b);
            if (!o.activeInHierarchy_ || o.markedDestroyed()) return;
        }
        const std::vector<Transform*> children = o.transform_->children();
        for (Transform* c : children) self(self, c->gameObject());
    };
    visit(visit, root);
}

void Engine::deactivateSubtree(GameObject& root) {
    auto visit = [&](auto& self, GameObject& o) -> void {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Behaviour* b = o.components_[i]->behaviour_;
            if (!b) continue;
            behaviourDisabled(*b);
            b->stopAllRoutines();
        }
        const std::vector<Transform*> children = o.transform_->children();
        for (Transform* c : children) self(self, c->gameObject());
    };
    visit(visit, root);
}

void Engine::finishConstruction(const std::vector<GameObject*>& roots) {
    std::vector<ObjectId> ids;
    for (GameObject* r : roots) {
        auto clear = [](GameObject& o) {
            o.constructing_ = false;
            return true;
        };
        Scene::visitObject(*r, clear);
        ids.push_back(r->id());
    }
    structureChanged();
    // An object destroyed by an earlier one's awake gets no calls.
    for (ObjectId id : ids)
        if (auto* r = static_cast<GameObject*>(detail::lookup(id)))
            if (r->activeInHierarchy_ && !r->markedDestroyed()) activateSubtree(*r);
}

void Engine::queueDestroy(Object& object) {
    if (object.markedDestroyed()) return;
    if (auto* t = dynamic_cast<Transform*>(&object)) {
        log::error("{}: a Transform cannot be destroyed; destroy its object instead", t->name());
        return;
    }
    object.markedDestroyed_ = true;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        auto mark = [](GameObject& o) {
            o.markedDestroyed_ = true;
            for (auto& c : o.components_) c->markedDestroyed_ = true;
            return true;
        };
        Scene::visitObject(*go, mark);
    }
    destroyQueue_.push_back(object.id());
}

void Engine::queueDestroyLater(Object& object, float delay) {
    laterDestroys_.emplace_back(object.id(), time_.time() + delay);
}

void Engine::runDestroys() {
    if (!laterDestroys_.empty()) {
        const double now = time_.time() + 1e-9;
        std::erase_if(laterDestroys_, [&](const std::pair<ObjectId, double>& later) {
            Object* o = detail::lookup(later.first);
            if (!o) return true;
            if (now < later.second) return false;
            queueDestroy(*o);
            return true;
        });
    }
    // onDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(destroyQueue_);
        for (ObjectId id : batch) {
            Object* o = detail::lookup(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) destroyObjectNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o)) destroyComponentNow(*c);
        }
    }
}

void Engine::destroyObjectNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    auto collect = [&](GameObject& o) {
        subtree.push_back(&o);
        return true;
    };
    Scene::visitObject(object, collect);
    for (GameObject* o : subtree) {
        o->markedDestroyed_ = true;
        for (auto& c : o->components_) c->markedDestroyed_ = true;
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (c->behaviour_) behaviourDisabled(*c->behaviour_);
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (Behaviour* b = c->behaviour_) {
                if (b->awoken_ && (b->type_->hooks & hookOnDestroy)) b->onDestroy();
                b->stopAllRoutines();
                if (b->hasInvokes_) cancelInvokes(*b, {});
            }
    // Detach the root, then free the whole subtree.
    Scene& scene = object.scene();
    if (Transform* p = object.transform_->parent()) std::erase(p->children_, object.transform_);
    else std::erase(scene.roots_, &object);
    object.transform_->parent_ = nullptr;
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) detail::retire(*c);
        detail::retire(*o);
        zombies_.push_back(o->scene().release(*o));
    }
    structureChanged();
    if (!inFrame_) freeZombies();
}

void Engine::destroyComponentNow(Component& component) {
    if (dynamic_cast<Transform*>(&component)) return;
    component.markedDestroyed_ = true;
    if (Behaviour* b = component.behaviour_) {
        behaviourDisabled(*b);
        if (b->awoken_ && (b->type_->hooks & hookOnDestroy)) b->onDestroy();
        b->stopAllRoutines();
        if (b->hasInvokes_) cancelInvokes(*b, {});
    }
    GameObject& owner = component.gameObject();
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it == owner.components_.end()) return;
    detail::retire(component);
    zombieComponents_.push_back(std::move(*it));
    owner.components_.erase(it);
    structureChanged();
    if (!inFrame_) freeZombies();
}

void Engine::freeZombies() {
    zombieComponents_.clear();
    zombies_.clear();
}

void Engine::scheduleInvoke(Behaviour& owner, std::string method, float delay, float rate) {
    if (delayedCalls_.schedule(owner, std::move(method), delay, rate)) owner.hasInvokes_ = true;
}

void Engine::cancelInvokes(const Behaviour& owner, std::string_view method) { delayedCalls_.cancel(owner, method); }

bool Engine::hasInvoke(const Behaviour& owner, std::string_view method) const {
    return delayedCalls_.pending(owner, method);
}

void Engine::reportFault(std::string text) {
    log::error("{}", text);
    faults_.push_back(std::move(text));
}

void Engine::applicationPause(bool paused) {
    std::vector<ObjectId> ids;
    forEachBehaviour([&](Behaviour& b) {
        if (b.type_->hooks & hookApplication) ids.push_back(b.id());
    });
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(detail::lookup(id)); b && live(b)) b->onApplicationPause(paused);
}

void Engine::applicationFocus(bool focused) {
    std::vector<ObjectId> ids;
    forEachBehaviour([&](Behaviour& b) {
        if (b.type_->hooks & hookApplication) ids.push_back(b.id());
    });
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(detail::lookup(id)); b && live(b)) b->onApplicationFocus(focused);
}

void Engine::applicationQuit() {
    std::vector<ObjectId> ids;
    forEachBehaviour([&](Behaviour& b) {
        if (b.type_->hooks & hookApplication) ids.push_back(b.id());
    });
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(detail::lookup(id)); b && live(b)) b->onApplicationQuit();
    quitRequested_ = true;
}

} // namespace engine
