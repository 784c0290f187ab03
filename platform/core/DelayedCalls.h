#pragma once
// Delayed calls by method name (invoke, invokeRepeating) of one engine, on scaled time.
#include "core/Object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;
class Time;

/// Calls registered methods of behaviours after a delay, once or repeating. Calls due in one frame
/// run by due time, first scheduled first when due together; each runs at most once a frame and
/// never in the frame it was scheduled. They fire for disabled components and inactive objects.
/// Cost: a frame pays for its due calls (log of the pending ones each), nothing for the rest.
class DelayedCalls {
public:
    explicit DelayedCalls(const Time& time) : time_(time) {}
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    /// Calls `method` of `owner` after `delay` scaled seconds (below 0 counts as 0), then every
    /// `rate` seconds when `rate` is above 0. An unknown method is logged and returns false.
    bool schedule(Behaviour& owner, std::string method, float delay, float rate);
    /// Cancels the owner's calls of `method`, or all of its calls when `method` is empty.
    void cancel(const Behaviour& owner, std::string_view method);
    /// True while the owner has a call of `method` (of any method when empty) pending.
    bool pending(const Behaviour& owner, std::string_view method) const;
    /// Runs the calls due now; called once a frame, after update.
    void runDue();

private:
    struct Call {
        ObjectId owner;
        std::string method;
        double due = 0;   // scaled seconds
        float rate = -1;  // <= 0: once
        int64_t frame = 0;  // frame it was scheduled in
    };
    // Heap entry; one per pending call plus those of cancelled calls not yet popped.
    struct Due {
        double due;
        uint64_t seq;
        bool operator>(const Due& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };

    void push(Due d);
    Due pop();
    void remove(uint64_t seq);
    void dropCancelledEntries();

    const Time& time_;
    std::unordered_map<uint64_t, Call> calls_;                   // by schedule order
    std::unordered_map<uint64_t, std::vector<uint64_t>> byOwner_;  // owner key -> schedule orders
    std::vector<Due> heap_;                                      // earliest first
    uint64_t nextSeq_ = 0;
    bool running_ = false;  // inside runDue, where due calls are out of the heap
};

} // namespace engine
