/*
 * Keeps each started routine as a task and resumes its leaf frame when the phase it waits for
 * comes round. start() runs a routine to its first wait; beginWait() then files an entry under the
 * task's id and serial, and the resume passes collect the due entries, sort them by id and resume
 * those still waiting. Stopping leaves the queues alone: stale entries fail stillWaiting() and are
 * skipped. Ended tasks stay in tasks_ until compact() runs at depth_ 0, so references held further
 * up the call stack stay valid.
 */
#include "time/Scheduler.h"

#include "log/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

// Destroying a root frame takes the awaited frames with it, since each is owned by the Routine
// operand inside its parent's frame.
Scheduler::~Scheduler() {
    for (auto& [id, t] : tasks_)
        if (t->root) t->root.destroy();
}

RoutineTask* Scheduler::find(RoutineId id) const {
    auto it = tasks_.find(id);
    return it == tasks_.end() ? nullptr : it->second.get();
}

RoutineId Scheduler::start(Routine routine, uint64_t owner) {
    if (!routine.valid()) return 0;
    auto made = std::make_unique<RoutineTask>();
    RoutineTask& t = *made;
    t.id = nextId_++;
    t.owner = owner;
    t.scheduler = this;
    t.root = routine.release();
    t.leaf = t.root;
    Routine::promise_type& p = t.root.promise();
    p.task = &t;
    if (p.owner == 0) p.owner = owner;
    tasks_.emplace(t.id, std::move(made));
    join(t, owner);
    join(t, p.owner);
    // Copied first, because compact() deletes the task if it ended before any wait; the caller
    // then gets an id that isRunning() reports as false.
    const RoutineId id = t.id;
    ++depth_;
    resume(t);
    --depth_;
    compact();
    return id;
}

void Scheduler::join(RoutineTask& task, uint64_t owner) {
    if (owner == 0 || std::find(task.owners.begin(), task.owners.end(), owner) != task.owners.end()) return;
    task.owners.push_back(owner);
    byOwner_[owner].insert(task.id);
}

// Walks from the leaf, so the caller must set task.leaf to the surviving frame first. The starter
// stays listed even when no frame in the chain is its own.
void Scheduler::leave(RoutineTask& task) {
    auto inChain = [&](uint64_t owner) {
        if (owner == task.owner) return true;
        for (Routine::Handle h = task.leaf; h; h = h.promise().parent)
            if (h.promise().owner == owner) return true;
        return false;
    };
    std::erase_if(task.owners, [&](uint64_t owner) {
        if (inChain(owner)) return false;
        auto owned = byOwner_.find(owner);
        if (owned != byOwner_.end()) {
            owned->second.erase(task.id);
            if (owned->second.empty()) byOwner_.erase(owned);
        }
        return true;
    });
}

void Scheduler::enqueue(RoutineTask& task) {
    const WaitKind kind = task.wait.kind;
    if (kind == WaitKind::seconds || kind == WaitKind::realSeconds) {
        std::vector<Timed>& timers = kind == WaitKind::seconds ? scaledTimers_ : realTimers_;
        // A NaN wait never ends, as an infinite one does; NaN has no place in a heap's order.
        const double target = std::isnan(task.target) ? std::numeric_limits<double>::infinity() : task.target;
        timers.push_back({target, task.id, task.waitSerial});
        std::push_heap(timers.begin(), timers.end(), std::greater<>{});
        return dropStale(timers, kind);
    }
    std::vector<Waiting>* queue = kind == WaitKind::nextFrame    ? &nextFrame_
                                  : kind == WaitKind::endOfFrame ? &endOfFrame_
                                  : kind == WaitKind::fixedStep  ? &fixedStep_
                                  : kind == WaitKind::until      ? &until_
                                                                 : nullptr;
    if (!queue) return;
    queue->push_back({task.id, task.waitSerial});
    dropStale(*queue, kind);
}

template <class Queue> void Scheduler::dropStale(Queue& queue, WaitKind kind) {
    // Routines that stopped or were cut leave their entries behind; sweep once they could outnumber the routines,
    // so a queue never grows past twice the routines alive (amortised constant per wait).
    if (queue.size() < 64 || queue.size() <= 2 * tasks_.size()) return;
    // With 100 tasks the sweep first runs at 201 entries; with 10 it waits for 64.
    std::erase_if(queue, [&](const auto& e) { return !stillWaiting(e.id, e.serial, kind); });
    // Erasing from the middle breaks the heap order that push_heap and pop_heap depend on.
    if constexpr (std::is_same_v<Queue, std::vector<Timed>>) std::make_heap(queue.begin(), queue.end(), std::greater<>{});
}

