/*
 * Moves a clock along a timeline and applies the timeline to bound objects.
 * TimelineSystem::animate calls advance on each live player; advance steps time, handles the end
 * and calls evaluate, which can also be called directly for manual play. evaluate sets objects
 * active and picks animator states from the time alone, but signals depend on the past:
 * evaluatedTime marks how far they have fired, and each evaluation fires those after the mark up
 * to the new time.
 */
#include "anim/TimelinePlayer.h"

#include "anim/Animator.h"
#include "core/LifeCycle.h"
#include "core/Scene.h"
#include "core/SceneOrder.h"
#include "log/Log.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace engine {

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
TimelinePlayer::~TimelinePlayer() = default;

// Goes on from the current time rather than from 0. With time 2 the mark lands just below 2, so a
// signal at exactly 2 falls inside the next window.
void TimelinePlayer::play() {
    if (const Timeline* t = timeline.get()) duration = t->duration;
    playing = true;
    // Signals at the start time fire on the first evaluation.
    evaluatedTime = std::nextafter(time, -std::numeric_limits<double>::infinity());
}

void TimelinePlayer::play(Timeline* asset) {
    timeline = asset;
    play();
}

// Nothing is evaluated here, so bound objects stay as they are. The mark at -1 lets signals at 0
// fire on a later evaluate without play.
void TimelinePlayer::stop() {
    playing = false;
    time = 0;
    evaluatedTime = -1;
}

// The first binding with the name decides, even when its target is null; evaluate then skips the
// track.
GameObject* TimelinePlayer::bound(const TimelineTrack& track) const {
    for (const TimelineBinding& b : bindings)
        if (b.track == track.name) return b.target.get();
    return nullptr;
}

void TimelinePlayer::warnOnce(const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    log::warning("{}", text);
}

// The window excludes from and includes to: going from 1.9 to 2, then to 2.1, fires a signal at 2
// once. The target is read again through keep before each call, because a handler may destroy it.
void TimelinePlayer::fireSignals(const TimelineTrack& track, GameObject& target, double from, double to) {
    const Ref<GameObject> keep(&target);
    for (const TimelineSignal& s : track.signals) {
        if (s.time <= from || s.time > to) continue;
        if (GameObject* o = keep.get()) o->sendMessage(s.method, s.value());
    }
}

void TimelinePlayer::evaluate() {
    const Timeline* t = timeline.get();
    if (!t) return;
    duration = t->duration;
    const double at = std::clamp(time, 0.0, duration);
    // Signals only fire forward; a jump back just moves the mark.
    const double from = evaluatedTime;
    // Moved before the tracks run, so a signal handler that calls evaluate again at the same time
    // finds an empty window and fires nothing twice.
    evaluatedTime = at;
    for (const TimelineTrack& track : t->tracks) {
        GameObject* target = bound(track);
        if (!target) continue;
        switch (track.type) {
        case TimelineTrackType::Activation: {
            const bool on = track.activeAt(at, duration);
            if (target->activeSelf() != on) target->setActive(on);
            break;
        }
        case TimelineTrackType::Animation: {
            const std::string* state = track.stateAt(at);
            if (!state) break;
            Animator* a = target->getComponent<Animator>();
            const AnimatorController* c = a ? a->runtimeAnimatorController.get() : nullptr;
            if (!c) {
                warnOnce(fmt::format("{}: timeline track \"{}\" is bound to {}, which has no animator with a controller",
                                     gameObject().name(), track.name, target->name()));
            } else if (c->findState(*state) < 0) {
                warnOnce(fmt::format("{}: timeline track \"{}\" names state \"{}\", which {} lacks", gameObject().name(),
                                     track.name, *state, c->displayName()));
            } else if (!a->getCurrentAnimatorStateInfo(0).isName(*state) || a->isInTransition(0)) {
                // Reached only when layer 0 is in another state or still in transition, not on
                // every frame of the key.
                a->play(*state);
            }
            break;
        }
        case TimelineTrackType::Signal:
            if (at >= from) fireSignals(track, *target, from, at);
            break;
        }
    }
}

