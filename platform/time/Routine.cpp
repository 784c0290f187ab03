#include "time/Scheduler.h"

#include "core/Log.h"

#include <algorithm>
#include <cassert>

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    RoutineTask* task = awaiting.promise().task;
    handle_.promise().task = task;
    handle_.promise().parent = awaiting;
    task->leaf = handle_;
    return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && !p.task->error) {
        p.task->leaf = p.parent;
        return p.parent;
    }
    p.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    if (task) task->error = std::current_exception();
}

void RoutineTask::beginWait(Wait w, Routine::Handle h) {
    leaf = h;
    const Time& t = scheduler->time();
    if (w.kind == WaitKind::seconds) target = t.time() + w.duration;
    if (w.kind == WaitKind::realSeconds) target = t.unscaledTime() + w.duration;
    waitFrame = t.frameCount();
    waitSerial = scheduler->nextSerial();
    wait = std::move(w);
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    assert(task && "a routine waited without being started through startRoutine");
    task->beginWait(std::move(wait), h);
}

WaitAwaiter nextFrame() { return {Wait{WaitKind::nextFrame, 0, {}}}; }
WaitAwaiter seconds(float s) { return {Wait{WaitKind::seconds, s, {}}}; }
WaitAwaiter realSeconds(float s) { return {Wait{WaitKind::realSeconds, s, {}}}; }
WaitAwaiter endOfFrame() { return {Wait{WaitKind::endOfFrame, 0, {}}}; }
WaitAwaiter fixedStep() { return {Wait{WaitKind::fixedStep, 0, {}}}; }
WaitAwaiter until(std::function<bool()> predicate) { return {Wait{WaitKind::until, 0, std::move(predicate)}}; }

Scheduler::~Scheduler() {
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
}

RoutineId Scheduler::start(Routine routine, uint64_t owner) {
    if (!routine.valid()) return 0;
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = owner;
    task->scheduler = this;
    task->root = routine.release();
    task->root.promise().task = task.get();
    task->leaf = task->root;
    RoutineTask& t = *task;
    byId_[t.id] = &t;
    byOwner_[owner].push_back(t.id);
    tasks_.push_back(std::move(task));
    RoutineId id = t.id;
    ++depth_;
    resume(t);
    --depth_;
    if (depth_ == 0) compact();
    return id;
}

void Scheduler::resume(RoutineTask& task) {
    task.running = true;
    task.wait = {};
    task.leaf.resume();
    task.running = false;
    if (task.error) {
        try {
            std::rethrow_exception(task.error);
        } catch (const std::exception& e) {
            log::error("A routine ended with an exception: {}", e.what());
        } catch (...) {
            log::error("A routine ended with an exception");
        }
        task.error = nullptr;
        task.finished = true;
    }
    if (task.finished || task.stopped) {
        task.finished = true;
        if (task.root) {
            Routine::Handle root = task.root;
            task.root = {};
            root.destroy();
        }
    }
}

void Scheduler::stop(RoutineId id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    RoutineTask& t = *it->second;
    if (t.finished || t.stopped) return;
    t.stopped = true;
    // A running chain cannot be destroyed under its own feet; resume() ends it at its next wait.
    if (!t.running && t.root) {
        Routine::Handle root = t.root;
        t.root = {};
        t.finished = true;
        root.destroy();
    }
}

void Scheduler::stopOwner(uint64_t owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    std::vector<RoutineId> ids = it->second;
    for (RoutineId id : ids) stop(id);
}

bool Scheduler::isRunning(RoutineId id) const {
    auto it = byId_.find(id);
    return it != byId_.end() && !it->second->finished && !it->second->stopped;
}

size_t Scheduler::activeCount() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [](const auto& t) { return !t->finished && !t->stopped; }));
}

template <class Ready> void Scheduler::resumeWhere(WaitKind kind, Ready ready) {
    ++depth_;
    std::vector<std::pair<RoutineTask*, uint64_t>> due;
    for (auto& t : tasks_)
        if (!t->finished && !t->stopped && !t->running && t->wait.kind == kind && ready(*t))
            due.emplace_back(t.get(), t->waitSerial);
    for (auto [t, serial] : due)
        if (!t->finished && !t->stopped && !t->running && t->waitSerial == serial && t->wait.kind == kind) resume(*t);
    --depth_;
    if (depth_ == 0) compact();
}

void Scheduler::resumeFixedStep() {
    resumeWhere(WaitKind::fixedStep, [](const RoutineTask&) { return true; });
}

void Scheduler::resumeFrame() {
    const int64_t frame = time_.frameCount();
    resumeWhere(WaitKind::nextFrame, [frame](const RoutineTask& t) { return t.waitFrame < frame; });
    resumeWhere(WaitKind::seconds,
                [&](const RoutineTask& t) { return t.waitFrame < frame && time_.time() + 1e-9 >= t.target; });
    resumeWhere(WaitKind::realSeconds,
                [&](const RoutineTask& t) { return t.waitFrame < frame && time_.unscaledTime() + 1e-9 >= t.target; });
    resumeWhere(WaitKind::until, [frame](const RoutineTask& t) { return t.waitFrame < frame && t.wait.predicate(); });
}

void Scheduler::resumeEndOfFrame() {
    resumeWhere(WaitKind::endOfFrame, [](const RoutineTask&) { return true; });
}

void Scheduler::compact() {
    auto dead = [](const std::unique_ptr<RoutineTask>& t) { return t->finished || t->stopped; };
    if (std::none_of(tasks_.begin(), tasks_.end(), dead)) return;
    for (auto& t : tasks_) {
        if (!dead(t)) continue;
        byId_.erase(t->id);
        auto it = byOwner_.find(t->owner);
        if (it != byOwner_.end()) {
            std::erase(it->second, t->id);
            if (it->second.empty()) byOwner_.erase(it);
        }
        if (t->root) t->root.destroy();
    }
    std::erase_if(tasks_, dead);
}

} // namespace engine