// The serial rejects entries of an earlier wait, and the kind rejects a routine that is running,
// whose wait resume() has reset to none.
bool Scheduler::stillWaiting(RoutineId id, uint64_t serial, WaitKind kind) const {
    const RoutineTask* t = find(id);
    return t && !t->finished && !t->stopped && t->waitSerial == serial && t->wait.kind == kind;
}

// Runs the leaf until the chain waits again or ends, then settles what happened meanwhile: an
// error or a stop ends the task, and a pending cut is applied only now, when no frame of the chain
// is executing.
void Scheduler::resume(RoutineTask& task) {
    task.running = true;
    task.wait = {};
    task.leaf.resume();
    task.running = false;
    if (task.error) {
        logError(task);
        task.error = nullptr;
        task.done = true;
    }
    if (task.done || task.stopped) return end(task);
    if (!task.cutPending) return;
    task.cutPending = false;
    // The outermost frame marked while the chain ran; one that returned meanwhile is gone from it.
    Routine::Handle outermost;
    for (Routine::Handle h = task.leaf; h; h = h.promise().parent)
        if (h.promise().cut) outermost = h;
    if (outermost) cut(task, outermost);
}

void Scheduler::logError(RoutineTask& task) {
    const uint64_t owner = task.errorOwner ? task.errorOwner : task.owner;
    std::string who = describeOwner_ ? describeOwner_(owner) : std::string();
    if (!who.empty()) who += ": ";
    std::string text = who + "a routine ended with an exception";
    try {
        std::rethrow_exception(task.error);
    } catch (const std::exception& e) {
        text += std::string(": ") + e.what();
    } catch (...) {
    }
    if (reportFault_) reportFault_(std::move(text));
    else log::error("{}", text);
}

void Scheduler::end(RoutineTask& task) {
    if (task.finished) return;
    // Set before the frames go, since destructors of their locals may call stop() on this same
    // task, which then returns early.
    task.finished = true;
    dead_.push_back(task.id);
    if (Routine::Handle root = task.root) {
        task.root = {};
        root.destroy();
    }
}

void Scheduler::cut(RoutineTask& task, Routine::Handle frame) {
    Routine::promise_type& p = frame.promise();
    assert(p.parent && p.holder && "the outermost frame ends with its routine, not alone");
    Routine::Handle parent = p.parent;
    // Empties the parent's operand, which would otherwise destroy the frame a second time.
    p.holder->handle_ = {};
    frame.destroy();
    // As if the awaited routine had returned, but from the frame loop rather than from inside
    // whatever call ended its owner.
    task.beginWait(Wait{WaitKind::nextFrame, 0, {}}, parent);
    leave(task);
}

void Scheduler::stop(RoutineId id) {
    RoutineTask* t = find(id);
    if (!t || t->finished || t->stopped) return;
    t->stopped = true;
    // A running chain cannot be destroyed under its own feet; resume() ends it at its next wait.
    if (t->running) return;
    ++depth_;
    end(*t);
    --depth_;
}

void Scheduler::stopOwner(uint64_t owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    // A copy, because cut() edits this owner's set through leave(); sorting makes the routines end
    // in start order instead of hash order.
    std::vector<RoutineId> ids(it->second.begin(), it->second.end());
    std::sort(ids.begin(), ids.end());
    ++depth_;
    for (RoutineId id : ids) {
        RoutineTask* t = find(id);
        if (!t || t->finished || t->stopped) continue;
        if (t->owner == owner || t->root.promise().owner == owner) {
            stop(id);
            continue;
        }
        Routine::Handle outermost;
        for (Routine::Handle h = t->leaf; h && h != t->root; h = h.promise().parent)
            if (h.promise().owner == owner) outermost = h;
        if (!outermost) continue;  // its frames of this owner returned already
        // A running chain is only marked here; resume() makes the cut once the chain suspends.
        if (t->running) {
            outermost.promise().cut = true;
            t->cutPending = true;
        } else {
            cut(*t, outermost);
        }
    }
    --depth_;
}

bool Scheduler::isRunning(RoutineId id) const {
    const RoutineTask* t = find(id);
    return t && !t->finished && !t->stopped;
}

size_t Scheduler::activeCount() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& entry) {
        return !entry.second->finished && !entry.second->stopped;
    }));
}

