#pragma once
// Animators: the frame's animate phase. Each engine has one system, made on first use and added to
// the frame (AnimatorSystem::current() or engine.service<AnimatorSystem>()). Enabled animators on
// active objects list themselves here; the animate phase evaluates each of them once, in scene order
// (loaded scenes in load order, then the persistent one; depth first; components in list order),
// on the frame's scaled seconds. See Animator.h for what one evaluation does.
#include "core/Engine.h"
#include "core/SceneOrder.h"

#include <vector>

namespace engine {

class Animator;
class Scene;

class AnimatorSystem final : public EngineModule, public EngineService {
public:
    AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    /// The system of the engine alive now (made on first use); tryCurrent is null without an engine.
    static AnimatorSystem& current();
    static AnimatorSystem* tryCurrent();

    /// An animator coming on or going off (its onEnable / onDisable).
    void add(Animator& a);
    void remove(Animator& a);
    /// Animators listed now.
    size_t count() const { return animators_.size(); }

    /// Frame phase 5: every listed animator that is still live, in scene order.
    void animate() override;

private:
    struct Entry {
        size_t scene;
        detail::SceneOrder::Key key;
        ObjectId id;
    };
    /// Whether order_ no longer matches the animators or the scenes' order.
    bool orderStale();

    std::vector<Animator*> animators_;
    // Sorted again only when an animator comes or goes or a scene's order changes.
    std::vector<Entry> order_;
    bool listChanged_ = true;
    std::vector<std::pair<const Scene*, uint64_t>> scenes_;  // frame scenes and their order versions
    std::vector<std::pair<const Scene*, uint64_t>> nowScenes_;
};

} // namespace engine
