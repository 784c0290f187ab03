/*
 * Keeps the loaded audio events, the instances made from them, the listeners and a bounded history
 * of plays. loadBank fills the event table, createInstance ties an instance to one event, start
 * opens a history record, and a stop, a restart or endOfFrame closes it through finish. endOfFrame
 * moves on what depends on the frame: followed positions, the ends of plays and fades, and sample
 * loading. Instances are looked up by handle on each call, because one is erased as soon as it is
 * both released and stopped. Plays are timed on scaled time, fades on unscaled time.
 */
#include "audio/AudioSystem.h"

#include "core/JsonText.h"
#include "log/Log.h"
#include "core/TextFile.h"
#include "physics/Rigidbody.h"

#include <cassert>
#include <cmath>

namespace engine {
namespace {

// Reads 0 when there is no current engine, so the callers need no check of their own.
double scaledNow() {
    Engine* e = Engine::tryCurrent();
    return e ? e->time().time() : 0.0;
}

double unscaledNow() {
    Engine* e = Engine::tryCurrent();
    return e ? e->time().unscaledTime() : 0.0;
}

AudioListener poseOf(const Transform& t) { return {t.position(), t.forward(), t.up()}; }

} // namespace

AudioSystem::AudioSystem() : EngineModule(ModuleRank::audio), listeners_(1) {}
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::current() { return Engine::current().service<AudioSystem>(); }

AudioSystem* AudioSystem::tryCurrent() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<AudioSystem>() : nullptr;
}

void AudioSystem::recordClip(AudioClipPlay play) {
    // The oldest entry goes before the new one is added, so the history never grows past
    // historyLength.
    if (clipHistory_.size() == historyLength) clipHistory_.pop_front();
    clipHistory_.push_back(std::move(play));
}

// ---- banks and events ----

bool AudioSystem::loadBank(const std::filesystem::path& file) {
    std::string error;
    const std::optional<std::string> text = readRegularFile(file, error);
    if (!text) {
        log::error("Audio bank {} cannot be read: {}", file.string(), error);
        return false;
    }
    const std::optional<nlohmann::json> bank = parseJsonText(*text, maxBankDepth, error);
    if (!bank) {
        log::error("Audio bank {} is not valid JSON: {}", file.string(), error);
        return false;
    }
    return loadBank(*bank, file.string());
}

bool AudioSystem::loadBank(const nlohmann::json& bank, std::string_view name) {
    std::vector<std::string> errors;
    std::optional<std::vector<AudioEventDescription>> events = parseAudioBank(bank, name, errors);
    // Clashes with loaded events are all collected before anything is added, so a bank goes in
    // whole or not at all. Repeats within the bank were already refused by parseAudioBank.
    if (events)
        for (const AudioEventDescription& d : *events)
            if (const auto it = events_.find(d.path); it != events_.end())
                errors.push_back(fmt::format("Audio bank {}: event {} is already loaded from bank {}", name, d.path,
                                             it->second.description.bank));
    if (!errors.empty()) {
        for (const std::string& e : errors) log::error("{}", e);
        return false;
    }
    for (AudioEventDescription& d : *events) {
        // Copied first because d is moved in the same call; a key taken from d there could be read
        // after the move.
        std::string path = d.path;
        events_.emplace(std::move(path), Event{std::move(d)});
    }
    return true;
}

const AudioEventDescription* AudioSystem::findEvent(std::string_view path) {
    const auto it = events_.find(path);
    if (it == events_.end()) {
        log::error("Audio event \"{}\" is not in any loaded bank", path);
        return nullptr;
    }
    return &it->second.description;
}

// Compares the address as well as the path, so a copy of a description, or one with the same path
// from another audio system, gives null.
AudioSystem::Event* AudioSystem::eventOf(const AudioEventDescription& description) {
    const auto it = events_.find(description.path);
    return it != events_.end() && &it->second.description == &description ? &it->second : nullptr;
}

const AudioSystem::Event* AudioSystem::eventOf(const AudioEventDescription& description) const {
    const auto it = events_.find(description.path);
    return it != events_.end() && &it->second.description == &description ? &it->second : nullptr;
}

// ---- sample data ----

void AudioSystem::loadSampleData(const AudioEventDescription& event) {
    Event* e = eventOf(event);
    assert(e && "the event description is not one of this audio system's");
    if (!e) return;
    // Asking again while loading or loaded changes nothing, while a failed load is tried again.
    // The state stays at loading until endOfFrame settles it.
    if (e->samples == AudioSampleState::unloaded || e->samples == AudioSampleState::failed)
        e->samples = AudioSampleState::loading;
}

