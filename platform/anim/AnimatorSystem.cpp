#include "anim/AnimatorSystem.h"

#include "anim/Animator.h"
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

void AnimatorSystem::add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) {
        animators_.push_back(&a);
        listChanged_ = true;
    }
}

void AnimatorSystem::remove(Animator& a) {
    if (std::erase(animators_, &a)) listChanged_ = true;
}

bool AnimatorSystem::orderStale() {
    nowScenes_.clear();
    Engine::current().scenes().forEachFrameScene([&](const Scene& s) { nowScenes_.emplace_back(&s, s.orderVersion()); });
    if (!listChanged_ && nowScenes_ == scenes_) return false;
    scenes_.swap(nowScenes_);
    listChanged_ = false;
    return true;
}

void AnimatorSystem::animate() {
    Engine& engine = Engine::current();
    if (orderStale()) {
        order_.clear();
        for (Animator* a : animators_) {
            const Scene* s = &a->gameObject().scene();
            const auto at = std::find_if(scenes_.begin(), scenes_.end(), [s](const auto& e) { return e.first == s; });
            order_.push_back({static_cast<size_t>(at - scenes_.begin()), detail::SceneOrder::keyOf(*a), a->id()});
        }
        std::sort(order_.begin(), order_.end(),
                  [](const Entry& x, const Entry& y) { return x.scene != y.scene ? x.scene < y.scene : x.key < y.key; });
    }
    const float dt = engine.time().deltaTime();
    // Over the list as the phase began: a root-motion hook may switch animators on or off.
    for (const Entry& e : order_) {
        auto* a = static_cast<Animator*>(detail::lookup(e.id));
        if (a && LifeCycle::isLive(*a)) a->evaluate(dt);
    }
}

} // namespace engine
