/*
 * Keeps the object tree, each scene's visiting order and the active and destroyed flags in step,
 * and calls game hooks as they change. An operation first brings links and flags up to date for
 * the whole subtree, then runs hooks, so a hook sees a settled tree. Hooks may call back in here,
 * so "done" flags are set before the hook they guard, and queued work holds ids that are looked up
 * again when reached. Destruction goes in stages: destroy queues an id, runDestroys hands it to
 * destroyNow, which runs the last hooks, unlinks the target and retires its id, and freeZombies
 * releases the memory.
 */
#include "core/LifeCycle.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

using detail::SceneOrder;

// Around every call that may run game code: destroyed objects stay allocated until the outermost
// one returns (inside a frame, until the frame ends), so no caller up the stack reads freed memory.
class LifeCycle::CallScope {
public:
    explicit CallScope(LifeCycle& life) : life_(life) { ++life_.depth_; }
    ~CallScope() {
        // A nested scope just lowers the count. If an awake run by attach calls setActive, depth_
        // goes 1, 2, 1, and nothing is freed until attach itself returns and brings it to 0.
        if (--life_.depth_ == 0 && !life_.engine_.inFrame()) life_.freeZombies();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    LifeCycle& life_;
};

LifeCycle::~LifeCycle() { freeZombies(); }

// The mark counts at once: a behaviour whose destroy is queued stops being live here, although its
// onDisable runs only when the destroy does.
bool LifeCycle::isLive(const Behaviour& b) { return b.enabledCalled_ && !b.markedDestroyed_; }

// ---- objects and components ----

GameObject& LifeCycle::createObject(Scene& scene, std::string name, Transform* parent) {
    // A dying parent does not make the call fail; the object becomes a root of `scene` instead, so
    // the caller still gets a usable reference. A parent that is merely marked is accepted, and
    // the new object takes its mark below.
    if (parent && parent->owner_->dying_) {
        log::error("{}: cannot be made under {}, which is being destroyed", name, parent->name());
        parent = nullptr;
    }
    GameObject* above = parent ? parent->owner_ : nullptr;
    // The parent's scene wins over the `scene` argument, so a child is in the same scene as its
    // parent.
    Scene& home = above ? *above->scene_ : scene;
    std::unique_ptr<GameObject> made(new GameObject(home, std::move(name)));
    GameObject& o = *made;
    o.constructing_ = scene.constructing;
    if (above) {
        o.activeInHierarchy_ = above->activeInHierarchy_;
        o.markedDestroyed_ = above->markedDestroyed_;
    }
    // The Transform is attached first and is therefore component 0. The object owns it through
    // components_, and transform_ is just a shortcut to it.
    attach(o, std::make_unique<Transform>(), typeOf<Transform>());
    o.transform_ = static_cast<Transform*>(o.components_.front().get());
    home.adopt(std::move(made));
    if (parent) {
        o.transform_->parent_ = parent;
        parent->children_.push_back(o.transform_);
    } else {
        home.roots_.push_back(&o);
    }
    // A run of one object, so first and last are the same. It is linked after the object has its
    // place among its siblings, the order relocate also follows.
    home.order_.linkRun(o, o);
    return o;
}

void LifeCycle::attach(GameObject& o, std::unique_ptr<Component> component, const TypeInfo& type) {
    Component& c = *component;
    c.owner_ = &o;
    c.type_ = &type;
    // The cast is done once and kept; null means a plain component, which the walks over
    // behaviours skip.
    c.behaviour_ = dynamic_cast<Behaviour*>(&c);
    c.orderSeq_ = o.nextComponentSeq_++;
    c.markedDestroyed_ = o.markedDestroyed_;
    o.components_.push_back(std::move(component));
    Behaviour* b = c.behaviour_;
    if (!b) return;
    if (o.ordered_) o.scene_->order_.add(*b);
    // No hooks yet. For an object under construction finishConstruction wakes the component later,
    // and for an inactive one the next activation does.
    if (o.constructing_ || !o.activeInHierarchy_ || o.markedDestroyed_) return;
    CallScope scope(*this);
    wake(*b);
    // Checked again because awake may have disabled the behaviour, destroyed it or deactivated its
    // object.
    if (b->enabled_ && !b->markedDestroyed_ && o.activeInHierarchy_) enable(*b);
}

// Works in two passes. Construction ends for all the roots before the first awake, so an awake
// that activates or enables something under a later root takes effect at once. If that wakes the
// later root early, the second pass repeats nothing, since awoken_ and enabledCalled_ are already
// set.
void LifeCycle::finishConstruction(const std::vector<GameObject*>& roots) {
    CallScope scope(*this);
    std::vector<ObjectId> ids;
    ids.reserve(roots.size());
    for (GameObject* r : roots) {
        GameObject& last = SceneOrder::lastBelow(*r);
        for (GameObject* g = r;; g = g->orderNext_) {
            g->constructing_ = false;
            if (g == &last) break;
        }
        ids.push_back(r->id());
    }
    // An object destroyed or deactivated by an earlier one's awake gets no calls.
    for (ObjectId id : ids)
        if (auto* r = static_cast<GameObject*>(detail::lookup(id)); r && r->activeInHierarchy_ && !r->markedDestroyed_)
            activateBelow(*r);
}

// ---- activity ----

void LifeCycle::wake(Behaviour& b) {
    // Set before the call so awake cannot run twice. If awake turns its own behaviour off and on
    // again, setEnabled finds awoken_ true and goes straight to enable; the caller's own enable
    // afterwards then returns early.
    b.awoken_ = true;
    if (b.type_->hooks & hookAwake) b.awake();
}

void LifeCycle::enable(Behaviour& b) {
    if (b.enabledCalled_) return;
    b.enabledCalled_ = true;
    if (b.type_->hooks & hookOnEnable) b.onEnable();
    // onEnable may have disabled the behaviour again. It is queued all the same, and
    // runPendingStarts drops the entry if it is not live by then.
    if (!b.started_ && !b.markedDestroyed_) queueStart(b);
}

void LifeCycle::disable(Behaviour& b) {
    if (!b.enabledCalled_) return;
    // Cleared first, so a nested disable from onDisable returns early and each onEnable is paired
    // with one onDisable.
    b.enabledCalled_ = false;
    if (b.type_->hooks & hookOnDisable) b.onDisable();
}

void LifeCycle::queueStart(Behaviour& b) {
    // pendingStart_ keeps a behaviour in the queue at most once: enabling, disabling and enabling
    // it before its start leaves one entry.
    if (b.pendingStart_ || b.started_) return;
    b.pendingStart_ = true;
    pendingStarts_.push_back(b.id());
}

void LifeCycle::setEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) return;
    b.enabled_ = enabled;
    const GameObject& o = *b.owner_;
    // The switch is stored even when no hook can run now; a later activation reads enabled_ and
    // acts on it.
    if (b.markedDestroyed_ || !o.activeInHierarchy_ || o.constructing_) return;
    CallScope scope(*this);
    // Unlike deactivateBelow, this does not stop the behaviour's routines.
    if (!enabled) return disable(b);
    // Enabled by an earlier object's awake before its own object was reached: awake comes first.
    if (!b.awoken_) wake(b);
    if (b.enabled_ && !b.markedDestroyed_ && o.activeInHierarchy_) enable(b);
}

