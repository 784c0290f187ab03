#pragma once
// TimelinePlayer: plays a Timeline on the scene objects its bindings name (track name -> object).
//
// The frame. Every active, enabled player that is playing advances once a frame in the animate
// phase (frame phase 5, in scene order) by its clock: game time (scaled seconds, nothing moves
// while the time scale is 0), unscaled game time, or the audio clock (run on unscaled time here).
// A player on the manual clock never advances by itself: whoever drives it sets `time` and calls
// evaluate(). Each advance evaluates the timeline at the new time (see Timeline.h for the tracks);
// signals fire once when the time passes them, whichever way the time got there.
//
// The end. Hold: the time stays at the duration and the player keeps playing. Loop: the time wraps
// to the start (signals after the old time fire first, then those from the start on). None: the
// time stops at the duration, the end state stays applied and the player stops.
//
// Bindings. A track without a binding, or bound to a missing object, is skipped; an animation
// track's object without an animator, and a state its controller lacks, log a warning once.
#include "anim/Timeline.h"
#include "core/Component.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "reflect/Describer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// What a player does at the timeline's end.
enum class TimelineWrapMode : int32_t { Hold = 0, Loop = 1, None = 2 };
constexpr auto enumEntries(TimelineWrapMode) {
    using W = TimelineWrapMode;
    return std::to_array<EnumEntry<W>>({{W::Hold, "Hold"}, {W::Loop, "Loop"}, {W::None, "None"}});
}

/// The clock a player advances by.
enum class TimelineUpdateMode : int32_t { Audio = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 };
constexpr auto enumEntries(TimelineUpdateMode) {
    using U = TimelineUpdateMode;
    return std::to_array<EnumEntry<U>>(
        {{U::Audio, "Audio"}, {U::GameTime, "GameTime"}, {U::UnscaledGameTime, "UnscaledGameTime"}, {U::Manual, "Manual"}});
}

/// Which scene object a track acts on.
struct TimelineBinding {
    std::string track;
    Ref<GameObject> target;
    static void describe(Describer<TimelineBinding>& d);
};

class TimelinePlayer final : public Behaviour {
public:
    Ref<Timeline> timeline;
    TimelineWrapMode wrapMode = TimelineWrapMode::Hold;
    TimelineUpdateMode updateMethod = TimelineUpdateMode::GameTime;
    std::vector<TimelineBinding> bindings;

    // ---- play state (dumped, loadable) ----
    double time = 0;            // seconds into the timeline
    double duration = 0;        // the timeline's, refreshed on each play and evaluation
    bool playing = false;
    double evaluatedTime = -1;  // the time signals have fired up to; -1 before the first evaluation

    ~TimelinePlayer() override;

    /// Plays the timeline it holds from `time`.
    void play();
    /// Takes `asset` as its timeline, then plays.
    void play(Timeline* asset);
    /// Stops playing and goes back to the start; nothing is evaluated.
    void stop();
    /// Applies the timeline at `time` (clamped to the timeline), firing the signals passed since
    /// the last evaluation.
    void evaluate();
    /// One frame of the player's clock (the animate phase calls it).
    void advance(float scaledDelta, float unscaledDelta);

    void onEnable() override;
    void onDisable() override;
    static void describe(Describer<TimelinePlayer>& d);

private:
    GameObject* bound(const TimelineTrack& track) const;
    void fireSignals(const TimelineTrack& track, GameObject& target, double from, double to);
    void warnOnce(const std::string& text);
    std::vector<std::string> warned_;
};

/// The animate-phase module that advances the playing timeline players, in scene order.
class TimelineSystem final : public EngineModule, public EngineService {
public:
    TimelineSystem() : EngineModule(ModuleRank::animation) {}
    static TimelineSystem& current() { return Engine::current().service<TimelineSystem>(); }
    static TimelineSystem* tryCurrent();

    void add(TimelinePlayer& p);
    void remove(TimelinePlayer& p);
    void animate() override;

private:
    std::vector<ObjectId> players_;
};

} // namespace engine
