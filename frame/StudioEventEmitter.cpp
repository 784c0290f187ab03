/*
 * Turns an object's life events and contacts into the playing and stopping of one audio instance.
 * The event callbacks lead to handleGameEvent, which compares the event with PlayEvent and
 * StopEvent and calls Play or Stop. Play looks the event up, makes or reuses the instance, sends
 * the parameters and starts it; Stop and onDestroy release the instance and clear its handle. The
 * lookup has to come first, because instanceCreate does nothing and isOneshot answers false until
 * the description is known. Play and Stop also keep the shared FSoundList, which FSoundStop walks
 * to silence the listed emitters.
 */
#include "frame/StudioEventEmitter.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "reflect/Describer.h"

#include <algorithm>
#include <cctype>

namespace qmr {

// Play tests isMute and not these switches; firstFrame copies the matching switch into it.
// Flipping a switch later does not by itself mute an emitter that has already started.
bool StudioEventEmitter::isMusic = false;
bool StudioEventEmitter::isEffect = false;
std::vector<engine::Ref<StudioEventEmitter>> RuntimeManager::FSoundList;

namespace {

// End-of-frame waits a preloading emitter gives its samples before it starts without them.
constexpr int preloadFrameLimit = 30;

// Ignores the case of the path: "Snapshot:/Pause" passes, "snap" fails on its length before any
// character is read.
bool isSnapshot(const std::string& path) {
    static constexpr std::string_view prefix = "snapshot";
    if (path.size() < prefix.size()) return false;
    // The cast matters: std::tolower is undefined for negative values, which a plain char of a
    // non-ASCII path can hold.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[i])) != prefix[i]) return false;
    return true;
}

// The audio system when one was made; null otherwise (nothing was ever played then).
engine::AudioSystem* madeAudio() {
    // Stopping, destruction and queries come through here so that they work without an audio
    // system. Play and preloadThenStart use AudioSystem::current() instead.
    engine::Engine* engine = engine::Engine::tryCurrent();
    return engine ? engine->findService<engine::AudioSystem>() : nullptr;
}

void unlist(const StudioEventEmitter* emitter) {
    // References that test false are erased in the same pass, so the list does not gather dead
    // entries.
    std::erase_if(RuntimeManager::FSoundList,
                  [emitter](const engine::Ref<StudioEventEmitter>& e) { return !e || e == emitter; });
}

} // namespace

void EmitterParameter::describe(engine::Describer<EmitterParameter>& d) {
    d.field("Name", &EmitterParameter::Name);
    d.field("Value", &EmitterParameter::Value);
}

// ---- life cycle ----

void StudioEventEmitter::start() {
    // instanceCreate has the same fallback, for an instance made before start has run.
    if (!targetPos) targetPos = &transform();
    if (Preload) {
        startRoutine(preloadThenStart());
        // The routine calls firstFrame itself; going on from here would handle ObjectStart twice.
        return;
    }
    firstFrame();
}

void StudioEventEmitter::firstFrame() {
    // Every type other than EFFECT follows the music switch.
    const bool switchMuted = soundType == FMODSoundType::EFFECT ? isEffect : isMusic;
    // A muted player must not hear the on-start play; a mute preset in scene data refuses it too.
    if (switchMuted) isMute = true;
    // The order matters. With isMute preset to true and the switch off, the on-start play is
    // refused here, then the next line clears isMute and later plays sound.
    handleGameEvent(EmitterTrigger::ObjectStart);
    isMute = switchMuted;
}

// An event that is not found skips the wait and goes straight to firstFrame. The loading state is
// tested before each wait, so samples already in memory cost no frame, and at most 30 waits are
// made.
engine::Routine StudioEventEmitter::preloadThenStart() {
    engine::AudioSystem& audio = engine::AudioSystem::current();
    if (lookUp(audio)) {
        audio.loadSampleData(*eventDescription_);
        // Bounded: samples that never load must not hold the emitter back for good.
        for (int frames = 0; frames < preloadFrameLimit &&
                             audio.sampleLoadingState(*eventDescription_) == engine::AudioSampleState::loading;
             ++frames)
            co_await engine::endOfFrame();
        if (audio.sampleLoadingState(*eventDescription_) != engine::AudioSampleState::loaded)
            engine::log::warning("{}: the samples of {} did not load; the emitter starts without them", name(), Event);
    }
    firstFrame();
}

void StudioEventEmitter::onEnable() { handleGameEvent(EmitterTrigger::ObjectEnable); }

void StudioEventEmitter::onDisable() { handleGameEvent(EmitterTrigger::ObjectDisable); }

void StudioEventEmitter::onDestroy() {
    // Comes before the cleanup: with StopEvent at ObjectDestroy, Stop clears the handle and the
    // block below is skipped. If this event makes Play run, the emitter is listed again, which is
    // why unlist follows.
    handleGameEvent(EmitterTrigger::ObjectDestroy);
    // Listed or not, nothing may reach this emitter once it is gone.
    unlist(this);
    engine::AudioSystem* audio = madeAudio();
    if (!audio) return;
    if (audio->isValid(instance_)) {
        // A one-shot may outlive this object, so it must let go of the transform it follows first.
        audio->detach(instance_);
        // A loop nobody holds would sound for the rest of the run; a one-shot ends by itself.
        if (!isOneshot())
            audio->stop(instance_, AllowFadeout ? engine::AudioStopMode::allowFadeOut : engine::AudioStopMode::immediate);
        audio->release(instance_);
        instance_ = {};
    }
    // Pairs with loadSampleData in preloadThenStart; without a description there is nothing to
    // unload.
    if (Preload && eventDescription_) audio->unloadSampleData(*eventDescription_);
}

void StudioEventEmitter::onTriggerEnter(engine::Collider& other) {
    handleTriggerContact(EmitterTrigger::TriggerEnter, other.gameObject());
}

void StudioEventEmitter::onTriggerExit(engine::Collider& other) {
    handleTriggerContact(EmitterTrigger::TriggerExit, other.gameObject());
}

// Only trigger contacts are filtered by CollisionTag; collisions play and stop for any body.
void StudioEventEmitter::onCollisionEnter(engine::Collision&) { handleGameEvent(EmitterTrigger::CollisionEnter); }

void StudioEventEmitter::onCollisionExit(engine::Collision&) { handleGameEvent(EmitterTrigger::CollisionExit); }

// The tests are independent. If both settings name the same event, Play runs first and Stop then
// ends what it started.
void StudioEventEmitter::handleGameEvent(EmitterTrigger event) {
    if (PlayEvent == event) Play();
    if (StopEvent == event) Stop();
}

void StudioEventEmitter::handleTriggerContact(EmitterTrigger event, const engine::GameObject& other) {
    if (!CollisionTag.empty() && !other.compareTag(CollisionTag)) return;
    handleGameEvent(event);
}

// ---- operations ----

bool StudioEventEmitter::lookUp(engine::AudioSystem& audio) {
    // Only a successful search is kept: a failed one is repeated on the next call, while a later
    // change of Event does not replace a description already found.
    if (!eventDescription_) eventDescription_ = audio.findEvent(Event);
    return eventDescription_ != nullptr;
}

// Snapshots count as lasting whatever their description says, so the callers stop them explicitly
// instead of leaving them to run out.
bool StudioEventEmitter::isOneshot() const {
    return eventDescription_ && !isSnapshot(Event) && eventDescription_->isOneshot();
}

void StudioEventEmitter::Play() {
    if (isMute) return;
    // The search keeps one entry per emitter, at the place of its first play; playing again does
    // not move it.
    if (std::find(RuntimeManager::FSoundList.begin(), RuntimeManager::FSoundList.end(), this) ==
        RuntimeManager::FSoundList.end())
        RuntimeManager::FSoundList.push_back(this);
    if (TriggerOnce && hasTriggered) return;
    if (Event.empty()) return;
    engine::AudioSystem& audio = engine::AudioSystem::current();
    if (!lookUp(audio)) return;

    const bool oneshot = isOneshot();
    // Replaces a handle the audio system no longer knows with an empty one.
    if (!audio.isValid(instance_)) instance_ = {};
    // One-shots may overlap, each play getting a new instance. A loop keeps its valid instance and
    // is started again on it.
    if (oneshot && audio.isValid(instance_)) {
        // The running one-shot plays to its end by itself.
        audio.release(instance_);
        instance_ = {};
    }
    if (!audio.isValid(instance_)) instanceCreate();
    // Leaves hasTriggered false, so a TriggerOnce emitter whose instance could not be made may try
    // again.
    if (!audio.isValid(instance_)) return;
    // Sent before the start so that the sound begins with these values. This also delivers values
    // that SetParameter stored while there was no instance.
    for (const EmitterParameter& p : Params) audio.setParameter(instance_, p.Name, p.Value);
    if (eventDescription_->is3D && OverrideAttenuation)
        audio.setMinMaxDistance(instance_, OverrideMinDistance, OverrideMaxDistance);
    audio.start(instance_);
    hasTriggered = true;
}

// The mute test comes first, so a muted emitter's current instance is left untouched.
void StudioEventEmitter::PlayOne() {
    if (isMute) return;
    if (engine::AudioSystem* audio = madeAudio(); audio && audio->isValid(instance_)) {
        // A released loop would never end and nothing could stop it again.
        if (!isOneshot())
            audio->stop(instance_, AllowFadeout ? engine::AudioStopMode::allowFadeOut : engine::AudioStopMode::immediate);
        audio->release(instance_);
        instance_ = {};
    }
    // The handle is empty by now, so Play has to make a fresh instance, for loops too.
    Play();
}

void StudioEventEmitter::Stop() {
    // Done before the audio checks, so an emitter that is listed but silent leaves the list as
    // well.
    unlist(this);
    engine::AudioSystem* audio = madeAudio();
    if (!audio || !audio->isValid(instance_)) return;
    audio->stop(instance_, AllowFadeout ? engine::AudioStopMode::allowFadeOut : engine::AudioStopMode::immediate);
    audio->release(instance_);
    // With the handle cleared, IsPlaying answers false at once, even while a fade-out can still be
    // heard.
    instance_ = {};
}

void StudioEventEmitter::SetParameter(const std::string& parameter, float value) {
    engine::AudioSystem* audio = madeAudio();
    // Lets a parameter reach an instance that has not been started yet. Before the event is looked
    // up no instance is made, and the value just waits in Params.
    if (audio && !audio->isValid(instance_)) instanceCreate();
    bool found = false;
    // No early exit: duplicates all take the value, so getParameter, which reads the first one,
    // agrees with the rest.
    for (EmitterParameter& p : Params)
        if (p.Name == parameter) {
            p.Value = value;
            found = true;
        }
    if (!found) {
        engine::log::info("FMOD 변수명 없습니다{}", parameter);
        return;
    }
    if (audio && audio->isValid(instance_)) audio->setParameter(instance_, parameter, value);
}

// Answers from Params, not from the audio system, but may create an instance on the way.
float StudioEventEmitter::getParameter(const std::string& parameter) {
    if (engine::AudioSystem* audio = madeAudio(); audio && !audio->isValid(instance_)) instanceCreate();
    for (const EmitterParameter& p : Params)
        if (p.Name == parameter) return p.Value;
    return 0;
}

bool StudioEventEmitter::IsPlaying() const {
    const engine::AudioSystem* audio = madeAudio();
    return audio && audio->isValid(instance_) && audio->playbackState(instance_) != engine::AudioPlaybackState::stopped;
}

// Overwrites the handle without releasing the old instance, so check first that the current one is
// not valid, as the callers here do.
void StudioEventEmitter::instanceCreate() {
    engine::AudioSystem* audio = madeAudio();
    if (!audio || !eventDescription_) return;
    instance_ = audio->createInstance(*eventDescription_);
    if (!eventDescription_->is3D || !audio->isValid(instance_)) return;
    engine::Transform* at = targetPos ? targetPos.get() : &transform();
    // The body comes from the emitter's own object, even when targetPos is a transform elsewhere.
    audio->attach(instance_, *at, gameObject().getComponent<engine::Rigidbody>());
}

void StudioEventEmitter::describe(engine::Describer<StudioEventEmitter>& d) {
    d.field("CONTENT", &StudioEventEmitter::CONTENT);
    d.field("soundType", &StudioEventEmitter::soundType);
    d.field("isMute", &StudioEventEmitter::isMute);
    d.field("targetPos", &StudioEventEmitter::targetPos);
    d.field("gzimoOff", &StudioEventEmitter::gzimoOff);
    d.field("gzimoColor", &StudioEventEmitter::gzimoColor);
    d.field("Event", &StudioEventEmitter::Event);
    d.field("PlayEvent", &StudioEventEmitter::PlayEvent);
    d.field("StopEvent", &StudioEventEmitter::StopEvent);
    d.field("CollisionTag", &StudioEventEmitter::CollisionTag);
    d.field("AllowFadeout", &StudioEventEmitter::AllowFadeout);
    d.field("TriggerOnce", &StudioEventEmitter::TriggerOnce);
    d.field("Preload", &StudioEventEmitter::Preload);
    d.field("Params", &StudioEventEmitter::Params);
    d.field("OverrideAttenuation", &StudioEventEmitter::OverrideAttenuation);
    d.field("OverrideMinDistance", &StudioEventEmitter::OverrideMinDistance);
    d.field("OverrideMaxDistance", &StudioEventEmitter::OverrideMaxDistance);
    // Registered as state, apart from the settings above, because it records what happened during
    // the run.
    d.state("hasTriggered", &StudioEventEmitter::hasTriggered);
    d.method("Play", &StudioEventEmitter::Play);
    d.method("PlayOne", &StudioEventEmitter::PlayOne);
    d.method("Stop", &StudioEventEmitter::Stop);
}
QMR_REGISTER(StudioEventEmitter);

void RuntimeManager::FSoundStop() {
    // Walk a snapshot: each Stop edits the list. An emitter listed twice is stopped once.
    const std::vector<engine::Ref<StudioEventEmitter>> snapshot = FSoundList;
    std::vector<StudioEventEmitter*> stopped;
    for (const engine::Ref<StudioEventEmitter>& e : snapshot) {
        StudioEventEmitter* emitter = e.get();
        // Stop may run code that affects later entries, so each reference is resolved only when
        // its turn comes.
        if (!emitter || std::find(stopped.begin(), stopped.end(), emitter) != stopped.end()) continue;
        stopped.push_back(emitter);
        emitter->Stop();
    }
    // Removes what no Stop has erased, such as a list holding nothing but dead references.
    FSoundList.clear();
}

} // namespace qmr
