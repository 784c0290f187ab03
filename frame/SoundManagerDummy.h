#pragma once
// The scene's manager of plain audio clips on engine audio sources: one looping music source, one
// effect channel and numbered effect layers. A layer is a source the manager adds to its own
// object (destroyed when the layer goes) or a source a caller owns (never destroyed here). Every
// start ramps the volume in; volumes can change later; one call fades everything out. The sound
// actions reach the manager through `instens`. Stopping game time pauses the effects, not the music.
#include "actions/ChangerFloat.h"
#include "audio/AudioSource.h"
#include "core/Ref.h"
#include "frame/GameObjectParent.h"
#include "reflect/Codec.h"
#include "reflect/SerializedMap.h"
#include "time/Routine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qmr {

/// Which channel a play or a volume change is for.
enum class SoundType : int32_t {
    BGM = 0,
    Effect = 1,
    SubEffect = 2,      // a layer on the manager's own source
    PrivateEffect = 3,  // a layer on a caller's source
};

constexpr auto enumEntries(SoundType) {
    using S = SoundType;
    return std::to_array<engine::EnumEntry<SoundType>>(
        {{S::BGM, "BGM"}, {S::Effect, "Effect"}, {S::SubEffect, "SubEffect"}, {S::PrivateEffect, "PrivateEffect"}});
}

/// How a multi-clip call picks its clips.
enum class multiClipType : int32_t {
    None = 0,          // the first clip
    All = 1,           // every clip at once, each on a layer of its own
    Rotate = 2,        // rotateCount plays in list order
    Random = 3,        // one random clip
    RandomRotate = 4,  // rotateCount random plays
};

constexpr auto enumEntries(multiClipType) {
    using M = multiClipType;
    return std::to_array<engine::EnumEntry<multiClipType>>({{M::None, "None"},
                                                            {M::All, "All"},
                                                            {M::Rotate, "Rotate"},
                                                            {M::Random, "Random"},
                                                            {M::RandomRotate, "RandomRotate"}});
}

/// One effect layer: its source.
struct SubEffectSet {
    engine::Ref<engine::AudioSource> source;

    static void describe(engine::Describer<SubEffectSet>& d);
};

/// One entry of a multi-clip call.
struct SubEffectMultiCallSet {
    int32_t layer = 0;
    multiClipType type = multiClipType::None;
    int32_t rotateCount = 0;  // plays of a rotation
    std::vector<engine::Ref<engine::AudioClip>> clips;
    ChangerFloat changer;
    bool loop = false;
    bool rePlay = false;
    bool remove = false;

    static void describe(engine::Describer<SubEffectMultiCallSet>& d);
};

class SoundManagerDummy : public GameObjectParent {
public:
    /// The last manager created; cleared when that one goes.
    static engine::Ref<SoundManagerDummy> instens;

    bool isMute = false;  // every operation does nothing and no source is made
    engine::Ref<engine::AudioClip> clipBGM;
    ChangerFloat changeBGM_UP;  // the music's ramp-in
    engine::Ref<engine::AudioSource> BGM;     // made on creation when not set
    engine::Ref<engine::AudioSource> Effect;  // made on creation when not set
    std::vector<SoundType> isChange;          // BGM and Effect while their ramp-in runs
    engine::SerializedMap<int32_t, SubEffectSet> subSounds;  // the layers by number

    /// Creation: becomes instens, then (unless muted) makes the missing music and effect sources.
    void awake() override;
    void onDestroy() override;

    /// Starts the music from its beginning with its ramp-in, unless that ramp-in runs.
    void playBGM();
    /// The single effect channel; refused while its ramp-in runs.
    void playEffect(engine::AudioClip* clip, ChangerFloat changer, bool loop, bool rePlay);
    /// One clip on a layer of the manager's own; a registered layer is busy unless rePlay. With
    /// remove the layer goes the clip's length plus 0.3 s (scaled) later.
    void playEffect(int layer, engine::AudioClip* clip, ChangerFloat changer, bool loop, bool rePlay, bool remove);
    /// A multi-clip call on layers of the manager's own.
    void playEffect(int layer, const SubEffectMultiCallSet& multiSet, ChangerFloat changer, bool loop, bool rePlay,
                    bool remove);
    /// One clip on a caller's source, registered as the layer. With isStop the source stops the
    /// clip's length plus 0.3 s (scaled) later; the layer stays.
    void playEffect(int layer, engine::AudioClip* clip, ChangerFloat changer, bool loop, bool rePlay, bool isStop,
                    engine::AudioSource* audioSource);
    /// A multi-clip call on a caller's source (All is refused).
    void playEffect(int layer, const SubEffectMultiCallSet& multiSet, ChangerFloat changer, bool loop, bool rePlay,
                    bool isStop, engine::AudioSource* audioSource);
    /// Changes the volume of the music, the effect channel or a registered layer of the
    /// manager's own; with remove a layer goes once the change ends.
    void soundSizeChanger(ChangerFloat changer, SoundType type, bool remove, int layer);
    /// Fades everything out in 3 s; the layers go afterwards.
    void soundAllClear();
    /// Pauses the effect channel and every layer; the music goes on.
    void timeStop() override;
    /// Resumes what timeStop paused.
    void timeStart() override;

    static void describe(engine::Describer<SoundManagerDummy>& d);

private:
    engine::Routine soundUP(engine::Ref<engine::AudioSource> source, ChangerFloat changer, SoundType type);
    engine::Routine soundChange(engine::Ref<engine::AudioSource> source, ChangerFloat changer, bool remove, int layer);
    engine::Routine multiSetRotate(int layer, SubEffectMultiCallSet multiSet, ChangerFloat changer, bool loop,
                                   bool rePlay, bool remove, engine::Ref<engine::AudioSource> audioSource, bool random);
    engine::Routine removeAfter(int layer, engine::Ref<engine::AudioSource> source, float delay);
    engine::Routine stopAfter(engine::Ref<engine::AudioSource> source, float delay);

    /// Adds a prepared source to the manager's object.
    engine::AudioSource& addSource(bool loop);
    /// Unregisters the layer and destroys its source when it sits on the manager's object.
    void dropLayer(int layer);
    bool ownsSource(const engine::AudioSource* source) const;
    /// The clip a multi-clip call plays at its `index`th pick; null (logged) for an empty list.
    engine::AudioClip* pick(const SubEffectMultiCallSet& multiSet, int index, bool random);
    void changeType(SoundType type, bool running);
    bool changing(SoundType type) const;
};

} // namespace qmr