void LifeCycle::setActive(GameObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    refreshActive(o);
}

void LifeCycle::refreshActive(GameObject& o) {
    const Transform* parent = o.transform_->parent_;
    const bool parentActive = !parent || parent->owner_->activeInHierarchy_;
    const bool now = o.activeSelf_ && parentActive;
    // With no change here, nothing below can change either. Switching on a child of an inactive
    // object sets its activeSelf_, but `now` stays false and the call ends here.
    if (now == o.activeInHierarchy_) return;
    // Scene order visits each parent before its children.
    o.activeInHierarchy_ = now;
    const GameObject& last = SceneOrder::lastBelow(o);
    for (GameObject* g = &o; g != &last;) {
        g = g->orderNext_;
        g->activeInHierarchy_ = g->activeSelf_ && g->transform_->parent_->owner_->activeInHierarchy_;
    }
    // The flags below are already right at this point; objects under construction or marked just
    // get no hooks for the change.
    if (o.constructing_ || o.markedDestroyed_) return;
    CallScope scope(*this);
    if (now) activateBelow(o);
    else deactivateBelow(o);
}

// The calls may change anything, so a walk goes over the objects below `root` as they were when
// it began, by id, and takes each one as it is when reached. Nested walks stack on walk_.
template <class F> void LifeCycle::walkBelow(GameObject& root, F&& f) {
    // This walk's share of walk_ is [begin, end). An outer walk over 5 objects holds 0 to 4; a
    // walk started by one of its hooks appends from 5 and cuts back to 5. Entries are read by
    // index because that append may reallocate the vector.
    const size_t begin = walk_.size();
    const GameObject& last = SceneOrder::lastBelow(root);
    for (GameObject* g = &root;; g = g->orderNext_) {
        walk_.push_back(g->id());
        if (g == &last) break;
    }
    const size_t end = walk_.size();
    for (size_t i = begin; i < end; ++i)
        if (auto* o = static_cast<GameObject*>(detail::lookup(walk_[i]))) f(*o);
    walk_.resize(begin);
}

