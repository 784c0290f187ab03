/*
 * Plays clips by setting up an audio source, starting it and handing it to the soundUP routine,
 * which raises the volume frame by frame. The music and the effect channel are guarded by
 * isChange, which is marked at a start and cleared by soundUP; layers are guarded by their entry
 * in subSounds instead. Multi-clip calls break down into single-clip calls on layers. Routines
 * hold references rather than pointers and look the source up again after each wait, since it can
 * be destroyed meanwhile. When isMute is set, the public sound calls return before they touch a
 * source.
 */
#include "frame/SoundManagerDummy.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "frame/vantleTooth.h"
#include "log/Log.h"
#include "reflect/Describer.h"

#include <algorithm>

namespace qmr {

engine::Ref<SoundManagerDummy> SoundManagerDummy::instens;

namespace {

constexpr float removeMargin = 0.3f;  // seconds a layer outlives its clip before it goes
constexpr float clearTime = 3;        // seconds of the fade-out of everything

// Automatic play off, silent, stopped.
void prepare(engine::AudioSource& source) {
    // The volume starts at 0 because the ramp sets it from then on; otherwise a sound could be
    // heard at its old volume before the first step.
    source.playOnAwake = false;
    source.setVolume(0);
    source.stop();
}

// The frame step shared by soundUP and soundChange, so ramps and later volume changes advance at
// the same pace.
float scaledDelta() { return engine::Engine::current().time().deltaTime(); }

// A straight fade from the source's volume now to silence.
ChangerFloat fadeOut(const engine::AudioSource& source) {
    ChangerFloat changer;
    changer.useTween = true;
    changer.ease = engine::Ease::Linear;
    changer.time = clearTime;
    // Read at the moment the fade is made, so a source at 0.4 goes from 0.4 to 0 without a jump.
    changer.start = source.volume;
    changer.end = 0;
    return changer;
}

} // namespace

void SubEffectSet::describe(engine::Describer<SubEffectSet>& d) { d.state("source", &SubEffectSet::source); }

void SubEffectMultiCallSet::describe(engine::Describer<SubEffectMultiCallSet>& d) {
    d.field("layer", &SubEffectMultiCallSet::layer);
    d.field("type", &SubEffectMultiCallSet::type);
    d.field("rotateCount", &SubEffectMultiCallSet::rotateCount);
    d.field("clips", &SubEffectMultiCallSet::clips);
    d.field("changer", &SubEffectMultiCallSet::changer);
    d.field("loop", &SubEffectMultiCallSet::loop);
    d.field("rePlay", &SubEffectMultiCallSet::rePlay);
    d.field("remove", &SubEffectMultiCallSet::remove);
}

// ---- creation ----

void SoundManagerDummy::awake() {
    // Set before the mute test, so a muted manager can still be reached through instens and its
    // calls simply return.
    instens = this;
    if (isMute) return;
    // clipBGM goes only to a source made here; a source assigned beforehand keeps its own clip.
    if (!BGM) {
        engine::AudioSource& music = addSource(true);
        music.clip = clipBGM;
        BGM = &music;
    }
    if (!Effect) Effect = &addSource(false);
}

void SoundManagerDummy::onDestroy() {
    // A later scene without a manager must not reach this one.
    if (instens.get() == this) instens = nullptr;
}

engine::AudioSource& SoundManagerDummy::addSource(bool loop) {
    // The source goes on the manager's own object, which is exactly what ownsSource tests later.
    engine::AudioSource& source = gameObject().addComponent<engine::AudioSource>();
    source.loop = loop;
    prepare(source);
    return source;
}

// Ownership is judged by the object a source sits on, not by a flag. A caller's source must
// therefore live on another object, or dropLayer would destroy it with the layer. Null is never
// owned.
bool SoundManagerDummy::ownsSource(const engine::AudioSource* source) const {
    return source && &source->gameObject() == &gameObject();
}

void SoundManagerDummy::dropLayer(int layer) {
    SubEffectSet* set = subSounds.find(layer);
    if (!set) return;
    // The pointer is taken before the erase, because erasing removes the set that holds it.
    engine::AudioSource* source = set->source.get();
    subSounds.erase(layer);
    if (ownsSource(source)) engine::destroy(*source);
}

bool SoundManagerDummy::changing(SoundType type) const {
    return std::find(isChange.begin(), isChange.end(), type) != isChange.end();
}

// Both callers that mark a type test changing() first, so a type is listed once at most. Clearing
// a type that is not listed does nothing.
void SoundManagerDummy::changeType(SoundType type, bool running) {
    if (running) isChange.push_back(type);
    else std::erase(isChange, type);
}

// ---- music and the effect channel ----

void SoundManagerDummy::playBGM() {
    if (isMute) return;
    engine::log::info("배경음악 시작합니다");
    if (changing(SoundType::BGM)) return;
    engine::AudioSource* music = BGM.get();
    if (!music) {
        engine::log::error("{}: SoundManagerDummy.BGM is gone; the music does not start", name());
        return;
    }
    // Marked before the routine starts, because soundUP is what clears the mark; a ramp that ended
    // at once would otherwise leave it set.
    changeType(SoundType::BGM, true);
    // Stopping first makes play begin at the start of the clip, even when the music is already
    // running.
    music->stop();
    music->play();
    startRoutine(soundUP(music, changeBGM_UP, SoundType::BGM));
}

void SoundManagerDummy::playEffect(engine::AudioClip* clip, ChangerFloat changer, bool loop, bool rePlay) {
    if (isMute) return;
    engine::log::info("이펙트 시작합니다");
    if (changing(SoundType::Effect)) return;
    engine::AudioSource* channel = Effect.get();
    // Tested before the channel is marked, so a refused call does not block the next one.
    if (!channel || !clip) {
        engine::log::error("{}: SoundManagerDummy.playEffect needs the effect channel and a clip; nothing plays", name());
        return;
    }
    if (rePlay) channel->stop();
    channel->clip = clip;
    channel->loop = loop;
    changeType(SoundType::Effect, true);
    channel->play();
    startRoutine(soundUP(channel, std::move(changer), SoundType::Effect));
}

// ---- layers ----

void SoundManagerDummy::playEffect(int layer, engine::AudioClip* clip, ChangerFloat changer, bool loop, bool rePlay,
                                   bool remove) {
    if (isMute) return;
    if (!clip) {
        engine::log::error("{}: SoundManagerDummy layer {} has no clip to play; nothing plays", name(), layer);
        return;
    }
    // Stays null both for a new layer and for a registered one whose source is gone; either way a
    // fresh source is made below and the entry is written anew.
    engine::AudioSource* source = nullptr;
    if (SubEffectSet* set = subSounds.find(layer)) {
        // A registered layer is busy, whether or not it still sounds.
        if (!rePlay) {
            engine::log::info("재상중이던 사운드가 있습니다 이 사운드는 실행할수없습니다.");
            return;
        }
        source = set->source.get();
        if (source) source->stop();
    }
    if (!source) {
        source = &addSource(loop);
        subSounds[layer] = SubEffectSet{source};
    }
    // Set again even for a fresh source, because a reused one still carries the loop setting of
    // the previous call.
    source->loop = loop;
    source->clip = clip;
    source->play();
    startRoutine(soundUP(source, std::move(changer), SoundType::SubEffect));
    // The delay covers one pass of the clip even when loop is set: a 2 s clip loses its layer
    // after 2.3 s.
    if (remove) startRoutine(removeAfter(layer, source, clip->length + removeMargin));
}

void SoundManagerDummy::playEffect(int layer, engine::AudioClip* clip, ChangerFloat changer, bool loop, bool rePlay,
                                   bool isStop, engine::AudioSource* audioSource) {
    if (isMute) return;
    if (!clip || !audioSource) {
        engine::log::error("{}: SoundManagerDummy layer {} needs a clip and a source; nothing plays", name(), layer);
        return;
    }
    if (SubEffectSet* set = subSounds.find(layer)) {
        // The layer moves to the new source. The old one is destroyed when it is the manager's
        // own; a caller's source is merely let go.
        if (engine::AudioSource* old = set->source.get(); old != audioSource) {
            if (ownsSource(old)) engine::destroy(*old);
            set->source = audioSource;
        }
        // Without rePlay a registered layer is refused only while its source is playing, unlike
        // the manager's own layers, which stay busy until they are removed.
        if (rePlay) audioSource->stop();
        else if (audioSource->isPlaying()) return;
    } else {
        subSounds[layer] = SubEffectSet{audioSource};
        // Only a newly registered source is silenced and stopped; one already on the layer is left
        // to the branch above.
        prepare(*audioSource);
    }
    audioSource->loop = loop;
    audioSource->clip = clip;
    audioSource->play();
    startRoutine(soundUP(audioSource, std::move(changer), SoundType::PrivateEffect));
    if (isStop) startRoutine(stopAfter(audioSource, clip->length + removeMargin));
}

engine::AudioClip* SoundManagerDummy::pick(const SubEffectMultiCallSet& multiSet, int index, bool random) {
    const int count = static_cast<int>(multiSet.clips.size());
    // The empty list has to be caught before the remainder below, which would divide by zero.
    if (count == 0) {
        engine::log::error("{}: SoundManagerDummy layer {} got a multi-clip call without clips; nothing plays", name(),
                           multiSet.layer);
        return nullptr;
    }
    // In list order the index wraps round: three clips picked at 0, 1, 2, 3, 4 give clips 0, 1, 2,
    // 0, 1. A random pick ignores the index. The result can be null for an unset slot, so callers
    // test it.
    const int at = random ? vantleTooth::RandomIndex(count) : index % count;
    return multiSet.clips[static_cast<size_t>(at)].get();
}

void SoundManagerDummy::playEffect(int layer, const SubEffectMultiCallSet& multiSet, ChangerFloat changer, bool loop,
                                   bool rePlay, bool remove) {
    if (isMute) return;
    switch (multiSet.type) {
    case multiClipType::None:
    case multiClipType::Random:
        if (engine::AudioClip* clip = pick(multiSet, 0, multiSet.type == multiClipType::Random))
            playEffect(layer, clip, std::move(changer), loop, rePlay, remove);
        break;
    case multiClipType::All:
        // Each clip gets a layer number derived from the caller's: layer 3 with three clips uses
        // 300, 301 and 302, so a plain layer 301 would collide. These layers are always removed
        // after their clip, whatever remove says, and the changer is copied because every clip
        // needs it.
        for (size_t i = 0; i < multiSet.clips.size(); ++i)
            playEffect(layer * 100 + static_cast<int>(i), multiSet.clips[i].get(), changer, loop, rePlay, true);
        break;
    case multiClipType::Rotate:
    case multiClipType::RandomRotate:
        // The null source tells the routine to play on the manager's own layers.
        startRoutine(multiSetRotate(layer, multiSet, std::move(changer), loop, rePlay, remove, nullptr,
                                    multiSet.type == multiClipType::RandomRotate));
        break;
    }
}

void SoundManagerDummy::playEffect(int layer, const SubEffectMultiCallSet& multiSet, ChangerFloat changer, bool loop,
                                   bool rePlay, bool isStop, engine::AudioSource* audioSource) {
    if (isMute) return;
    switch (multiSet.type) {
    case multiClipType::None:
    case multiClipType::Random:
        if (engine::AudioClip* clip = pick(multiSet, 0, multiSet.type == multiClipType::Random))
            playEffect(layer, clip, std::move(changer), loop, rePlay, isStop, audioSource);
        break;
    case multiClipType::All:
        // One source holds one clip at a time, so clips that sound together cannot share the
        // caller's.
        engine::log::info("오디오소스를 전달하는 방식은 All을 사용할수 없음");
        break;
    case multiClipType::Rotate:
    case multiClipType::RandomRotate:
        startRoutine(multiSetRotate(layer, multiSet, std::move(changer), loop, rePlay, isStop, audioSource,
                                    multiSet.type == multiClipType::RandomRotate));
        break;
    }
}

// The clip set and the changer are taken by value because the routine goes on after the call has
// returned; a reference to the caller's set could dangle by the second clip.
engine::Routine SoundManagerDummy::multiSetRotate(int layer, SubEffectMultiCallSet multiSet, ChangerFloat changer,
                                                  bool loop, bool rePlay, bool remove,
                                                  engine::Ref<engine::AudioSource> audioSource, bool random) {
    const int clipCount = static_cast<int>(multiSet.clips.size());
    // Separates a source that was never given from one that was given and has since been
    // destroyed. The second case ends the rotation instead of moving it to the manager's own
    // source.
    const bool callerSource = audioSource.wasSet();
    for (int count = 0; count < multiSet.rotateCount && subSounds.contains(layer); ++count) {
        engine::AudioClip* clip = pick(multiSet, count, random);
        if (!clip) break;
        const bool last = count >= clipCount - 1 && remove;
        if (callerSource) {
            engine::AudioSource* source = audioSource.get();
            if (!source) break;
            playEffect(layer, clip, changer, loop, rePlay, last, source);
        } else {
            playEffect(layer, clip, changer, loop, rePlay, last);
        }
        // The next pick waits out this clip's length, so clips follow one another.
        co_await engine::seconds(clip->length);
    }
}

engine::Routine SoundManagerDummy::removeAfter(int layer, engine::Ref<engine::AudioSource> source, float delay) {
    co_await engine::seconds(delay);
    const SubEffectSet* set = subSounds.find(layer);
    // The source is compared as well as the number, so a layer that has been given another source
    // during the delay is kept.
    if (set && source && set->source.get() == source.get()) dropLayer(layer);
}

engine::Routine SoundManagerDummy::stopAfter(engine::Ref<engine::AudioSource> source, float delay) {
    co_await engine::seconds(delay);
    if (engine::AudioSource* s = source.get()) s->stop();
}

// ---- volumes ----

engine::Routine SoundManagerDummy::soundUP(engine::Ref<engine::AudioSource> source, ChangerFloat changer,
                                           SoundType type) {
    // With a time of 1 s and frames of 0.25 s, the volume is set for 0, 0.25, 0.5 and 0.75; at 1
    // the loop ends and the end value is set exactly. A time of 0 goes straight to the end value,
    // and so does a source that is switched off midway.
    float t = 0;
    for (;;) {
        engine::AudioSource* s = source.get();
        if (!s || !s->isActiveAndEnabled() || t >= changer.time) break;
        s->setVolume(changer.changeValue(t));
        co_await vantleTooth::WaitFrame();
        t += scaledDelta();
    }
    if (engine::AudioSource* s = source.get()) {
        s->setVolume(changer.end);
        // Layers never enter isChange, so only the two single channels have a mark to clear.
        if (type == SoundType::BGM || type == SoundType::Effect) changeType(type, false);
    }
}

void SoundManagerDummy::soundSizeChanger(ChangerFloat changer, SoundType type, bool remove, int layer) {
    if (isMute) return;
    engine::AudioSource* source = nullptr;
    switch (type) {
    case SoundType::BGM: source = BGM.get(); break;
    case SoundType::Effect:
        source = Effect.get();
        // With -1 soundChange has no layer to drop, so remove has no effect on the effect channel.
        layer = -1;
        break;
    case SoundType::SubEffect:
        // The lookup goes by number alone, so a caller's source registered under this layer is
        // changed too. An unknown layer leaves the source null and nothing happens.
        if (const SubEffectSet* set = subSounds.find(layer)) source = set->source.get();
        break;
    case SoundType::PrivateEffect: break;
    }
    if (!source) return;
    startRoutine(soundChange(source, std::move(changer), remove, layer));
}

engine::Routine SoundManagerDummy::soundChange(engine::Ref<engine::AudioSource> source, ChangerFloat changer,
                                               bool remove, int layer) {
    // Unlike soundUP, this keeps counting when the source is gone, so the layer is still dropped
    // at the end. It leaves isChange alone.
    for (float t = 0; t < changer.time; t += scaledDelta()) {
        if (engine::AudioSource* s = source.get()) s->setVolume(changer.changeValue(t));
        co_await vantleTooth::WaitFrame();
    }
    if (engine::AudioSource* s = source.get()) s->setVolume(changer.end);
    if (remove && layer != -1) dropLayer(layer);
}

void SoundManagerDummy::soundAllClear() {
    if (isMute) return;
    engine::log::info("사운드를 전~~~~~~~~~~부 꺼보자");
    std::vector<const engine::AudioSource*> handled;
    for (engine::AudioSource* s : {BGM.get(), Effect.get()}) {
        if (!s) continue;
        handled.push_back(s);
        // Passing false and -1 keeps both channel sources alive after the fade, ready for the next
        // play.
        startRoutine(soundChange(s, fadeOut(*s), false, -1));
    }
    // The numbers are copied first, so the loop below does not depend on subSounds staying
    // unchanged while fades start.
    std::vector<int32_t> layers;
    for (const auto& [layer, set] : subSounds.entries) layers.push_back(layer);
    for (int32_t layer : layers) {
        const SubEffectSet* set = subSounds.find(layer);
        engine::AudioSource* s = set ? set->source.get() : nullptr;
        // Two layers may share a caller's source: it fades once.
        if (!s || std::find(handled.begin(), handled.end(), s) != handled.end()) continue;
        handled.push_back(s);
        startRoutine(soundChange(s, fadeOut(*s), true, layer));
    }
}

// ---- stopping time ----

void SoundManagerDummy::timeStop() {
    // The base class runs before the mute test, so its part of the time stop happens for a muted
    // manager too.
    GameObjectParent::timeStop();
    if (isMute) return;
    if (engine::AudioSource* s = Effect.get()) s->pause();
    for (const auto& [layer, set] : subSounds.entries)
        if (engine::AudioSource* s = set.source.get()) s->pause();
}

void SoundManagerDummy::timeStart() {
    GameObjectParent::timeStart();
    if (isMute) return;
    // Mirrors timeStop source for source; a channel paused there must be resumed here, or it would
    // stay silent.
    if (engine::AudioSource* s = Effect.get()) s->unPause();
    for (const auto& [layer, set] : subSounds.entries)
        if (engine::AudioSource* s = set.source.get()) s->unPause();
}

void SoundManagerDummy::describe(engine::Describer<SoundManagerDummy>& d) {
    d.base<GameObjectParent>();
    d.field("isMute", &SoundManagerDummy::isMute);
    d.field("clipBGM", &SoundManagerDummy::clipBGM);
    d.field("changeBGM_UP", &SoundManagerDummy::changeBGM_UP);
    d.field("BGM", &SoundManagerDummy::BGM);
    d.field("Effect", &SoundManagerDummy::Effect);
    // The ramp marks and the layers arise while the game runs, so they are described as state,
    // apart from the fields above.
    d.state("isChange", &SoundManagerDummy::isChange);
    d.state("subSounds", &SoundManagerDummy::subSounds);
    d.method("playBGM", &SoundManagerDummy::playBGM);
    d.method("soundAllClear", &SoundManagerDummy::soundAllClear);
}
QMR_REGISTER(SoundManagerDummy);

} // namespace qmr
