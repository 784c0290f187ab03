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

void Engine::addModule(EngineModule& module) { modules_.push_back(&module); }
void Engine::removeModule(EngineModule& module) { std::erase(modules_, &module); }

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
        for (EngineModule* m : modules_) m->physicsStep();
        scheduler_.resumeFixedStep();
        time_.endFixedStep();
    }

    // 3. Input.
    for (EngineModule* m : modules_) m->sampleInput();

    // 4. Update, delayed calls, routines, after-update work.
    lifeCycle_.dispatchUpdate();
    delayedCalls_.runDue();
    scheduler_.resumeFrame();
    for (EngineModule* m : modules_) m->afterUpdate();

    // 5. Animation and late update.
    for (EngineModule* m : modules_) m->animate();
    lifeCycle_.dispatchLateUpdate();
    for (EngineModule* m : modules_) m->afterLateUpdate();

    // 6. End of frame.
    scheduler_.resumeEndOfFrame();
    for (EngineModule* m : modules_) m->endOfFrame();
    lifeCycle_.runDestroys();
    inFrame_ = false;
    lifeCycle_.freeZombies();
}

void Engine::stepFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) step();
}

void Engine::stepSeconds(float seconds) {
    const double end = time_.unscaledTime() + seconds - 1e-6;
    while (time_.unscaledTime() < end && !quitRequested_) step();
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
    quitRequested_ = true;
}

} // namespace engine
