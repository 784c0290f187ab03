#pragma once
// Tweens: values that move from where they are to a goal over a time, eased, on the engine's clock.
// Each engine has one system, made on first use and added to the frame: TweenSystem::current()
// (or engine.service<TweenSystem>()). Tweens are controlled through their Tween handles.
//
// The frame. Tweens step in the update phase, after update, delayed calls and routines (frame
// phase 4), in the order they were made. A tween made before that point of a frame takes its first
// step in the same frame; one made later (or in a tween callback) takes it in the next frame. Each
// step adds the frame's scaled seconds (or unscaled, for TweenClock::unscaled) times the tween's
// own time scale; scaled tweens freeze at time scale 0. Nothing reads the wall clock.
//
// Values. A tween reads its start value from the target at the first step that moves it after its
// delay (or at a seek), so it starts from wherever the target is by then; float tweens take their
// start value as given. Value = start * (1 - e) + goal * e with e the eased fraction, so the ends are exact.
// Rotation tweens turn from the current rotation to the rotation of the Euler goal along the
// shortest arc (a quaternion slerp, never more than 180 degrees; a goal a whole turn away is no
// turn at all), overshooting along the same arc for Back and Elastic eases.
//
// Ends. A tween with a duration at or below 0 completes at its first step (after its delay), loops
// and clocks aside: even with time frozen. At its end a tween writes the goal (or, for a yoyo with
// an even loop count or an even-count flash ease, the start), runs onComplete, and is killed unless
// auto-kill is off. A tween whose target (or linked owner) is destroyed dies quietly: no value, no
// callback. Killing never runs callbacks except with kill(true), which completes first.
//
// Callbacks run inside the step, over a snapshot: tweens made in a callback wait for the next
// frame, tweens killed in one are skipped.
//
// Sequences. A sequence is a tween whose children sit at times on its time line (Tween::append,
// join, insert, callbacks, intervals). Its duration is the end of its last child or interval.
// Children are driven only by their sequence: each is placed at its local time (clamped to its own
// length), earlier children first going forward and later ones first going back, and a child not
// reached yet shows nothing (it has not read its start value). Children run their own ease and
// loops; their clock, time scale and pause state are the sequence's. A restart loop rewinds every
// child to before its start, then plays again. A child whose target is destroyed drops out; the
// rest go on.
//
// Index
//   making tweens .... tweenFloat, move, moveLocal, moveFollowing, follow, rotate, rotateLocal,
//                      scale, color, fade, orthographicSize, sequence
//   many at once ..... killTweensOf, killAll, tweenCount
//   frame ............ afterUpdate
#include "core/Engine.h"
#include "core/HandleTable.h"
#include "core/Ref.h"
#include "math/Math.h"
#include "render/Material.h"
#include "tween/Ease.h"
#include "tween/Tween.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Transform;
class Renderer;
class Graphic;

class TweenSystem final : public EngineModule, public EngineService {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The system of the engine alive now (made on first use); tryCurrent is null without an engine.
    static TweenSystem& current();
    static TweenSystem* tryCurrent();

    // ---- making tweens: each returns its handle; it plays unless paused before the next step ----
    // A duration that is not a finite number is refused (logged, invalid handle); so is a float
    // tween without a setter.
    /// From `from` to `to` over `duration` seconds; `setter` gets every value. Link the tween to
    /// the setter's owner (Tween::setLink) when the setter writes into an object.
    Tween tweenFloat(float from, float to, float duration, std::function<void(float)> setter);
    /// World position of `target` to `to` (metres).
    Tween move(Transform& target, Vector3 to, float duration);
    /// Local position of `target` to `to`.
    Tween moveLocal(Transform& target, Vector3 to, float duration);
    /// World position of `target` to an end that may move while the tween runs: `end` is asked
    /// again at every write, so each value lies between the start and where the end is now, and
    /// the last one is exactly there. A refused tween (no `end`) is logged.
    Tween moveFollowing(Transform& target, std::function<Vector3()> end, float duration);
    /// World position of `target` to where `goal` is at each step. Once `goal` is destroyed the
    /// end stays where it was last seen.
    Tween follow(Transform& target, const Transform& goal, float duration);
    /// World rotation of `target` to the Euler angles `eulerDegrees`, the shortest way.
    Tween rotate(Transform& target, Vector3 eulerDegrees, float duration);
    /// Local rotation of `target` to the Euler angles `eulerDegrees`, the shortest way.
    Tween rotateLocal(Transform& target, Vector3 eulerDegrees, float duration);
    /// Local scale of `target` to `to`.
    Tween scale(Transform& target, Vector3 to, float duration);
    /// Colour property `property` of the renderer's material to `to` (alpha included).
    Tween color(Renderer& target, Color to, float duration, std::string_view property = Material::mainColor);
    /// Alpha of the renderer's colour property to `alpha`; red, green and blue are left as they are.
    Tween fade(Renderer& target, float alpha, float duration, std::string_view property = Material::mainColor);
    /// Colour of a graphic (an image) to `to` (alpha included).
    Tween color(Graphic& target, Color to, float duration);
    /// Alpha of a graphic's colour to `alpha`.
    Tween fade(Graphic& target, float alpha, float duration);
    /// Orthographic size of a camera to `size` (metres, half the view's height); starts from the
    /// size the camera has when the tween first moves. Tied to the camera.
    Tween orthographicSize(Camera& target, float size, float duration);
    /// An empty sequence; fill it before its first step (see Tween::append).
    Tween sequence();

