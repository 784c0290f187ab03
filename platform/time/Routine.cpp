/*
 * Links awaited coroutines into one chain and hands each wait to the scheduler. Awaiting a Routine
 * records its parent, makes it the task's leaf and jumps straight into it. When it ends, control
 * jumps back to the parent, or to Scheduler::resume if there is no parent or an exception was
 * stored. A wait makes its own frame the leaf and queues the task.
 */
#include "time/Scheduler.h"

#include "log/Log.h"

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
    assert(task && "a routine was awaited outside a started routine");
    promise_type& p = handle_.promise();
    p.task = task;
    p.parent = awaiting;
    p.holder = this;
    // A frame that named no owner takes its awaiter's, before join(), which ignores 0.
    if (p.owner == 0) p.owner = awaiting.promise().owner;
    task->scheduler->join(*task, p.owner);
    task->leaf = handle_;
    return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && !p.task->error) {
        // The leaf moves first because leave() walks the chain from it and would otherwise still
        // count the ended frame.
        p.task->leaf = p.parent;
        // A routine that awaits many objects' routines in turn stays listed under the live ones only.
        if (p.owner != p.parent.promise().owner) p.task->scheduler->leave(*p.task);
        return p.parent;
    }
    // After an exception the parents are not resumed; the no-op handle gives control back to
    // Scheduler::resume, which ends the task.
    p.task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    if (!task || task->error) return;
    task->error = std::current_exception();
    task->errorOwner = owner;
}

void RoutineTask::beginWait(Wait w, Routine::Handle h) {
    leaf = h;
    const Time& t = scheduler->time();
    if (w.kind == WaitKind::seconds) target = t.time() + w.duration;
    if (w.kind == WaitKind::realSeconds) target = t.unscaledTime() + w.duration;
    waitFrame = t.frameCount();
    waitSerial = scheduler->nextSerial();
    wait = std::move(w);
    // Comes last, because enqueue() reads the kind, target and serial set above.
    scheduler->enqueue(*this);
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

} // namespace engine