void TimelinePlayer::advance(float scaledDelta, float unscaledDelta) {
    const Timeline* t = timeline.get();
    if (!playing || !t || updateMethod == TimelineUpdateMode::Manual) return;
    const float dt = updateMethod == TimelineUpdateMode::GameTime ? scaledDelta : unscaledDelta;
    // A zero scaled delta, as when game time stands still, evaluates nothing.
    if (dt <= 0) return;
    duration = t->duration;
    time += dt;
    if (time < duration) {
        evaluate();
        return;
    }
    switch (wrapMode) {
    case TimelineWrapMode::Loop: {
        // With duration 4, a step from 3.9 to 4.2 evaluates at 4 for signals in (3.9, 4], then at
        // 0.2 with the mark just below 0, so signals at 0 fire as well. A step of several
        // durations still makes just these two evaluations.
        const double over = time;
        time = duration;
        evaluate();  // the signals up to the end
        time = duration > 0 ? std::fmod(over, duration) : 0;
        evaluatedTime = std::nextafter(0.0, -1.0);
        evaluate();
        break;
    }
    // Stays playing: each later frame evaluates at the end again, and end signals do not repeat
    // because the mark is already there.
    case TimelineWrapMode::Hold:
        time = duration;
        evaluate();
        break;
    case TimelineWrapMode::None:
        time = duration;
        evaluate();
        playing = false;
        break;
    }
}

void TimelinePlayer::onEnable() { TimelineSystem::current().add(*this); }

void TimelinePlayer::onDisable() {
    if (TimelineSystem* s = TimelineSystem::tryCurrent()) s->remove(*this);
}

void TimelineBinding::describe(Describer<TimelineBinding>& d) {
    d.field("track", &TimelineBinding::track);
    d.field("target", &TimelineBinding::target);
}

void TimelinePlayer::describe(Describer<TimelinePlayer>& d) {
    d.field("timeline", &TimelinePlayer::timeline);
    d.field("wrapMode", &TimelinePlayer::wrapMode);
    d.field("updateMethod", &TimelinePlayer::updateMethod);
    d.field("bindings", &TimelinePlayer::bindings);
    d.state("time", &TimelinePlayer::time);
    d.state("duration", &TimelinePlayer::duration);
    d.state("playing", &TimelinePlayer::playing);
    d.state("evaluatedTime", &TimelinePlayer::evaluatedTime);
    // The cast picks the overload without arguments.
    d.method("play", static_cast<void (TimelinePlayer::*)()>(&TimelinePlayer::play));
    d.method("stop", &TimelinePlayer::stop);
    d.method("evaluate", &TimelinePlayer::evaluate);
}
QMR_REGISTER(TimelinePlayer);

TimelineSystem* TimelineSystem::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<TimelineSystem>() : nullptr;
}

// Keeps ids rather than pointers, so a destroyed player is found missing at lookup instead of
// being read.
void TimelineSystem::add(TimelinePlayer& p) {
    if (std::find(players_.begin(), players_.end(), p.id()) == players_.end()) players_.push_back(p.id());
}

void TimelineSystem::remove(TimelinePlayer& p) { std::erase(players_, p.id()); }

void TimelineSystem::animate() {
    Engine& engine = Engine::current();
    // Players are few: sort them into scene order each frame.
    std::vector<const Scene*> scenes;
    engine.scenes().forEachFrameScene([&](const Scene& s) { scenes.push_back(&s); });
    std::vector<std::tuple<size_t, detail::SceneOrder::Key, ObjectId>> order;
    for (ObjectId id : players_) {
        auto* p = static_cast<TimelinePlayer*>(detail::lookup(id));
        if (!p || !LifeCycle::isLive(*p)) continue;
        const size_t scene = static_cast<size_t>(std::find(scenes.begin(), scenes.end(), &p->gameObject().scene()) - scenes.begin());
        order.emplace_back(scene, detail::SceneOrder::keyOf(*p), id);
    }
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
        return std::tie(std::get<0>(x), std::get<1>(x)) < std::tie(std::get<0>(y), std::get<1>(y));
    });
    const float scaled = engine.time().deltaTime();
    const float unscaled = engine.time().unscaledDeltaTime();
    // Looked up and tested a second time, because an earlier player's signals may have destroyed
    // or switched off this one.
    for (const auto& entry : order)
        if (auto* p = static_cast<TimelinePlayer*>(detail::lookup(std::get<2>(entry))); p && LifeCycle::isLive(*p))
            p->advance(scaled, unscaled);
}

} // namespace engine
