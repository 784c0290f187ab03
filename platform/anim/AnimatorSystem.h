#pragma once
// Animators: the frame's animate phase and the IK pass. Each engine has one system, made on first
// use and added to the frame (AnimatorSystem::current() or engine.service<AnimatorSystem>()).
// Enabled animators, legacy animations and IK solvers on active objects list themselves here.
//   - animate (frame phase 5, before lateUpdate): every animator is evaluated once, then every
//     legacy animation steps, each in scene order (loaded scenes in load order, then the persistent
//     one; depth first; components in list order), on the frame's scaled seconds. See Animator.h
//     for what one evaluation does.
//   - IK (after lateUpdate): every animator's onAnimatorIK hooks, then every IK solver, each in
//     scene order. See IKSolvers.h.
#include "core/Engine.h"
#include "core/SceneOrder.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Animation;
class Animator;
class Behaviour;
class IKSolver;
class Scene;

class AnimatorSystem final : public EngineModule, public EngineService {
public:
    AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    /// The system of the engine alive now (made on first use); tryCurrent is null without an engine.
    static AnimatorSystem& current();
    static AnimatorSystem* tryCurrent();

    /// A member coming on or going off (its onEnable / onDisable).
    void add(Animator& a);
    void remove(Animator& a);
    void add(Animation& a);
    void remove(Animation& a);
    void add(IKSolver& s);
    void remove(IKSolver& s);
    /// Animators listed now.
    size_t count() const { return animators_.size(); }

    /// Frame phase 5: every listed animator, then every legacy animation, that is still live.
    void animate() override;
    /// After lateUpdate: the animators' IK hooks, then the solvers.
    void afterLateUpdate() override;

private:
    /// Members of one kind in scene order, sorted again only when one comes or goes or a scene's
    /// order changes.
    class Ordered {
    public:
        void add(Behaviour& b);
        void remove(Behaviour& b);
        size_t size() const { return members_.size(); }
        /// `fn` on each member still live, over the list as the call began (a call may switch
        /// members on or off).
        void forEach(const std::function<void(Behaviour&)>& fn);

    private:
        struct Entry {
            size_t scene;
            detail::SceneOrder::Key key;
            ObjectId id;
        };
        bool orderStale();
        std::vector<Behaviour*> members_;
        std::vector<Entry> order_;
        bool listChanged_ = true;
        std::vector<std::pair<const Scene*, uint64_t>> scenes_;  // frame scenes and their order versions
        std::vector<std::pair<const Scene*, uint64_t>> nowScenes_;
    };

    Ordered animators_;
    Ordered animations_;
    Ordered solvers_;
};

} // namespace engine