void LifeCycle::activateBelow(GameObject& root) {
    walkBelow(root, [&](GameObject& o) {
        for (size_t k = 0; k < o.components_.size(); ++k) {
            // Tested before each component, since any hook may change the object. The return
            // leaves the lambda only, so the walk goes on with the next object.
            if (!o.activeInHierarchy_ || o.markedDestroyed_ || o.constructing_) return;
            Behaviour* b = o.components_[k]->behaviour_;
            if (!b || b->markedDestroyed_) continue;
            if (!b->awoken_) wake(*b);
            if (b->enabled_ && !b->markedDestroyed_ && o.activeInHierarchy_ && !o.markedDestroyed_) enable(*b);
        }
    });
}

void LifeCycle::deactivateBelow(GameObject& root) {
    walkBelow(root, [&](GameObject& o) {
        if (o.activeInHierarchy_) return;  // moved somewhere active meanwhile
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Behaviour* b = o.components_[k]->behaviour_;
            if (!b) continue;
            disable(*b);
            // Comes after onDisable, so routines started there are stopped too, and it also covers
            // behaviours that were disabled already.
            b->stopAllRoutines();
        }
    });
}

// ---- hierarchy ----

void LifeCycle::relocate(GameObject& self, Transform* parent, Scene& to, size_t index) {
    Scene& from = *self.scene_;
    // Found while the order links are intact. From here the subtree moves as one run, self to
    // last, and no hooks are called.
    GameObject& last = SceneOrder::lastBelow(self);
    from.order_.unlinkRun(self, last);
    Transform& t = *self.transform_;
    if (t.parent_) std::erase(t.parent_->children_, &t);
    else std::erase(from.roots_, &self);
    if (t.parent_ != parent) t.poseChanged();
    t.parent_ = parent;
    // The links inside the run still lead from self to last after unlinking, so they guide the
    // handover of ownership from scene to scene.
    if (&to != &from)
        for (GameObject* g = &self; g; g = g == &last ? nullptr : g->orderNext_) to.adopt(from.release(*g));
    auto insertAt = [index](auto& list, auto* item) {
        // The index counts positions after the item was taken out, and is cut to the end of the
        // list. With 3 items left, 7 becomes 3, and the callers' static_cast<size_t>(-1) likewise
        // means last.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), item);
    };
    if (parent) insertAt(parent->children_, &t);
    else insertAt(to.roots_, &self);
    to.order_.linkRun(self, last);
}