void AudioSystem::unloadSampleData(const AudioEventDescription& event) {
    Event* e = eventOf(event);
    assert(e && "the event description is not one of this audio system's");
    // This also drops a load in progress, since endOfFrame settles only events still marked
    // loading.
    if (e) e->samples = AudioSampleState::unloaded;
}

AudioSampleState AudioSystem::sampleLoadingState(const AudioEventDescription& event) const {
    const Event* e = eventOf(event);
    return e ? e->samples : AudioSampleState::unloaded;
}

// ---- instances ----

AudioSystem::Instance* AudioSystem::live(AudioInstanceId id) { return instances_.get(id); }

const AudioSystem::Instance* AudioSystem::live(AudioInstanceId id) const { return instances_.get(id); }

// The lookup for calls that act on an instance: a stale handle is logged, with `doing` completing
// the message ("nothing is started"). The const queries use live instead and stay quiet.
AudioSystem::Instance* AudioSystem::checked(AudioInstanceId id, std::string_view doing) {
    Instance* in = live(id);
    if (!in) log::error("Audio instance handle {}.{} is not valid (never made, or released and stopped); nothing is {}",
                        id.index, id.generation, doing);
    return in;
}

AudioInstanceId AudioSystem::createInstance(const AudioEventDescription& event) {
    const Event* e = eventOf(event);
    if (!e) {
        assert(false && "the event description is not one of this audio system's");
        log::error("Audio event \"{}\" is not loaded by this audio system; no instance is made", event.path);
        return {};
    }
    Instance in;
    // The instance points at the entry in events_, so that entry must keep its address for as long
    // as an instance of it lives.
    in.event = e;
    in.serial = nextSerial_++;
    // Each instance gets its own copy of the defaults. The copy also fixes which names exist, as
    // setParameter refuses others, and start does not reset it, so values set earlier carry over
    // into a restart.
    in.parameters = e->description.parameters;
    return instances_.insert(std::move(in));
}

bool AudioSystem::isValid(AudioInstanceId id) const { return live(id) != nullptr; }

const AudioEventDescription* AudioSystem::description(AudioInstanceId id) const {
    const Instance* in = live(id);
    return in ? &in->event->description : nullptr;
}

bool AudioSystem::start(AudioInstanceId id) {
    Instance* in = checked(id, "started");
    if (!in) return false;
    const double now = scaledNow();
    // Has to run before in->record is replaced below, because finish closes the old play's record
    // through that number.
    if (in->state != AudioPlaybackState::stopped) finish(*in, AudioEnd::restarted, now);
    in->state = AudioPlaybackState::playing;
    in->startTime = now;
    if (history_.size() == historyLength) {
        history_.pop_front();
        ++historyDropped_;
    }
    // Numbers the record over the whole run rather than by its index, so the number still fits
    // after older ones are dropped. With a limit of 10, 5 records dropped and 9 left, the new one
    // gets number 14 and lands at index 9.
    in->record = historyDropped_ + static_cast<int64_t>(history_.size());
    AudioPlayRecord& r = history_.emplace_back();
    r.path = in->event->description.path;
    r.instance = in->serial;
    r.startTime = now;
    // A snapshot of the values at the start; changes made during the play are added to the
    // record's own list by setParameter.
    r.startParameters = in->parameters;
    return true;
}

bool AudioSystem::stop(AudioInstanceId id, AudioStopMode mode) {
    Instance* in = checked(id, "stopped");
    if (!in) return false;
    if (in->state == AudioPlaybackState::stopped) return true;
    const double now = scaledNow();
    // An immediate stop also cuts short a fade that is under way. A second fade request does
    // nothing, so the fade keeps its first start time.
    if (mode == AudioStopMode::immediate) {
        finish(*in, AudioEnd::immediate, now);
    } else if (in->state == AudioPlaybackState::playing) {
        in->state = AudioPlaybackState::stopping;
        in->fadeStartUnscaled = unscaledNow();
        if (AudioPlayRecord* r = recordOf(*in)) {
            r->end = AudioEnd::fadeOut;
            r->stopTime = now;
        }
    }
    // This may erase the instance, so `in` must not be used after it. One that has just begun to
    // fade stays until endOfFrame finishes it.
    freeIfDone(id, *in);
    return true;
}

bool AudioSystem::release(AudioInstanceId id) {
    Instance* in = checked(id, "released");
    if (!in) return false;
    // Releasing does not stop the sound: a released one-shot lives until it has played out, but a
    // released loop lives until someone stops it.
    in->released = true;
    freeIfDone(id, *in);
    return true;
}