    // ---- many at once ----
    /// Kills every tween whose target (transform, renderer, image) or linked owner is `target`,
    /// those inside sequences included (their sequences go on). With `complete`, the ones not
    /// inside a sequence jump to their end first, in the order they were made. Returns how many.
    int killTweensOf(const Object& target, bool complete = false);
    /// Kills every tween (completing each first with `complete`). Returns how many were not
    /// inside a sequence.
    int killAll(bool complete = false);
    /// Tweens alive and not inside a sequence, paused ones included.
    int tweenCount() const;

    /// Frame phase 4: steps every playing tween (see the top of the file).
    void afterUpdate() override;

private:
    friend class Tween;

    enum class Kind : uint8_t {
        value,
        position,
        localPosition,
        rotation,
        localRotation,
        localScale,
        rendererColor,
        rendererAlpha,
        graphicColor,
        graphicAlpha,
        cameraSize,
        sequence,
    };
    struct Placement {
        TweenId child;
        double start = 0;  // on the sequence's time line
    };
    struct TimedCall {
        double time = 0;
        std::function<void()> callback;
    };
    struct Record {
        uint64_t serial = 0;  // order of making, over every slot
        Kind kind = Kind::value;
        Ref<Object> target;
        Ref<Object> link;
        std::string property;
        std::function<void(float)> setter;
        std::function<Vector3()> end;  // a moving end, read at every write
        std::array<float, 4> from{};
        std::array<float, 4> to{};
        bool captured = false;
        float duration = 0;  // one loop, seconds
        float delay = 0;
        double delayElapsed = 0;
        int loops = 1;       // -1: for ever
        LoopType loopType = LoopType::restart;
        float timeScale = 1;
        TweenClock clock = TweenClock::scaled;
        Ease ease = Ease::Unset;
        EaseParams easeParams;
        bool autoKill = true;
        bool playing = true;
        bool started = false;   // stepped (its delay counts) or sought
        bool complete = false;
        bool touched = false;   // written at least once
        bool before = true;     // inside a sequence: not reached
        double position = 0;    // on its own time line, delay excluded
        TweenId parent;         // the sequence driving it
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        std::vector<Placement> children;  // by start, then by placing order
        std::vector<TimedCall> calls;     // by time, then by placing order
        double lastPlaced = 0;
    };
    /// Keeps records in place while system code is on the stack (callbacks may re-enter).
    struct Busy {
        explicit Busy(TweenSystem& s) : system(s) { ++system.busy_; }
        ~Busy();
        TweenSystem& system;
    };

    Record* live(TweenId id);
    const Record* live(TweenId id) const;
    /// live(id), or null with an error naming `doing` when the tween is inside a sequence.
    Record* controllable(TweenId id, std::string_view doing);
    /// live(id) when the tween may still change its shape, else null with an error.
    Record* reshapable(TweenId id, std::string_view doing);
    TweenId make(Kind kind, float duration, Object* target);
    /// Links the tween to `owner` (Tween::setLink), keeping the index by object up to date.
    void link(TweenId id, const Object& owner);
    /// Notes that `id` acts on `object`, for killTweensOf.
    void index(const Object& object, TweenId id);
    /// Drops the index's entries for tweens that are gone or no longer act on the object.
    void pruneIndex();
    Tween makeTransformTween(Kind kind, Transform& target, Vector3 to, float duration);
    bool durationOk(float duration, std::string_view what) const;
    /// Kills the tween (and its children) with no callback; its record is freed once nothing is busy.
    void destroy(TweenId id);
    void flushFrees();

    static double fullDuration(const Record& r);
    /// Seconds into the current loop (a loop's end belongs to that loop).
    static double loopElapsed(const Record& r);
    bool targetGone(const Record& r) const;
    void capture(Record& r);
    void write(Record& r, float e);
    /// Puts the tween at `position` (before its start for a child not reached) and writes it.
    void moveTo(TweenId id, double position, bool before, bool play);
    void moveSequence(TweenId id, double position, bool before, bool play);
    /// Moves a sequence's children and callbacks from local time s0 to s1 (-1: before the start).
    void segment(TweenId id, double s0, double s1, bool play);
    void moveChildren(TweenId id, double s0, double s1, bool play);
    /// Runs the tween's onUpdate or onComplete; a callback may replace itself while it runs.
    void runCallback(TweenId id, std::function<void()> Record::*which);
    void runUpdate(TweenId id) { runCallback(id, &Record::onUpdate); }
    /// The tween has reached its end: complete, onComplete, auto-kill.
    void finish(TweenId id);
    void advance(TweenId id, float deltaTime, float unscaledDeltaTime);
    void seekTo(TweenId id, double position, bool andPlay);
    void completeTween(TweenId id);
    void killTween(TweenId id, bool complete);
    void place(TweenId sequence, TweenId child, double at, bool usesLast);
    void placeCall(TweenId sequence, double at, std::function<void()> callback);

    // Records stay in place as the table grows; killed ones wait there until no system code is busy.
    HandleTable<Record, TweenId> records_;
    std::vector<TweenId> active_;    // not inside a sequence, in the order made (and some that left it)
    std::vector<TweenId> stepList_;  // this frame's snapshot of active_
    int busy_ = 0;
    size_t leftActive_ = 0;  // ids in active_ that were killed or went into a sequence
    uint64_t nextSerial_ = 1;
    // Tweens by the object they act on (target or link), keyed by ObjectId::key(). Entries of
    // tweens that are gone are dropped lazily: by killTweensOf, or all at once when they outnumber
    // the rest, so each kill costs what it kills.
    std::unordered_map<uint64_t, std::vector<TweenId>> byObject_;
    size_t indexEntries_ = 0;
    size_t staleEntries_ = 0;
};

} // namespace engine