void Scheduler::resumeInStartOrder(std::vector<Waiting>& due, WaitKind kind) {
    std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
    // Checked again just before each resume, since a routine resumed earlier in this list may have
    // stopped a later one.
    for (const Waiting& w : due)
        if (stillWaiting(w.id, w.serial, kind)) resume(*find(w.id));
}

// Must be called before depth_ is raised: a pass at depth 0 uses set 0 and one nested in it set 1
// or higher. The sets sit behind pointers, so adding a level does not move those in use.
Scheduler::Scratch& Scheduler::scratch() {
    const size_t level = static_cast<size_t>(depth_);
    while (scratch_.size() <= level) scratch_.push_back(std::make_unique<Scratch>());
    Scratch& s = *scratch_[level];
    s.queued.clear();
    s.due.clear();
    s.later.clear();
    return s;
}

template <class Ready> void Scheduler::resumeQueued(std::vector<Waiting>& queue, WaitKind kind, Ready ready) {
    if (queue.empty()) return;
    Scratch& s = scratch();
    ++depth_;
    // Routines that begin this wait meanwhile queue up for the next time. The swap hands the queue
    // the scratch list's room, so neither list grows again once the load is steady.
    std::vector<Waiting>& queued = s.queued;
    queued.swap(queue);
    std::sort(queued.begin(), queued.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
    // Tests every entry before resuming any, so no routine resumed here can sway another's
    // condition in this pass. Entries that are not ready go back for the next pass.
    for (const Waiting& w : queued) {
        if (!stillWaiting(w.id, w.serial, kind)) continue;
        if (ready(*find(w.id))) s.due.push_back(w);
        else queue.push_back(w);
    }
    resumeInStartOrder(s.due, kind);
    --depth_;
    compact();
}

void Scheduler::resumeTimed(std::vector<Timed>& timers, WaitKind kind, double now) {
    if (timers.empty() || !reached(now, timers.front().target)) return;
    Scratch& s = scratch();
    ++depth_;
    const int64_t frame = time_.frameCount();
    std::vector<Waiting>& due = s.due;
    std::vector<Timed>& beganThisFrame = s.later;
    while (!timers.empty() && reached(now, timers.front().target)) {
        std::pop_heap(timers.begin(), timers.end(), std::greater<>{});
        const Timed e = timers.back();
        timers.pop_back();
        if (!stillWaiting(e.id, e.serial, kind)) continue;
        // Entries begun in this frame are set aside until the loop is over; pushed back at once,
        // they would be popped again without end. A zero-second wait begun in frame 7 thus resumes
        // in frame 8 at the earliest.
        if (find(e.id)->waitFrame < frame) due.push_back({e.id, e.serial});
        else beganThisFrame.push_back(e);
    }
    for (const Timed& e : beganThisFrame) {
        timers.push_back(e);
        std::push_heap(timers.begin(), timers.end(), std::greater<>{});
    }
    resumeInStartOrder(due, kind);
    --depth_;
    compact();
}

// Has no frame test, so a routine looping on fixedStep() resumes once per call, even when one
// frame makes several.
void Scheduler::resumeFixedStep() {
    resumeQueued(fixedStep_, WaitKind::fixedStep, [](const RoutineTask&) { return true; });
}

void Scheduler::resumeFrame() {
    const int64_t frame = time_.frameCount();
    resumeQueued(nextFrame_, WaitKind::nextFrame, [frame](const RoutineTask& t) { return t.waitFrame < frame; });
    resumeTimed(scaledTimers_, WaitKind::seconds, time_.time());
    resumeTimed(realTimers_, WaitKind::realSeconds, time_.unscaledTime());
    // The frame is compared first, so the predicate is not called in the frame its wait began.
    // Coming last, it sees what the routines resumed above have changed.
    resumeQueued(until_, WaitKind::until, [frame](const RoutineTask& t) { return t.waitFrame < frame && t.wait.predicate(); });
}

void Scheduler::resumeEndOfFrame() {
    resumeQueued(endOfFrame_, WaitKind::endOfFrame, [](const RoutineTask&) { return true; });
}

void Scheduler::compact() {
    // Above depth 0 a caller may still hold a task reference, so the outermost pass or start()
    // cleans up.
    if (depth_ > 0) return;
    for (RoutineId id : dead_) {
        auto it = tasks_.find(id);
        if (it == tasks_.end()) continue;
        for (uint64_t owner : it->second->owners) {
            auto owned = byOwner_.find(owner);
            if (owned == byOwner_.end()) continue;
            owned->second.erase(id);
            if (owned->second.empty()) byOwner_.erase(owned);
        }
        tasks_.erase(it);
    }
    dead_.clear();
}

} // namespace engine