void LifeCycle::setParent(Transform& t, Transform* parent, bool worldPositionStays) {
    if (parent == t.parent_) return;
    GameObject& self = *t.owner_;
    if (parent && parent->isChildOf(t)) {
        log::error("{}: cannot be parented under {}, which is below it", self.name(), parent->name());
        return;
    }
    if (self.dying_) {
        log::error("{}: cannot change parent while it is being destroyed", self.name());
        return;
    }
    if (parent && parent->owner_->dying_) {
        log::error("{}: cannot be parented under {}, which is being destroyed", self.name(), parent->name());
        return;
    }
    // Read before the move, as afterwards the pose would follow from the new parent.
    const Transform::WorldPose pose = t.worldPose();
    relocate(self, parent, parent ? *parent->owner_->scene_ : *self.scene_, static_cast<size_t>(-1));
    if (worldPositionStays) t.restoreWorldPose(pose);
    CallScope scope(*this);
    // Marks come before activity: refreshActive calls no hooks for a marked object, so it must see
    // the mark that belongs to the new place.
    refreshMarks(self);
    refreshActive(self);
}

void LifeCycle::setSiblingIndex(Transform& t, size_t index) {
    GameObject& self = *t.owner_;
    if (self.retired_) return;  // destroyed already, only its memory waits for the frame's end
    const size_t count = t.parent_ ? t.parent_->children_.size() : self.scene_->roots_.size();
    // The list holds `t` itself, so count is at least 1 and the subtraction cannot wrap. Among 3
    // siblings, index 9 means 2, and a transform already last is left alone.
    if (t.siblingIndex() == std::min(index, count - 1)) return;
    relocate(self, t.parent_, *self.scene_, index);
}

void LifeCycle::keepAcrossScenes(GameObject& object) {
    GameObject& root = *object.transform().root().owner_;
    Scene& persistent = engine_.scenes().persistentScene();
    if (root.scene_ == &persistent) return;
    if (root.dying_) {
        log::error("{}: cannot be kept across scenes while it is being destroyed", root.name());
        return;
    }
    // A root has no parent before or after, so its marks and activity stay as they are and need no
    // refresh.
    relocate(root, nullptr, persistent, static_cast<size_t>(-1));
}

// A moved object takes its marks from its new place: marked below a marked object, unmarked
// elsewhere unless destroy was asked for it (or for a component) itself.
void LifeCycle::refreshMarks(GameObject& self) {
    const Transform* parent = self.transform_->parent_;
    const bool above = parent && parent->owner_->markedDestroyed_;
    if (self.markedDestroyed_ == (self.destroyAsked_ || above)) return;
    const GameObject& last = SceneOrder::lastBelow(self);
    // Parents come first in this order, so each object reads a mark already settled. Say C moves
    // out from below a marked R: C is unmarked, but a child D of C that was itself asked to be
    // destroyed stays marked, with everything below it.
    for (GameObject* g = &self;; g = g->orderNext_) {
        const bool inherited = g == &self ? above : g->transform_->parent_->owner_->markedDestroyed_;
        g->markedDestroyed_ = g->destroyAsked_ || inherited;
        for (auto& c : g->components_) {
            c->markedDestroyed_ = g->markedDestroyed_ || c->destroyAsked_;
            // A start skipped while it was marked is owed again.
            if (Behaviour* b = c->behaviour_; b && !b->markedDestroyed_ && b->enabledCalled_) queueStart(*b);
        }
        if (g == &last) break;
    }
}

// ---- destroy ----

void LifeCycle::markBelow(GameObject& root) {
    const GameObject& last = SceneOrder::lastBelow(root);
    for (GameObject* g = &root;; g = g->orderNext_) {
        // destroyAsked_ is left alone, which lets refreshMarks tell an inherited mark from one
        // asked for directly.
        g->markedDestroyed_ = true;
        for (auto& c : g->components_) c->markedDestroyed_ = true;
        if (g == &last) break;
    }
}

void LifeCycle::destroy(Object& object) {
    if (object.destroyAsked_ || object.retired_) return;
    if (auto* t = dynamic_cast<Transform*>(&object)) {
        log::error("{}: a Transform cannot be destroyed; destroy its object instead", t->name());
        return;
    }
    object.destroyAsked_ = true;
    object.markedDestroyed_ = true;
    if (auto* go = dynamic_cast<GameObject*>(&object)) markBelow(*go);
    // Queued by id, as destroyNow may remove the object before the queue is run.
    destroyQueue_.push_back(object.id());
}

