/*
 * Runs the per-frame work of three kinds of component, each kept in its own Ordered list.
 * Components come and go through the typed add and remove overloads, which change the member list
 * and leave the sorting to the next forEach. The two frame hooks then walk the lists, so animators
 * finish before legacy animations, and IK hooks before solvers. The walk finds members by id, so
 * one destroyed on the way is passed over.
 */
#include "anim/AnimatorSystem.h"

#include "anim/Animation.h"
#include "anim/Animator.h"
#include "anim/IKSolvers.h"
#include "core/GameObject.h"
#include "core/LifeCycle.h"
#include "core/Scene.h"

#include <algorithm>

namespace engine {

AnimatorSystem::AnimatorSystem() : EngineModule(ModuleRank::animation) {}

AnimatorSystem& AnimatorSystem::current() { return Engine::current().service<AnimatorSystem>(); }

AnimatorSystem* AnimatorSystem::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::add(Animator& a) { animators_.add(a); }
void AnimatorSystem::remove(Animator& a) { animators_.remove(a); }
void AnimatorSystem::add(Animation& a) { animations_.add(a); }
void AnimatorSystem::remove(Animation& a) { animations_.remove(a); }
void AnimatorSystem::add(IKSolver& s) { solvers_.add(s); }
void AnimatorSystem::remove(IKSolver& s) { solvers_.remove(s); }

void AnimatorSystem::Ordered::add(Behaviour& b) {
    if (std::find(members_.begin(), members_.end(), &b) == members_.end()) {
        members_.push_back(&b);
        listChanged_ = true;
    }
}

void AnimatorSystem::Ordered::remove(Behaviour& b) {
    if (std::erase(members_, &b)) listChanged_ = true;
}

// Has a side effect: when it returns true it has already taken the new scene list and cleared the
// flag, so the caller must rebuild order_ at once. Scenes loaded, unloaded or reordered show up as
// a difference between the two lists.
bool AnimatorSystem::Ordered::orderStale() {
    nowScenes_.clear();
    Engine::current().scenes().forEachFrameScene([&](const Scene& s) { nowScenes_.emplace_back(&s, s.orderVersion()); });
    if (!listChanged_ && nowScenes_ == scenes_) return false;
    scenes_.swap(nowScenes_);
    listChanged_ = false;
    return true;
}

void AnimatorSystem::Ordered::forEach(const std::function<void(Behaviour&)>& fn) {
    if (orderStale()) {
        order_.clear();
        for (Behaviour* b : members_) {
            const Scene* s = &b->gameObject().scene();
            const auto at = std::find_if(scenes_.begin(), scenes_.end(), [s](const auto& e) { return e.first == s; });
            // A scene outside the frame list gets index scenes_.size() and so sorts last.
            order_.push_back({static_cast<size_t>(at - scenes_.begin()), detail::SceneOrder::keyOf(*b), b->id()});
        }
        std::sort(order_.begin(), order_.end(),
                  [](const Entry& x, const Entry& y) { return x.scene != y.scene ? x.scene < y.scene : x.key < y.key; });
    }
    // Over the list as the call began: a member's work may switch others on or off (that only
    // marks the order stale for the next call).
    for (const Entry& e : order_) {
        // Looked up again by id because an earlier fn may have destroyed this member.
        auto* b = dynamic_cast<Behaviour*>(detail::lookup(e.id));
        if (b && LifeCycle::isLive(*b)) fn(*b);
    }
}

void AnimatorSystem::animate() {
    const float dt = Engine::current().time().deltaTime();
    // The downcast holds because add(Animator&) is the only way into this list.
    animators_.forEach([dt](Behaviour& b) { static_cast<Animator&>(b).evaluate(dt); });
    animations_.forEach([dt](Behaviour& b) { static_cast<Animation&>(b).evaluate(dt); });
}

void AnimatorSystem::afterLateUpdate() {
    animators_.forEach([](Behaviour& b) { static_cast<Animator&>(b).animatorIK(); });
    solvers_.forEach([](Behaviour& b) { static_cast<IKSolver&>(b).solveIK(); });
}

} // namespace engine
