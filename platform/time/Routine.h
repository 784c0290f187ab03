#pragma once
// Routines: C++20 coroutines that belong to a component and wait on the engine's clocks.
//
//   engine::Routine Door::openSlowly() {
//       co_await engine::seconds(0.5f);      // scaled: frozen while time is stopped
//       co_await engine::endOfFrame();
//       co_await hinge->swing();             // another component's routine, runs to its end first
//   }
//
// A routine runs synchronously up to its first wait, inside the call that starts it. Take parameters
// by value: a reference parameter dangles at the first suspension.
//
// Owners. Every routine frame belongs to one object: a member routine of a class that names its
// owner (see RoutineOwner; Behaviour does) belongs to that object, any other routine to the routine
// awaiting it, and the outermost one also to the component that started it. Deactivating or
// destroying an owner ends its frames:
//   - the outermost frame, or the starter: the whole routine ends;
//   - a frame awaited from another owner's routine (`co_await hinge->swing()`): that frame and what
//     it awaits end, and the awaiting routine carries on in the next frame as if the awaited one had
//     returned. So test Refs again after awaiting another object's routine.
// A frame whose owner ends while its code runs finishes that stretch and ends at its next wait.
// An exception out of any frame ends the whole routine; the log line names the thrower's owner.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

struct RoutineTask;

/// A class whose member routines belong to its objects: `routineOwnerKey(object)`, found by
/// argument-dependent lookup, gives the owner's key (never 0) as the scheduler knows it.
template <class T>
concept RoutineOwner = requires(T& t) {
    { routineOwnerKey(t) } -> std::convertible_to<uint64_t>;
};

/// Return type of every routine. Owns its coroutine frame until the scheduler takes it.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineTask* task = nullptr;
        Handle parent;              // routine awaiting this one, if any
        Routine* holder = nullptr;  // the awaiting routine's operand, which owns this frame
        uint64_t owner = 0;         // key of the owning object; 0 until known
        bool cut = false;           // the owner ended while this frame ran

        promise_type() = default;
        // A member routine receives its object first: the frame belongs to that object.
        template <class Self, class... Args> explicit promise_type(Self& self, Args&...) {
            if constexpr (RoutineOwner<Self>) owner = routineOwnerKey(self);
        }

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the awaiting one; the awaiter resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

    /// Hands the frame over (to the scheduler); this Routine becomes empty.
    Handle release() { Handle h = handle_; handle_ = {}; return h; }

private:
    friend class Scheduler;
    Handle handle_;
};

/// What a suspended routine waits for.
enum class WaitKind : uint8_t { none, nextFrame, seconds, realSeconds, endOfFrame, fixedStep, until };

struct Wait {
    WaitKind kind = WaitKind::none;
    float duration = 0;             // seconds, for seconds/realSeconds
    std::function<bool()> predicate;  // for until
};

/// Awaitable for the engine's waits; made by the functions below.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Resumes in the next frame, after update. Runs while the time scale is 0.
WaitAwaiter nextFrame();
/// Resumes once `s` scaled seconds have passed (never in the same frame). Frozen at time scale 0.
WaitAwaiter seconds(float s);
/// Resumes once `s` unscaled seconds have passed (never in the same frame). Ignores the time scale.
WaitAwaiter realSeconds(float s);
/// Resumes at the end of this frame (of the next one when already at the end). Runs at time scale 0.
WaitAwaiter endOfFrame();
/// Resumes after the next physics step; none runs while the time scale is 0.
WaitAwaiter fixedStep();
/// Resumes in the first later frame, after update, in which `predicate` returns true.
WaitAwaiter until(std::function<bool()> predicate);

} // namespace engine
