/*
 * Turns calls on a handle into reads and writes of the record it names. Calls that need the tween
 * look up the engine's system and the record afresh, so a handle that outlives either does
 * nothing. Setters pick one of three lookups: live takes a tween in any state, controllable
 * refuses one inside a sequence, and reshapable also refuses one that has started. Seek, complete
 * and kill can run user callbacks, so they hold a Busy guard, which delays the freeing of killed
 * records.
 */
#include "tween/Tween.h"

#include "log/Log.h"
#include "tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// The system of the engine alive now, when it was made; a handle never makes one.
TweenSystem* systemNow() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<TweenSystem>() : nullptr;
}

} // namespace

bool Tween::valid() const {
    TweenSystem* s = systemNow();
    return s && s->live(id_);
}

// ---- shape ----

Tween& Tween::setDelay(float seconds) {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->reshapable(id_, "change its delay")) r->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->reshapable(id_, "change its loops")) {
            // -5 is stored as -1 and 0 as 1, so a negative count is the one sign of endless
            // looping.
            r->loops = count < 0 ? -1 : std::max(1, count);
            r->loopType = type;
        }
    return *this;
}

// ---- settings ----

Tween& Tween::setEase(Ease ease, const EaseParams& params) {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->live(id_)) {
            // Taken even in mid-run, from the next write on, so the value can jump: at half time
            // Linear stands at 0.5 and OutQuad at 0.75.
            r->ease = ease;
            r->easeParams = params;
        }
    return *this;
}

Tween& Tween::setTimeScale(float scale) {
    TweenSystem* s = systemNow();
    auto* r = s ? s->controllable(id_, "change its time scale") : nullptr;
    if (!r) return *this;
    // A negated test, so that NaN is refused along with negatives. 0 passes and holds a tween of
    // some length still.
    if (!(scale >= 0) || !std::isfinite(scale)) {
        log::error("A tween's time scale is a number of 0 or more, not {}; it stays {}", scale, r->timeScale);
        return *this;
    }
    r->timeScale = scale;
    return *this;
}

Tween& Tween::setClock(TweenClock clock) {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->controllable(id_, "change its clock")) r->clock = clock;
    return *this;
}

Tween& Tween::setAutoKill(bool autoKill) {
    // Read when the tween finishes; switching it on for a tween that is already complete does not
    // kill it.
    if (TweenSystem* s = systemNow())
        if (auto* r = s->controllable(id_, "change its auto-kill")) r->autoKill = autoKill;
    return *this;
}

Tween& Tween::setLink(const Object& owner) {
    if (TweenSystem* s = systemNow())
        s->link(id_, owner);
    return *this;
}

// ---- callbacks ----

Tween& Tween::onUpdate(std::function<void()> callback) {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->live(id_)) r->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->live(id_)) r->onComplete = std::move(callback);
    return *this;
}

// ---- control ----

void Tween::play() {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->controllable(id_, "play"); r && !r->complete) r->playing = true;
}

void Tween::pause() {
    if (TweenSystem* s = systemNow())
        if (auto* r = s->controllable(id_, "pause")) r->playing = false;
}

void Tween::seek(float seconds, bool andPlay) {
    TweenSystem* s = systemNow();
    if (!s) return;
    TweenSystem::Busy busy(*s);
    s->seekTo(id_, seconds, andPlay);
}

void Tween::complete() {
    TweenSystem* s = systemNow();
    if (!s) return;
    TweenSystem::Busy busy(*s);
    s->completeTween(id_);
}

void Tween::kill(bool complete) {
    TweenSystem* s = systemNow();
    if (!s) return;
    TweenSystem::Busy busy(*s);
    s->killTween(id_, complete);
}

// ---- queries ----

bool Tween::isPlaying() const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    while (r && r->parent.index != 0) r = s->live(r->parent);
    return r && r->playing && !r->complete;
}

bool Tween::isComplete() const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    return r && r->complete;
}

float Tween::elapsed(bool includeLoops) const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    if (!r) return 0;
    // In a looping tween of 1 s at position 2.5 this gives 2.5 with loops and 0.5 without; a
    // backward yoyo loop still counts up.
    return static_cast<float>(includeLoops ? r->position : TweenSystem::loopElapsed(*r));
}

float Tween::duration(bool includeLoops) const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    if (!r) return 0;
    return includeLoops ? static_cast<float>(TweenSystem::fullDuration(*r)) : r->duration;
}