AudioPlaybackState AudioSystem::playbackState(AudioInstanceId id) const {
    const Instance* in = live(id);
    return in ? in->state : AudioPlaybackState::stopped;
}

// With AudioEnd::none the end already in the record stays, such as the fadeOut that stop wrote. A
// stop time already set stays too: a fade begun at 10 and done at 10.5 leaves stopTime 10 and
// endTime 10.5.
void AudioSystem::finish(Instance& in, AudioEnd how, double now) {
    in.state = AudioPlaybackState::stopped;
    if (AudioPlayRecord* r = recordOf(in)) {
        if (how != AudioEnd::none) r->end = how;
        if (!r->stopTime) r->stopTime = now;
        r->endTime = now;
    }
    // -1 is below any count of dropped records, so recordOf gives null until the next start and
    // the closed record is not changed again through this instance.
    in.record = -1;
}

// Turns a record number into an index, or gives null when the instance has no open play or its
// record was dropped. With 5 dropped, number 14 is at index 9 and number 4 is gone. Callers must
// handle null, as a long play can outlive its record.
AudioPlayRecord* AudioSystem::recordOf(const Instance& in) {
    if (in.record < historyDropped_) return nullptr;
    return &history_[static_cast<size_t>(in.record - historyDropped_)];
}

void AudioSystem::freeIfDone(AudioInstanceId id, const Instance& in) {
    if (in.released && in.state == AudioPlaybackState::stopped) instances_.erase(id);
}

// ---- parameters ----

bool AudioSystem::setParameter(AudioInstanceId id, std::string_view name, float value) {
    Instance* in = checked(id, "set");
    if (!in) return false;
    const auto it = in->parameters.find(name);
    if (it == in->parameters.end()) {
        log::error("Audio event {} has no parameter \"{}\"", in->event->description.path, name);
        return false;
    }
    if (!std::isfinite(value)) {
        log::error("Audio event {}: parameter \"{}\" cannot be {}", in->event->description.path, name, value);
        return false;
    }
    it->second = value;
    // While the instance is stopped there is no record to add to; the value is still kept and
    // shows up in the startParameters of the next play.
    if (AudioPlayRecord* r = recordOf(*in)) r->changes.push_back({std::string(name), value, scaledNow()});
    return true;
}

std::optional<float> AudioSystem::parameter(AudioInstanceId id, std::string_view name) const {
    const Instance* in = live(id);
    if (!in) return std::nullopt;
    const auto it = in->parameters.find(name);
    if (it == in->parameters.end()) return std::nullopt;
    return it->second;
}

// ---- 3D ----

bool AudioSystem::set3DPosition(AudioInstanceId id, Vector3 position) {
    Instance* in = checked(id, "placed");
    if (!in) return false;
    // An attachment left in place would overwrite this position at the next endOfFrame.
    in->attached.reset();
    in->body.reset();
    in->position = position;
    return true;
}

std::optional<Vector3> AudioSystem::position(AudioInstanceId id) const {
    const Instance* in = live(id);
    if (!in) return std::nullopt;
    return in->position;
}

std::optional<Vector3> AudioSystem::velocity(AudioInstanceId id) const {
    const Instance* in = live(id);
    if (!in) return std::nullopt;
    return in->velocity;
}

bool AudioSystem::attach(AudioInstanceId id, Transform& target, const Rigidbody* body) {
    Instance* in = checked(id, "attached");
    if (!in) return false;
    in->attached = target;
    // Position and velocity are taken at once, so queries are right before the first endOfFrame
    // after attaching.
    in->position = target.position();
    in->body = body;
    in->velocity = body ? body->velocity : Vector3();
    return true;
}

bool AudioSystem::detach(AudioInstanceId id) {
    Instance* in = checked(id, "detached");
    if (!in) return false;
    // Only the links are cut; the instance keeps the position and velocity it last had.
    in->attached.reset();
    in->body.reset();
    return true;
}

Transform* AudioSystem::attachedTo(AudioInstanceId id) const {
    const Instance* in = live(id);
    return in ? in->attached.get() : nullptr;
}

