/*
 * Keeps each pending call in calls_, its number in its owner's list in byOwner_, and its due time
 * in a heap with the earliest on top. Scheduling fills all three; cancelling clears the first two
 * and leaves the heap entry behind, which runDue skips when its number is no longer found. Between
 * runs each pending call has exactly one heap entry, and the cleanup of leftovers counts on that.
 */
#include "core/DelayedCalls.h"

#include "core/Component.h"
#include "log/Log.h"
#include "time/Time.h"

#include <algorithm>
#include <functional>

namespace engine {

bool DelayedCalls::schedule(Behaviour& owner, std::string method, float delay, float rate) {
    if (!owner.type().findMethod(method)) {
        log::error("{}: {} has no method named {} to call later", owner.name(), owner.type().name, method);
        return false;
    }
    const uint64_t seq = ++nextSeq_;
    const double due = time_.time() + std::max(0.0f, delay);
    calls_.emplace(seq, Call{owner.id(), std::move(method), due, rate, time_.frameCount()});
    byOwner_[owner.id().key()].push_back(seq);
    push({due, seq});
    return true;
}

void DelayedCalls::cancel(const Behaviour& owner, std::string_view method) {
    auto it = byOwner_.find(owner.id().key());
    if (it == byOwner_.end()) return;
    // A copy, because remove() erases from this very list and drops the map entry once it is
    // empty.
    const std::vector<uint64_t> seqs = it->second;
    for (uint64_t seq : seqs)
        if (method.empty() || calls_.at(seq).method == method) remove(seq);
    // During runDue the due calls are in calls_ but out of the heap, so the unsigned subtraction
    // in the cleanup could wrap below 0; runDue cleans up itself at its end.
    if (!running_) dropCancelledEntries();
}

bool DelayedCalls::pending(const Behaviour& owner, std::string_view method) const {
    auto it = byOwner_.find(owner.id().key());
    if (it == byOwner_.end()) return false;
    return method.empty() ||
           std::any_of(it->second.begin(), it->second.end(), [&](uint64_t seq) { return calls_.at(seq).method == method; });
}

void DelayedCalls::runDue() {
    const double now = time_.time();
    const int64_t frame = time_.frameCount();
    // Take the due calls out first: what they schedule or repeat waits for a later frame.
    std::vector<uint64_t> due;
    std::vector<Due> scheduledThisFrame;
    while (!heap_.empty() && reached(now, heap_.front().due)) {
        const Due d = pop();
        auto it = calls_.find(d.seq);
        if (it == calls_.end()) continue;
        // A call with delay 0 made in frame 10 is already due in frame 10; it is set aside and
        // runs in frame 11. Pushing it back inside this loop would pop it again without end.
        if (it->second.frame >= frame) scheduledThisFrame.push_back(d);
        else due.push_back(d.seq);
    }
    for (const Due& d : scheduledThisFrame) push(d);
    running_ = true;
    for (uint64_t seq : due) {
        auto it = calls_.find(seq);
        if (it == calls_.end()) continue;  // an earlier call cancelled it
        Call& call = it->second;
        auto* owner = static_cast<Behaviour*>(detail::lookup(call.owner));
        if (!owner) {
            remove(seq);
            continue;
        }
        const std::string method = call.method;  // the call may cancel itself
        if (call.rate > 0) {
            // Counts from the last due time, not from now, so late frames add no drift: due 1.0 at
            // rate 0.5, run at 1.3, is next due at 1.5.
            call.due += call.rate;
            push({call.due, seq});
        } else {
            // Removed before the call, so the method no longer sees itself as pending and can
            // schedule itself anew.
            remove(seq);
        }
        if (const MethodInfo* m = owner->type().findMethod(method)) m->call(owner->type().self(owner), Value{});
    }
    running_ = false;
    dropCancelledEntries();
}

void DelayedCalls::push(Due d) {
    heap_.push_back(d);
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
}

DelayedCalls::Due DelayedCalls::pop() {
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
    const Due d = heap_.back();
    heap_.pop_back();
    return d;
}

void DelayedCalls::remove(uint64_t seq) {
    auto it = calls_.find(seq);
    if (it == calls_.end()) return;
    auto owned = byOwner_.find(it->second.owner.key());
    std::erase(owned->second, seq);
    if (owned->second.empty()) byOwner_.erase(owned);
    calls_.erase(it);
}

void DelayedCalls::dropCancelledEntries() {
    // Entries of cancelled calls wait in the heap until due; rebuild once they outnumber the
    // pending ones, so schedule-and-cancel cannot grow it without bound (amortised constant).
    const size_t stale = heap_.size() - calls_.size();
    // With 150 entries and 70 pending calls, 80 are stale and the heap is rebuilt; with 80
    // pending, 70 are stale and it waits.
    if (stale < 64 || stale <= calls_.size()) return;
    std::erase_if(heap_, [this](const Due& d) { return !calls_.count(d.seq); });
    std::make_heap(heap_.begin(), heap_.end(), std::greater<>{});
}

} // namespace engine