float Tween::elapsedShare(bool includeLoops) const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    if (!r) return 0;
    if (r->duration <= 0) return r->complete ? 1.0f : 0.0f;
    const double full = TweenSystem::fullDuration(*r);
    // An endless tween has an infinite length, so it answers for its current loop: 1 s loops at
    // 2.25 give 0.25.
    if (includeLoops && std::isfinite(full)) return static_cast<float>(r->position / full);
    return elapsed(false) / r->duration;
}

float Tween::timeScale() const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    return r ? r->timeScale : 0.0f;
}

float Tween::delay() const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    // 0 for a tween in a sequence as well, because place moves the delay into its start time.
    return r ? r->delay : 0.0f;
}

int Tween::loops() const {
    TweenSystem* s = systemNow();
    const auto* r = s ? s->live(id_) : nullptr;
    return r ? r->loops : 0;
}

// ---- sequences ----

Tween& Tween::append(Tween tween) {
    if (TweenSystem* s = systemNow()) {
        // The sequence's length is its furthest end, not the end of the last append: after a 1 s
        // tween is inserted at 5 in a shorter sequence, this places at 6.
        const auto* r = s->live(id_);
        s->place(id_, tween.id_, r ? r->duration : 0, false);
    }
    return *this;
}

Tween& Tween::join(Tween tween) {
    if (TweenSystem* s = systemNow()) s->place(id_, tween.id_, 0, true);
    return *this;
}

Tween& Tween::insert(float seconds, Tween tween) {
    if (TweenSystem* s = systemNow()) s->place(id_, tween.id_, seconds, false);
    return *this;
}

Tween& Tween::appendCallback(std::function<void()> callback) {
    if (TweenSystem* s = systemNow()) {
        const auto* r = s->live(id_);
        // A callback does not lengthen the sequence, so two appended in a row share one time and
        // run forward in the order added.
        s->placeCall(id_, r ? r->duration : 0, std::move(callback));
    }
    return *this;
}

Tween& Tween::insertCallback(float seconds, std::function<void()> callback) {
    if (TweenSystem* s = systemNow()) s->placeCall(id_, seconds, std::move(callback));
    return *this;
}

Tween& Tween::appendInterval(float seconds) {
    TweenSystem* s = systemNow();
    auto* r = s ? s->reshapable(id_, "take an interval") : nullptr;
    if (!r) return *this;
    if (r->kind != TweenSystem::Kind::sequence || !(seconds >= 0) || !std::isfinite(seconds)) {
        log::error("An interval is 0 or more seconds added to a sequence, not {}", seconds);
        return *this;
    }
    r->duration += seconds;
    return *this;
}

Tween& Tween::prependInterval(float seconds) {
    TweenSystem* s = systemNow();
    auto* r = s ? s->reshapable(id_, "take an interval") : nullptr;
    if (!r) return *this;
    if (r->kind != TweenSystem::Kind::sequence || !(seconds >= 0) || !std::isfinite(seconds)) {
        log::error("An interval is 0 or more seconds added to a sequence, not {}", seconds);
        return *this;
    }
    // Everything moves by the same amount, which keeps both lists sorted as the system needs; for
    // 1 s, children at 0 and 2 go to 1 and 3. lastPlaced moves along so that a later join still
    // meets its tween.
    for (auto& p : r->children) p.start += seconds;
    for (auto& c : r->calls) c.time += seconds;
    r->lastPlaced += seconds;
    r->duration += seconds;
    return *this;
}

// ---- scene data ----

namespace detail {

nlohmann::json writeTween(const Tween& t) {
    if (!t.valid()) return nullptr;
    // elapsed counts the loops while duration is one loop, since the full length can be infinite:
    // a 2 s tween in its third loop may show 5 and 2.
    return {{"elapsed", t.elapsed()},
            {"duration", t.duration(false)},
            {"loops", t.loops()},
            {"playing", t.isPlaying()}};
}

void readTween(const nlohmann::json& j, Tween& out, ReadContext& c) {
    // Data of another kind reports an error and leaves the handle as it was; null or an object
    // empties it.
    if (!j.is_null() && !j.is_object()) return c.error("expected null for a tween handle, got " + jsonKind(j));
    out.reset();
}

} // namespace detail
} // namespace engine
