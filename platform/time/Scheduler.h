#pragma once
// The scheduler runs the routines of one engine. Owners are opaque 64-bit keys (the engine uses the
// component's object id), so the scheduler knows nothing of components.
#include "time/Routine.h"
#include "time/Time.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

/// Id of a started routine; 0 is never used.
using RoutineId = uint64_t;

struct RoutineTask {
    RoutineId id = 0;
    uint64_t owner = 0;
    class Scheduler* scheduler = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;           // innermost routine of the chain, the one suspended
    Wait wait;
    double target = 0;              // clock value the wait ends at
    int64_t waitFrame = 0;          // frame the wait began in
    uint64_t waitSerial = 0;        // bumps at every wait, so a snapshot never resumes twice
    bool running = false;
    bool finished = false;
    bool stopped = false;
    std::exception_ptr error;

    void beginWait(Wait w, Routine::Handle h);
};

/// Owns and resumes routines. Single thread; resumes happen only from the engine's frame.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `routine` for `owner` and runs it to its first wait. Returns 0 when it was empty.
    RoutineId start(Routine routine, uint64_t owner);
    /// Stops a routine; one that is running right now ends at its next wait.
    void stop(RoutineId id);
    /// Stops every routine of `owner`.
    void stopOwner(uint64_t owner);
    /// True while the routine has neither ended nor been stopped.
    bool isRunning(RoutineId id) const;
    /// Routines not yet ended.
    size_t activeCount() const;

    // Frame phases.
    void resumeFixedStep();
    void resumeFrame();
    void resumeEndOfFrame();

    const Time& time() const { return time_; }
    uint64_t nextSerial() { return ++serial_; }

private:
    void resume(RoutineTask& task);
    template <class Ready> void resumeWhere(WaitKind kind, Ready ready);
    void compact();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::unordered_map<RoutineId, RoutineTask*> byId_;
    std::unordered_map<uint64_t, std::vector<RoutineId>> byOwner_;
    RoutineId nextId_ = 1;
    uint64_t serial_ = 0;
    int depth_ = 0;  // nested resumes and phase walks; compaction waits for 0
};

} // namespace engine
