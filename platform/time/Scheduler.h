#pragma once
// The scheduler runs the routines of one engine. Owners are opaque 64-bit keys (the engine uses the
// component's object id), so the scheduler knows nothing of components.
//
// Cost follows the work: starting, stopping and ending a routine is constant work (amortised); a
// resume phase pays for the routines it resumes (log n each for timed waits) and for the `until`
// conditions it checks. Routines asleep on a later time or on another phase cost nothing.
#include "time/Routine.h"
#include "time/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

/// Id of a started routine; ids grow in start order. 0 is never used.
using RoutineId = uint64_t;

/// One started routine: the chain of frames from the one started to the one suspended.
struct RoutineTask {
    RoutineId id = 0;
    uint64_t owner = 0;             // the component that started it
    class Scheduler* scheduler = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;           // innermost routine of the chain, the one suspended
    Wait wait;
    double target = 0;              // clock value the wait ends at
    int64_t waitFrame = 0;          // frame the wait began in
    uint64_t waitSerial = 0;        // bumps at every wait, so a queued entry never resumes twice
    std::vector<uint64_t> owners;   // every owner the scheduler lists this routine under
    bool running = false;
    bool done = false;              // the started routine ran to its end
    bool stopped = false;           // asked to stop; a running one ends at its next wait
    bool finished = false;          // ended: its frames are gone
    bool cutPending = false;        // a frame's owner ended while the chain ran
    std::exception_ptr error;
    uint64_t errorOwner = 0;        // owner of the frame that threw

    void beginWait(Wait w, Routine::Handle h);
};

/// Owns and resumes routines. Single thread; resumes happen only from the engine's frame.
/// Within a phase, the routines due resume in start order.
class Scheduler {
public:
    /// Names an owner for log lines ("" when it cannot tell).
    using OwnerDescriber = std::function<std::string(uint64_t owner)>;
    /// Takes the error line of a routine that ended with an exception; unset, the line is logged.
    using FaultReporter = std::function<void(std::string text)>;

    explicit Scheduler(const Time& time, OwnerDescriber describeOwner = {}, FaultReporter reportFault = {})
        : time_(time), describeOwner_(std::move(describeOwner)), reportFault_(std::move(reportFault)) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `routine` for `owner` and runs it to its first wait. Returns 0 when it was empty.
    RoutineId start(Routine routine, uint64_t owner);
    /// Stops a routine; one that is running right now ends at its next wait.
    void stop(RoutineId id);
    /// Ends every frame `owner` owns (see Routine.h): a routine it started or whose outermost frame
    /// is its own stops; its frame awaited from another owner's routine ends, and that routine
    /// carries on in the next frame.
    void stopOwner(uint64_t owner);
    /// True while the routine has neither ended nor been stopped.
    bool isRunning(RoutineId id) const;
    /// Routines not yet ended.
    size_t activeCount() const;

    // Frame phases.
    void resumeFixedStep();
    void resumeFrame();
    void resumeEndOfFrame();

    // Plumbing for routines and their waits.
    const Time& time() const { return time_; }
    uint64_t nextSerial() { return ++serial_; }
    /// Queues `task` for the phase of the wait it just began.
    void enqueue(RoutineTask& task);
    /// Lists `task` under `owner` too (an awaited frame of another owner joined its chain).
    void join(RoutineTask& task, uint64_t owner);
    /// Lists `task` only under the owners of the frames left in its chain (one returned or ended).
    void leave(RoutineTask& task);

private:
    struct Waiting {
        RoutineId id;
        uint64_t serial;
    };
    struct Timed {
        double target;
        RoutineId id;
        uint64_t serial;
        bool operator>(const Timed& o) const { return target != o.target ? target > o.target : id > o.id; }
    };

    RoutineTask* find(RoutineId id) const;
    bool stillWaiting(RoutineId id, uint64_t serial, WaitKind kind) const;
    void resume(RoutineTask& task);
    void end(RoutineTask& task);
    void cut(RoutineTask& task, Routine::Handle frame);
    void logError(RoutineTask& task);
    template <class Ready> void resumeQueued(std::vector<Waiting>& queue, WaitKind kind, Ready ready);
    void resumeTimed(std::vector<Timed>& timers, WaitKind kind, double now);
    void resumeInStartOrder(std::vector<Waiting>& due, WaitKind kind);
    template <class Queue> void dropStale(Queue& queue, WaitKind kind);
    void compact();

    // Working lists of one resume pass, kept between frames so a steady load allocates nothing;
    // one set per nesting level, since a resumed routine may run a nested pass.
    struct Scratch {
        std::vector<Waiting> queued, due;
        std::vector<Timed> later;
    };
    Scratch& scratch();

    const Time& time_;
    OwnerDescriber describeOwner_;
    FaultReporter reportFault_;
    std::unordered_map<RoutineId, std::unique_ptr<RoutineTask>> tasks_;
    std::unordered_map<uint64_t, std::unordered_set<RoutineId>> byOwner_;
    // Waiting routines by phase; an entry whose routine ended or waits again is skipped and dropped.
    std::vector<Waiting> nextFrame_, endOfFrame_, fixedStep_, until_;
    std::vector<Timed> scaledTimers_, realTimers_;  // heaps, earliest first
    std::vector<RoutineId> dead_;  // ended, not yet dropped
    RoutineId nextId_ = 1;
    uint64_t serial_ = 0;
    int depth_ = 0;  // nested resumes, stops and phases; dropping the dead waits for 0
    std::vector<std::unique_ptr<Scratch>> scratch_;  // by depth_ at the start of a pass
};

} // namespace engine