void LifeCycle::destroyLater(Object& object, float delay) {
    // The object is not marked during the delay, so it keeps taking calls until the time is
    // reached.
    laterDestroys_.emplace_back(object.id(), engine_.time().time() + delay);
}

void LifeCycle::destroyNow(Object& object) {
    if (object.retired_) return;
    if (auto* t = dynamic_cast<Transform*>(&object)) {
        log::error("{}: a Transform cannot be destroyed; destroy its object instead", t->name());
        return;
    }
    auto* go = dynamic_cast<GameObject*>(&object);
    if (destroying_) {
        // Asked from a running destroy's calls: it runs when that destroy ends, marked until then.
        if (!object.markedDestroyed_) {
            object.markedDestroyed_ = true;
            if (go) markBelow(*go);
        }
        destroyAfter_.push_back(object.id());
        return;
    }
    CallScope scope(*this);
    destroying_ = true;
    auto destroyOne = [&](Object& o) {
        if (auto* g = dynamic_cast<GameObject*>(&o)) destroyObject(*g);
        else if (auto* c = dynamic_cast<Component*>(&o)) destroyComponent(*c);
    };
    destroyOne(object);
    // Indexed because these destroys may append more. An object that asked for itself from its own
    // onDestroy is gone by now, so its lookup gives null and it is skipped.
    for (size_t i = 0; i < destroyAfter_.size(); ++i)
        if (Object* o = detail::lookup(destroyAfter_[i])) destroyOne(*o);
    destroyAfter_.clear();
    destroying_ = false;
}

void LifeCycle::destroyRoots(Scene& scene) {
    // The list leaves the scene first, so no root's removal shifts the roots after it. By id: one
    // root's onDestroy may destroy another.
    std::vector<GameObject*> roots = std::move(scene.roots_);
    scene.roots_.clear();
    std::vector<ObjectId> ids;
    ids.reserve(roots.size());
    for (const GameObject* r : roots) ids.push_back(r->id());
    for (ObjectId id : ids)
        if (Object* r = detail::lookup(id)) destroyNow(*r);
}

void LifeCycle::retireBehaviour(Behaviour& b) {
    // A behaviour that was never awake gets no onDestroy. The hook runs before the two clean-up
    // steps, so routines and invokes it starts are dropped as well.
    if (b.awoken_ && (b.type_->hooks & hookOnDestroy)) b.onDestroy();
    b.stopAllRoutines();
    if (b.hasInvokes_) engine_.cancelInvokes(b, {});
}

void LifeCycle::destroyObject(GameObject& root) {
    // dying_ can be shared because destroyNow puts off nested requests, so this function is not
    // entered again while its hooks run.
    dying_.clear();
    const GameObject& last = SceneOrder::lastBelow(root);
    for (GameObject* g = &root;; g = g->orderNext_) {
        dying_.push_back(g);
        if (g == &last) break;
    }
    for (GameObject* g : dying_) {
        g->dying_ = true;
        g->markedDestroyed_ = true;
        for (auto& c : g->components_) c->markedDestroyed_ = true;
    }
    // Index loops: the calls may add components to these objects (they are marked and never wake).
    for (GameObject* g : dying_)
        for (size_t k = 0; k < g->components_.size(); ++k)
            if (Behaviour* b = g->components_[k]->behaviour_) disable(*b);
    // A second pass, so every onDisable in the subtree has run before the first onDestroy.
    for (GameObject* g : dying_)
        for (size_t k = 0; k < g->components_.size(); ++k)
            if (Behaviour* b = g->components_[k]->behaviour_) retireBehaviour(*b);
    // The calls may reorder siblings below the root, never move anything in or out.
    Scene& scene = *root.scene_;
    // The last object is looked up again, since reordered siblings may have put another one at the
    // end.
    scene.order_.unlinkRun(root, SceneOrder::lastBelow(root));
    Transform& t = *root.transform_;
    if (t.parent_) std::erase(t.parent_->children_, &t);
    else std::erase(scene.roots_, &root);
    t.parent_ = nullptr;
    t.poseChanged();
    for (GameObject* g : dying_) {
        // Ids are retired once the subtree is out of the tree, so references read null while the
        // memory waits in zombies_.
        for (auto& c : g->components_) detail::retire(*c);
        detail::retire(*g);
        zombies_.push_back(g->scene_->release(*g));
    }
    dying_.clear();
}