bool AudioSystem::setMinMaxDistance(AudioInstanceId id, float minDistance, float maxDistance) {
    Instance* in = checked(id, "given distances");
    if (!in) return false;
    const AudioDistances defaults;
    // A negative distance picks the default for that side, and the order is checked after this: a
    // minimum of 5 with a maximum of -1 is compared with the default maximum. The finite check
    // below reads the raw arguments, because minus infinity would already be replaced by a default
    // here.
    const AudioDistances d{minDistance < 0 ? defaults.min : minDistance, maxDistance < 0 ? defaults.max : maxDistance};
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || d.min > d.max) {
        log::error("Audio event {}: distances {} to {} are not a range of metres; they stay {} to {}",
                   in->event->description.path, minDistance, maxDistance, in->distances.min, in->distances.max);
        return false;
    }
    in->distances = d;
    return true;
}

std::optional<AudioDistances> AudioSystem::distances(AudioInstanceId id) const {
    const Instance* in = live(id);
    if (!in) return std::nullopt;
    return in->distances;
}

// ---- listeners ----

bool AudioSystem::setListenerCount(int count) {
    if (count < 1 || count > maxListeners) {
        log::error("Audio listener count {} is refused: it must be 1 to {}", count, maxListeners);
        return false;
    }
    // Listeners with lower indices keep their pose and attachment; shrinking drops the highest
    // ones, and growing adds default slots.
    listeners_.resize(static_cast<size_t>(count));
    return true;
}

bool AudioSystem::listenerIndexOk(int index, std::string_view doing) const {
    if (index >= 0 && index < listenerCount()) return true;
    log::error("Audio listener {} does not exist (there are {}); nothing is {}", index, listenerCount(), doing);
    return false;
}

bool AudioSystem::setListener(int index, const AudioListener& pose) {
    if (!listenerIndexOk(index, "placed")) return false;
    ListenerSlot& l = listeners_[static_cast<size_t>(index)];
    // Without this, endOfFrame would replace the given pose with that of the followed transform.
    l.attached.reset();
    l.pose = pose;
    return true;
}

std::optional<AudioListener> AudioSystem::listener(int index) const {
    if (index < 0 || index >= listenerCount()) return std::nullopt;
    return listeners_[static_cast<size_t>(index)].pose;
}

bool AudioSystem::attachListener(int index, Transform& target) {
    if (!listenerIndexOk(index, "attached")) return false;
    ListenerSlot& l = listeners_[static_cast<size_t>(index)];
    l.attached = target;
    l.pose = poseOf(target);
    return true;
}

bool AudioSystem::detachListener(int index) {
    if (!listenerIndexOk(index, "detached")) return false;
    listeners_[static_cast<size_t>(index)].attached.reset();
    return true;
}

// ---- the frame ----

void AudioSystem::endOfFrame() {
    // Both clocks are read once, so every instance is judged at the same moment.
    const double now = scaledNow();
    const double unscaled = unscaledNow();
    instances_.forEach([&](AudioInstanceId id, Instance& in) {
        // wasSet tells a target that has since gone from one never attached. When it has gone, the
        // link is dropped and the instance stays at its last position.
        if (in.attached.wasSet()) {
            if (const Transform* t = in.attached.get()) in.position = t->position();
            else in.attached.reset();
        }
        if (in.body.wasSet()) {
            if (const Rigidbody* b = in.body.get()) in.velocity = b->velocity;
            else in.body.reset();
        }
        if (in.state != AudioPlaybackState::stopped) {
            const AudioEventDescription& d = in.event->description;
            // A 2-second one-shot started at scaled time 10 is done at 12. At time scale 0 it does
            // not get there, but a fade can still finish, as it counts unscaled time.
            const bool playedOut = d.isOneshot() && reached(now - in.startTime, d.length);
            const bool fadeDone = in.state == AudioPlaybackState::stopping &&
                                  reached(unscaled - in.fadeStartUnscaled, fadeOutTime);
            // A one-shot that reaches its end during a fade still ended by the fade.
            if (in.state == AudioPlaybackState::playing && playedOut) finish(in, AudioEnd::playedOut, now);
            else if (playedOut || fadeDone) finish(in, AudioEnd::none, now);
        }
        // Instances released while still sounding are let go here, once their play or fade has
        // ended.
        freeIfDone(id, in);
    });
    for (ListenerSlot& l : listeners_) {
        if (!l.attached.wasSet()) continue;
        if (const Transform* t = l.attached.get()) l.pose = poseOf(*t);
        else l.attached.reset();
    }
    // A load asked for during the frame is settled here, so callers see loading at least until the
    // frame ends. samplesMissing makes it fail, on each new try as well.
    for (auto& [path, e] : events_)
        if (e.samples == AudioSampleState::loading)
            e.samples = e.description.samplesMissing ? AudioSampleState::failed : AudioSampleState::loaded;
}

} // namespace engine
