#pragma once
// Tween: a handle to one tween or sequence of the engine's TweenSystem (see TweenSystem.h for how
// tweens run). A handle is a slot index plus a generation: once its tween is killed (or completed
// and killed) the handle is no longer valid, and every call on it does nothing; queries answer
// 0, false or an empty result. A default handle is never valid. A handle belongs to the engine
// that made its tween.
//
// The setters return the handle, so they chain:
//   Tween t = tweens.move(door, {0, 3, 0}, 1.5f).setEase(Ease::InOutCubic).setDelay(0.5f);
//
// Index
//   shape (before the first step) ... setDelay, setLoops
//   settings ........................ setEase, setTimeScale, setClock, setAutoKill, setLink
//   callbacks ....................... onUpdate, onComplete
//   control ......................... play, pause, seek, complete, kill
//   queries ......................... valid, isPlaying, isComplete, elapsed, duration, elapsedShare,
//                                     timeScale, delay, loops
//   sequences ....................... append, join, insert, appendCallback, insertCallback,
//                                     appendInterval, prependInterval
#include "reflect/Codec.h"
#include "tween/Ease.h"

#include <cstdint>
#include <functional>

namespace engine {

class Object;

/// How loops repeat: from the start each time, or forth and back (every second loop runs backward).
enum class LoopType : int32_t { restart = 0, yoyo = 1 };
constexpr auto enumEntries(LoopType) {
    return std::to_array<EnumEntry<LoopType>>({{LoopType::restart, "restart"}, {LoopType::yoyo, "yoyo"}});
}

/// The clock a tween runs on: scaled (frozen at time scale 0) or unscaled seconds.
enum class TweenClock : int32_t { scaled = 0, unscaled = 1 };
constexpr auto enumEntries(TweenClock) {
    return std::to_array<EnumEntry<TweenClock>>({{TweenClock::scaled, "scaled"}, {TweenClock::unscaled, "unscaled"}});
}

/// Slot index (1 up) plus generation.
struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

class Tween {
public:
    Tween() = default;
    explicit Tween(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }
    /// True while the tween exists (not killed).
    bool valid() const;
    explicit operator bool() const { return valid(); }
    /// Forgets the tween without touching it.
    void reset() { id_ = {}; }
    bool operator==(const Tween&) const = default;

    // ---- shape: only before the tween's first step, and not once it is in a sequence ----
    /// Seconds on the tween's clock before it starts; negative counts as 0. Within a sequence the
    /// delay moves the tween's place.
    Tween& setDelay(float seconds);
    /// Plays `count` times (0 counts as 1; any negative number loops for ever). A tween inside a
    /// sequence cannot loop for ever: it is given one loop, with an error.
    Tween& setLoops(int count, LoopType type = LoopType::restart);

    // ---- settings: at any time (time scale, clock and auto-kill belong to a sequence, not to the
    // tweens inside it: refused there with an error) ----
    /// The ease of the value (unused by sequences, which run their children on even time).
    Tween& setEase(Ease ease, const EaseParams& params = {});
    /// Speed of this tween's clock; 1 unless set. A negative value is refused and logged.
    Tween& setTimeScale(float scale);
    Tween& setClock(TweenClock clock);
    /// Kill on completion (the default), or keep the tween so it can be sought back and replayed.
    Tween& setAutoKill(bool autoKill);
    /// Ties the tween to `owner`: once it is destroyed the tween dies quietly, callbacks unrun.
    /// Tweens of a transform, renderer, image or camera are tied to their target already.
    Tween& setLink(const Object& owner);

    // ---- callbacks (one of each; a new one replaces the old) ----
    /// Runs each time the tween writes its value: every step while it plays, and on a seek.
    Tween& onUpdate(std::function<void()> callback);
    /// Runs once when the tween reaches its end: by playing, by a seek to the end, or by complete().
    Tween& onComplete(std::function<void()> callback);

    // ---- control (not for tweens inside a sequence: the sequence drives them) ----
    /// Plays on from where it is; nothing for a completed tween.
    void play();
    /// Holds where it is; a paused tween never completes by itself. Paused before the next step,
    /// the tween is made paused: nothing of it runs until it is played or sought.
    void pause();
    /// Moves to `seconds` on the tween's time line (loops included, delay not: a delay not yet
    /// over is skipped), clamped to [0, duration()]. The value lands exactly on the value at that
    /// time; onUpdate runs once; a seek that reaches the end completes the tween (onComplete, then
    /// killed unless auto-kill is off). Callbacks inside a sequence between the two places do not
    /// run: a seek jumps, it does not play through. Paused afterwards unless `andPlay`.
    void seek(float seconds, bool andPlay = false);
    /// Jumps to the end as a seek does (a tween that loops for ever ends its current loop).
    void complete();
    /// Stops the tween where it is and frees it; with `complete`, jumps to its end first.
    /// Killing a tween inside a sequence stops only that tween; the sequence goes on.
    void kill(bool complete = false);

    // ---- queries ----
    /// Running: not paused, not complete, not killed. A tween inside a sequence answers for its
    /// sequence.
    bool isPlaying() const;
    /// At its end and kept (auto-kill off).
    bool isComplete() const;
    /// Seconds played on the tween's time line (delay not included); within the current loop
    /// when not `includeLoops`.
    float elapsed(bool includeLoops = true) const;
    /// Length of one loop, or of all loops (infinity when it loops for ever).
    float duration(bool includeLoops = true) const;
    /// elapsed / duration in [0, 1]; within the current loop for a tween that loops for ever.
    float elapsedShare(bool includeLoops = true) const;
    float timeScale() const;
    float delay() const;
    /// The loop count as set (-1 for ever).
    int loops() const;

    // ---- sequences (only on a sequence that has not started, and is not inside another) ----
    /// Places `tween` at the end. The tween must be valid, unstarted and in no sequence; from then
    /// on the sequence drives it. A refused tween is logged and left as it was.
    Tween& append(Tween tween);
    /// Places `tween` at the time the last placed tween was placed at (that tween's delay not counted).
    Tween& join(Tween tween);
    /// Places `tween` at `seconds` on the sequence's time line.
    Tween& insert(float seconds, Tween tween);
    /// Runs `callback` when the play passes the end / `seconds`, either way: a yoyo passes it going
    /// and coming back, except at the point where it turns, which it passes once.
    Tween& appendCallback(std::function<void()> callback);
    Tween& insertCallback(float seconds, std::function<void()> callback);
    /// Adds `seconds` of nothing at the end / at the start (moving everything later).
    Tween& appendInterval(float seconds);
    Tween& prependInterval(float seconds);

private:
    TweenId id_;
};

namespace detail {
nlohmann::json writeTween(const Tween& t);
void readTween(const nlohmann::json& j, Tween& out, ReadContext& c);
} // namespace detail

/// A handle in scene data: written as null, or as { "elapsed", "duration", "loops", "playing" } for
/// people to read. A tween cannot be made from data, so either reads back as no tween.
template <> struct Codec<Tween> {
    static void read(const nlohmann::json& j, Tween& t, ReadContext& c) { detail::readTween(j, t, c); }
    static nlohmann::json write(const Tween& t, WriteContext&) { return detail::writeTween(t); }
};

} // namespace engine
