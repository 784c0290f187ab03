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
// Wherever modules are called, they go in ModuleRank order (below).
#include "core/Component.h"
#include "core/DelayedCalls.h"
#include "core/LifeCycle.h"
#include "core/SceneManager.h"
#include "math/Random.h"
#include "time/Scheduler.h"
#include "time/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// The engine's modules, in the order the frame calls them within each module hook (physicsStep,
/// sampleInput, afterUpdate, animate, afterLateUpdate, endOfFrame). The order is fixed here, not by
/// which module happened to be made first; modules of one rank keep the order they were added in.
enum class ModuleRank : uint8_t {
    input,       // pointer, keys, axes and the input script: the frame's input comes first
    interface,   // pointer events delivered to interface elements, right after input samples them
    mainThread,  // platform results handed over after input, so a task sees the frame's input
    physics,     // bodies, ray queries and contacts
    navigation,  // agents steer before tweens, so a tween on an agent's object has the last word
    tween,       // tweens and sequences
    animation,   // animators, then their IK after lateUpdate
    audio,       // last: sounds follow the frame's final state
};

/// A part of the engine that takes part in the frame (input, physics, tweens, animation, ...).
class EngineModule {
public:
    explicit EngineModule(ModuleRank rank) : rank_(rank) {}
    virtual ~EngineModule() = default;
    ModuleRank rank() const { return rank_; }
    virtual void physicsStep() {}
    virtual void sampleInput() {}
    virtual void afterUpdate() {}
    virtual void animate() {}
    virtual void afterLateUpdate() {}
    virtual void endOfFrame() {}

private:
    ModuleRank rank_;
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

    /// Adds a module to the frame in its rank's place (after those of its rank already there); the
    /// engine does not own it. Added during a module hook, it takes part from the next hook on.
    /// Adding one twice changes nothing.
    void addModule(EngineModule& module);
    /// Takes a module out of the frame; one taken out during a hook gets no further calls.
    void removeModule(EngineModule& module);
    /// The frame's modules, in the order they are called.
    const std::vector<EngineModule*>& modules() const { return modules_; }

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
    /// The next creation serial of the engine alive now (1, 2, ...); 0 when none runs.
    static uint64_t takeCreationSerial();
    /// Runs awake and onEnable for objects a scene load or an instantiate made.
    void finishConstruction(const std::vector<GameObject*>& roots) { lifeCycle_.finishConstruction(roots); }
    /// Disables and destroys one object and everything below it now.
    void destroyObjectNow(GameObject& object) { lifeCycle_.destroyNow(object); }
    void scheduleInvoke(Behaviour& owner, std::string method, float delay, float rate);
    void cancelInvokes(const Behaviour& owner, std::string_view method);
    bool hasInvoke(const Behaviour& owner, std::string_view method) const;

private:
    static bool live(const Behaviour* b);
    void callModules(void (EngineModule::*hook)());
    template <class F> void forEachBehaviour(F&& f);

    Time time_;
    // A routine that throws is a fault of the run.
    Scheduler scheduler_{time_, detail::describeRoutineOwner, [this](std::string text) { reportFault(std::move(text)); }};
    DelayedCalls delayedCalls_{time_};
    SceneManager scenes_{*this};
    LifeCycle lifeCycle_{*this};
    Random random_;
    std::vector<EngineModule*> modules_;
    std::vector<EngineModule*> calling_;  // the modules of the hook running now
    uint64_t creationSerials_ = 0;  // serials given so far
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
