/*
 * Times sounds by arithmetic on stored start times, with no work per frame. play and playOneShot
 * store the real time of the start, and isPlaying and time work out from it, when asked, whether a
 * clip has run its length. A pause freezes the clock reading these queries use, and resume moves
 * the stored starts forward by the time held. Each accepted play also goes through note, into the
 * source's own record and the audio system's history.
 */
#include "audio/AudioSource.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "reflect/Context.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

double realNow() { return Engine::current().time().realtimeSinceStartup(); }

} // namespace

// Out of line, so the classes' type data lives in this file and a program that uses them also
// links their registration.
AudioClip::~AudioClip() = default;
AudioSource::~AudioSource() = default;

void AudioClip::checkLoaded(ReadContext& ctx) {
    // Infinity passes the test for 0 or more, so isfinite is needed to refuse it.
    if (std::isfinite(length) && length >= 0) return;
    ctx.pushField("length");
    ctx.error("a clip lasts 0 seconds or more, got " + mathf::toString(length));
    ctx.popField();
}

void AudioSource::awake() {
    if (playOnAwake && clip) play();
}

// stop also clears the start times and the one-shots, so enabling the source again resumes
// nothing.
void AudioSource::onDisable() { stop(); }

bool AudioSource::canPlay(const char* doing) const {
    if (isActiveAndEnabled()) return true;
    log::warning("{}: AudioSource.{} on a disabled source or inactive object; nothing plays", name(), doing);
    return false;
}

double AudioSource::now() const { return paused ? pausedAt : realNow(); }

bool AudioSource::sounding(const AudioClip* c, double start, bool loops) const {
    return c && (loops || !reached(now() - start, c->length));
}

void AudioSource::resume() {
    if (!paused) return;
    // Shifting the starts keeps the elapsed time unchanged: a clip started at 10, paused at 12 and
    // resumed at 20 was held for 8, so its start becomes 18 and it is still 2 seconds in.
    const double held = realNow() - pausedAt;
    startedAt += held;
    for (Shot& s : shots) s.startedAt += held;
    paused = false;
}

void AudioSource::note(const AudioClip& c, bool oneShot, float scale) {
    // Only the volume is clamped to 1: volume 1.5 with scale 0.5 is noted as 0.5, but volume 1
    // with scale 2 as 2.
    AudioClipPlay p{c.name, gameObject().name(), Engine::current().time().frameCount(), oneShot,
                    std::clamp(volume, 0.0f, 1.0f) * scale};
    if (plays.size() == recordLength) plays.erase(plays.begin());
    plays.push_back(p);
    AudioSystem::current().recordClip(std::move(p));
}

void AudioSource::play() {
    const AudioClip* c = clip.get();
    if (!c) {
        log::error("{}: AudioSource.clip is not set; nothing plays", name());
        return;
    }
    if (!canPlay("play")) return;
    // Must come before the new start is stored, or resume would push that start into the future by
    // the time held.
    resume();
    playing = true;
    startedAt = realNow();
    note(*c, false, 1);
}

void AudioSource::playOneShot(AudioClip* shot, float volumeScale) {
    if (!shot) {
        log::error("{}: AudioSource.playOneShot has no clip; nothing plays", name());
        return;
    }
    if (!canPlay("playOneShot")) return;
    resume();
    // Done ones go first, so a source that steps on and on keeps a short list.
    std::erase_if(shots, [&](const Shot& s) { return !sounding(s.clip.get(), s.startedAt, false); });
    shots.push_back({shot, realNow()});
    // A NaN or infinite scale counts as 1, and a negative one as 0.
    note(*shot, true, std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f);
}

void AudioSource::setVolume(float value) {
    if (value == volume) return;
    volume = value;
    if (volumes.size() == volumeRecordLength) volumes.erase(volumes.begin());
    volumes.push_back({Engine::current().time().frameCount(), value});
}

void AudioSource::stop() {
    playing = false;
    paused = false;
    startedAt = 0;
    pausedAt = 0;
    shots.clear();
}

void AudioSource::pause() {
    if (paused) return;
    paused = true;
    pausedAt = realNow();
}

void AudioSource::unPause() { resume(); }

// The playing flag stays set after the clip has run out, so the elapsed time decides. clip and
// loop are read at each call, so changing either alters the answer for a play already begun.
bool AudioSource::isPlaying() const {
    if (paused) return false;
    if (playing && sounding(clip.get(), startedAt, loop)) return true;
    return std::any_of(shots.begin(), shots.end(),
                       [&](const Shot& s) { return sounding(s.clip.get(), s.startedAt, false); });
}

double AudioSource::time() const {
    const AudioClip* c = clip.get();
    if (!playing || !c || !sounding(c, startedAt, loop)) return 0;
    const double t = now() - startedAt;
    // 5 seconds into a looping 2-second clip gives 1. A looping clip of length 0 skips fmod, which
    // would give NaN, and the min below gives 0.
    if (loop && c->length > 0) return std::fmod(t, static_cast<double>(c->length));
    return std::min(t, static_cast<double>(c->length));
}

void AudioClipPlay::describe(Describer<AudioClipPlay>& d) {
    d.state("clip", &AudioClipPlay::clip);
    d.state("object", &AudioClipPlay::object);
    d.state("frame", &AudioClipPlay::frame);
    d.state("oneShot", &AudioClipPlay::oneShot);
    d.state("volume", &AudioClipPlay::volume);
}

void AudioSource::VolumeChange::describe(Describer<VolumeChange>& d) {
    d.state("frame", &VolumeChange::frame);
    d.state("volume", &VolumeChange::volume);
}

void AudioSource::Shot::describe(Describer<Shot>& d) {
    d.state("clip", &Shot::clip);
    d.state("startedAt", &Shot::startedAt);
}

void AudioClip::describe(Describer<AudioClip>& d) {
    d.field("name", &AudioClip::name);
    d.field("length", &AudioClip::length);
}
QMR_REGISTER(AudioClip);

void AudioSource::describe(Describer<AudioSource>& d) {
    d.field("clip", &AudioSource::clip);
    d.field("loop", &AudioSource::loop);
    d.field("volume", &AudioSource::volume);
    d.field("playOnAwake", &AudioSource::playOnAwake);
    d.state("playing", &AudioSource::playing);
    d.state("paused", &AudioSource::paused);
    d.state("startedAt", &AudioSource::startedAt);
    d.state("pausedAt", &AudioSource::pausedAt);
    d.state("shots", &AudioSource::shots);
    d.state("plays", &AudioSource::plays);
    d.state("volumes", &AudioSource::volumes);
}
QMR_REGISTER(AudioSource);

} // namespace engine
