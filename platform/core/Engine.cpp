/*
 * Runs the frame and keeps the list of modules that take part in it. step() drives the clock,
 * scenes, life cycle, delayed calls and scheduler in a fixed order, and callModules() runs one
 * hook over the modules between those stages. A file-level pointer records the engine alive now:
 * the constructor sets it, the destructor clears it, and current() relies on it. Application
 * events go to behaviours outside that order.
 */
#include "core/Engine.h"

#include "core/GameObject.h"
#include "log/Log.h"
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

// Scenes unload while this engine is still current, so code run by the unload can reach it.
// Members die after this body, when tryCurrent() already gives null.
Engine::~Engine() {
    scenes_.unloadAll();
    lifeCycle_.freeZombies();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    assert(currentEngine && "no engine is running");
    return *currentEngine;
}

Engine* Engine::tryCurrent() { return currentEngine; }

uint64_t Engine::takeCreationSerial() { return currentEngine ? ++currentEngine->creationSerials_ : 0; }

void Engine::addModule(EngineModule& module) {
    if (std::find(modules_.begin(), modules_.end(), &module) != modules_.end()) return;
    // Finds the first module of a higher rank, so equals stay in order of adding: with ranks
    // physics, physics, audio, another physics goes in just before audio.
    auto after = std::upper_bound(modules_.begin(), modules_.end(), module.rank(),
                                  [](ModuleRank rank, const EngineModule* m) { return rank < m->rank(); });
    modules_.insert(after, &module);
}

void Engine::removeModule(EngineModule& module) { std::erase(modules_, &module); }

// The working copy is a member, so its storage is reused between hooks. Hooks must therefore not
// nest: an inner call would overwrite the list the outer loop is walking.
void Engine::callModules(void (EngineModule::*hook)()) {
    // Over the list as the hook began: a hook may make a module (a service on first use) or
    // remove one. A handful of modules, so the check for removal is a short scan.
    calling_ = modules_;
    for (EngineModule* m : calling_)
        if (std::find(modules_.begin(), modules_.end(), m) != modules_.end()) (m->*hook)();
}

template <class F> void Engine::forEachBehaviour(F&& f) { lifeCycle_.forEachBehaviour(f); }

inline bool Engine::live(const Behaviour* b) { return LifeCycle::isLive(*b); }

void Engine::step() {
    assert(!inFrame_ && "step() called from inside a frame");
    inFrame_ = true;
    time_.beginFrame();

    // 1. Loads, activations, starts.
    scenes_.processPending();
    lifeCycle_.runPendingStarts();

    // 2. Fixed steps.
    while (time_.fixedStepDue()) {
        time_.beginFixedStep();
        lifeCycle_.dispatchFixedUpdate();
        callModules(&EngineModule::physicsStep);
        scheduler_.resumeFixedStep();
        time_.endFixedStep();
    }

    // 3. Input.
    callModules(&EngineModule::sampleInput);

    // 4. Update, delayed calls, routines, after-update work.
    lifeCycle_.dispatchUpdate();
    delayedCalls_.runDue();
    scheduler_.resumeFrame();
    callModules(&EngineModule::afterUpdate);

    // 5. Animation and late update.
    callModules(&EngineModule::animate);
    lifeCycle_.dispatchLateUpdate();
    callModules(&EngineModule::afterLateUpdate);

    // 6. End of frame.
    scheduler_.resumeEndOfFrame();
    callModules(&EngineModule::endOfFrame);
    // Still inside the frame, so the assert at the top also covers destroy callbacks.
    // freeZombies() waits until the frame's work is over.
    lifeCycle_.runDestroys();
    inFrame_ = false;
    lifeCycle_.freeZombies();
}

void Engine::stepFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) step();
}

void Engine::stepSeconds(float seconds) {
    // Frames are whole, so the clock may pass the target: with frames of 0.04 s, asking for 0.1 s
    // runs three and ends at 0.12 s.
    const double end = time_.unscaledTime() + seconds;
    while (!reached(time_.unscaledTime(), end) && !quitRequested_) step();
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
        if (b.type().hooks & hookApplication) ids.push_back(b.id());
    });
    // A handler may destroy or disable other behaviours, so each id is looked up and checked again
    // just before its call.
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(detail::lookup(id)); b && live(b)) b->onApplicationPause(paused);
}

void Engine::applicationFocus(bool focused) {
    std::vector<ObjectId> ids;
    forEachBehaviour([&](Behaviour& b) {
        if (b.type().hooks & hookApplication) ids.push_back(b.id());
    });
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(detail::lookup(id)); b && live(b)) b->onApplicationFocus(focused);
}

void Engine::applicationQuit() {
    std::vector<ObjectId> ids;
    forEachBehaviour([&](Behaviour& b) {
        if (b.type().hooks & hookApplication) ids.push_back(b.id());
    });
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(detail::lookup(id)); b && live(b)) b->onApplicationQuit();
    // The frame under way still finishes; stepFrames() and stepSeconds() test this before starting
    // another.
    quitRequested_ = true;
}

} // namespace engine