void LifeCycle::destroyComponent(Component& component) {
    component.markedDestroyed_ = true;
    if (Behaviour* b = component.behaviour_) {
        disable(*b);
        retireBehaviour(*b);
    }
    GameObject& owner = *component.owner_;
    // Searched for after the hooks, because they may have changed the component list.
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it == owner.components_.end()) return;
    if (component.behaviour_ && owner.ordered_) owner.scene_->order_.remove(*component.behaviour_);
    detail::retire(component);
    zombieComponents_.push_back(std::move(*it));
    owner.components_.erase(it);
}

void LifeCycle::runDestroys() {
    if (!laterDestroys_.empty()) {
        const double now = engine_.time().time();
        // destroy only marks and queues here, running no hooks, so laterDestroys_ is not altered
        // under the erase. What falls due now is destroyed by the loop below in the same call.
        std::erase_if(laterDestroys_, [&](const std::pair<ObjectId, double>& later) {
            Object* o = detail::lookup(later.first);
            if (!o) return true;
            if (!reached(now, later.second)) return false;
            destroy(*o);
            return true;
        });
    }
    // onDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> batch;
        // Hooks add to the emptied queue while the batch is walked. If A's onDestroy destroys B, B
        // runs in the next round of this loop.
        batch.swap(destroyQueue_);
        for (ObjectId id : batch)
            if (Object* o = detail::lookup(id)) destroyNow(*o);
    }
}

void LifeCycle::freeZombies() {
    // Moved out first: a destructor that destroys more must not find the lists half cleared.
    auto components = std::move(zombieComponents_);
    auto objects = std::move(zombies_);
    zombieComponents_.clear();
    zombies_.clear();
}

// ---- the frame ----

void LifeCycle::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<ObjectId> batch;
    // A behaviour enabled by one of these starts goes into the emptied queue and waits for the
    // next call.
    batch.swap(pendingStarts_);
    for (ObjectId id : batch) {
        auto* b = static_cast<Behaviour*>(detail::lookup(id));
        if (!b || b->started_) continue;
        // Cleared before the live test; otherwise a behaviour dropped here could not be queued
        // when enabled again.
        b->pendingStart_ = false;
        // Disabled again before its first frame: it starts when it is next enabled.
        if (!isLive(*b)) continue;
        b->started_ = true;
        if (b->type_->hooks & hookStart) b->start();
    }
}

template <void (Behaviour::*call)()> void LifeCycle::dispatch(detail::FrameHook hook) {
    // The behaviours there when the phase begins; those added meanwhile have not started anyway.
    engine_.scenes().forEachFrameScene([&](Scene& s) { s.order_.hooks(hook).snapshot(phase_); });
    for (const auto& chunk : phase_)
        for (Behaviour* b : *chunk)
            if (b->started_ && isLive(*b)) (b->*call)();
    phase_.clear();
}

// The hook list decides who is visited and the template argument what is called on them, so the
// two must name the same phase.
void LifeCycle::dispatchFixedUpdate() { dispatch<&Behaviour::fixedUpdate>(detail::FrameHook::fixedUpdate); }
void LifeCycle::dispatchUpdate() { dispatch<&Behaviour::update>(detail::FrameHook::update); }
void LifeCycle::dispatchLateUpdate() { dispatch<&Behaviour::lateUpdate>(detail::FrameHook::lateUpdate); }

// Unlike dispatch, this takes no snapshot and applies no filter: disabled, unstarted and marked
// behaviours are passed to `f` too.
void LifeCycle::forEachBehaviour(const std::function<void(Behaviour&)>& f) const {
    engine_.scenes().forEachFrameScene([&](Scene& s) {
        for (GameObject* g = s.order_.first(); g; g = g->orderNext_)
            for (const auto& c : g->components_)
                if (c->behaviour_) f(*c->behaviour_);
    });
}

} // namespace engine
