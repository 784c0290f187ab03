#pragma once
// The engine: clocks, routines, scenes and the frame. One instance at a time (each test makes
// its own); engine code reaches it through Engine::current().
//
// One step() is one frame, in this order:
//   1. queued scene loads and activations; start of components that became enabled
//   2. fixed steps while the scaled clock is ahead of the physics clock: fixedUpdate, modules'
//      physics step, routines waiting for the physics step
//   3. modules sample input
//   4. update; delayed calls that are due; routines waiting a frame, seconds or a condition;
//      modules' after-update work (tweens)
//   5. modules animate; lateUpdate; modules' after-late-update work (IK)
//   6. routines waiting for the end of the frame; deferred destroys
#include "core/Component.h"
#include "core/DelayedCalls.h"
#include "core/LifeCycle.h"
#include "core/SceneManager.h"
#include "math/Random.h"
#include "time/Scheduler.h"
#include "time/Time.h"

#include <memory>
#include <string>
#include <typeindex>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// A part of the engine that takes part in the frame (input, physics, tweens, animation, ...).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void physicsStep() {}
    virtual void sampleInput() {}
    virtual void afterUpdate() {}
    virtual void animate() {}
    virtual void afterLateUpdate() {}
    virtual void endOfFrame() {}
};

/// A part of the engine made on first use and owned by it (screen, input, save store, audio).
/// Services live until the engine's scenes are gone, so onDestroy may still use them.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine alive now. Calling it with none is a programming error.
    static Engine& current();
    static Engine* tryCurrent();

    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    Random& random() { return random_; }
    /// Every life-cycle transition of objects and components goes through here.
    LifeCycle& lifeCycle() { return lifeCycle_; }

    /// One frame.
    void step();
    void stepFrames(int frames);
    /// Steps whole frames until `seconds` of unscaled time have passed.
    void stepSeconds(float seconds);
    bool inFrame() const { return inFrame_; }

    /// The engine's service T, made (and, for modules, added to the frame) on first use.
    template <class T> T& service();
    /// The service T when it was made already, else null.
    template <class T> T* findService() const;

    /// Modules are called in the order added; the engine does not own them.
    void addModule(EngineModule& module);
    void removeModule(EngineModule& module);

    /// Application events, sent to every active, enabled behaviour that overrides them.
    void applicationPause(bool paused);
    void applicationFocus(bool focused);
    /// Sends onApplicationQuit and marks the run as ended.
    void applicationQuit();
    bool quitRequested() const { return quitRequested_; }

    /// For faults that must fail a run (a scene change whose scene cannot load, a routine that
    /// ends with an exception): logs `text` as an error and keeps it. The runner exits 1 when any
    /// was reported.
    void reportFault(std::string text);
    /// Faults reported so far, oldest first.
    const std::vector<std::string>& faults() const { return faults_; }

    // ---- plumbing for the object model (not for game code) ----
    /// Runs awake and onEnable for objects a scene load or an instantiate made.
    void finishConstruction(const std::vector<GameObject*>& roots) { lifeCycle_.finishConstruction(roots); }
    /// Disables and destroys one object and everything below it now.
    void destroyObjectNow(GameObject& object) { lifeCycle_.destroyNow(object); }
    void scheduleInvoke(Behaviour& owner, std::string method, float delay, float rate);
    void cancelInvokes(const Behaviour& owner, std::string_view method);
    bool hasInvoke(const Behaviour& owner, std::string_view method) const;

private:
    static bool live(const Behaviour* b);
    template <class F> void forEachBehaviour(F&& f);

    Time time_;
    // A routine that throws is a fault of the run.
    Scheduler scheduler_{time_, detail::describeRoutineOwner, [this](std::string text) { reportFault(std::move(text)); }};
    DelayedCalls delayedCalls_{time_};
    SceneManager scenes_{*this};
    LifeCycle lifeCycle_{*this};
    Random random_;
    std::vector<EngineModule*> modules_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    std::vector<std::string> faults_;

    // Last member: services go first when the engine dies, after its body unloaded the scenes.
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;
};

template <class T> T* Engine::findService() const {
    static_assert(std::is_base_of_v<EngineService, T>, "a service derives from EngineService");
    for (const auto& [type, s] : services_)
        if (type == typeid(T)) return static_cast<T*>(s.get());
    return nullptr;
}

template <class T> T& Engine::service() {
    if (T* found = findService<T>()) return *found;
    auto made = std::make_unique<T>();
    T& ref = *made;
    services_.emplace_back(typeid(T), std::move(made));
    if constexpr (std::is_base_of_v<EngineModule, T>) addModule(ref);
    return ref;
}

} // namespace engine
