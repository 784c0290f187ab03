#pragma once
// Sound and vibration nodes.
//
// Index
//   ActionSound ................. one clip on the sound manager's effect channel
//   ActionSoundChanger .......... volume changes of the manager's channels and layers
//   ActionSoundSubEffect ........ one clip per entry on the manager's layers
//   ActionSoundSubEffectMulti ... multi-clip calls on the manager's layers
//   ActionFMOD_PlayCall ......... a toggle that plays and stops one emitter
//   ActionFMOD_ChangeValue ...... sets, ramps, steps or delays emitter parameters
//   ActionCallViblation ......... one haptic pulse, or one every frame for a time
//
// The engine-audio kinds reach the scene's SoundManagerDummy through its instens; without one
// they play nothing and chain as usual.
#include "actions/ActionEvent.h"
#include "actions/ChangerFloat.h"
#include "frame/FMODSound.h"
#include "frame/SoundManagerDummy.h"
#include "services/Haptics.h"

#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}

namespace qmr {

class StudioEventEmitter;

/// Plays `clip` on the effect channel; with waitAciton it chains after the clip's length.
class ActionSound : public ActionEvent {
public:
    engine::Ref<engine::AudioClip> clip;
    ChangerFloat changer;
    bool loop = false;
    bool rePlay = false;
    bool waitAciton = false;  // chain after the clip's length instead of at once

    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return !waitAciton; }

    static void describe(engine::Describer<ActionSound>& d);
};

/// Runs the manager's volume change for each entry, then chains after waitAciton seconds.
class ActionSoundChanger : public ActionEvent {
public:
    struct SubSoundChangerSet {
        int32_t layer = 0;
        ChangerFloat changer;
        SoundType type = SoundType::BGM;
        bool remove = false;

        static void describe(engine::Describer<SubSoundChangerSet>& d);
    };

    std::vector<SubSoundChangerSet> list;
    float waitAciton = 0;  // scaled seconds before the chain

    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionSoundChanger>& d);
};

/// Plays one clip per entry on the manager's layers (on `source` when it is set), then chains
/// after waitAciton seconds. While effects are muted it plays nothing and chains at once.
class ActionSoundSubEffect : public ActionEvent {
public:
    struct SubEffectCallSet {
        int32_t layer = 0;
        engine::Ref<engine::AudioClip> clip;
        ChangerFloat changer;
        bool loop = false;
        bool rePlay = false;
        bool remove = false;  // with a source: the stop after the clip

        static void describe(engine::Describer<SubEffectCallSet>& d);
    };

    /// Effects are muted: the saved setting, read again at every run.
    static bool isEffectMute;
    /// The setting was read once at a creation.
    static bool isFirstSetting;

    engine::Ref<engine::AudioSource> source;  // optional: the caller's own source
    std::vector<SubEffectCallSet> list;
    float waitAciton = 0;

    /// Creation (replaces the node's own creation step): the first one reads the setting.
    void awake() override;
    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionSoundSubEffect>& d);

private:
    /// The effect-mute setting as saved now.
    static bool savedEffectMute();
};

/// Runs the manager's multi-clip call for each entry (on `source` when it is set), then chains
/// after waitAciton seconds.
class ActionSoundSubEffectMulti : public ActionEvent {
public:
    engine::Ref<engine::AudioSource> source;  // optional
    std::vector<SubEffectMultiCallSet> list;
    float waitAciton = 0;

    using ActionEvent::action;
    void action() override;
    bool chainsAtOnce() const override { return false; }

    static void describe(engine::Describer<ActionSoundSubEffectMulti>& d);
};

/// Plays and stops one emitter, in turn; other components reach the emitter through it as their
/// own sound.
class ActionFMOD_PlayCall : public ActionEvent {
public:
    engine::Ref<ActionFMOD_PlayCall> reciveStudio;  // shares that node's emitter
    engine::Ref<engine::Transform> targetPos;
    engine::Ref<StudioEventEmitter> studio;
    std::string studioCONTENT;  // editor label
    bool copyStudio = false;    // plays its own copy of the emitter
    bool isPlayOne = false;     // plays with PlayOne
    float waitTime = 0;         // scaled seconds between the use and the play

    /// Creation: takes the shared emitter or makes the copy, then the node's own creation step.
    void awake() override;
    using ActionEvent::action;
    /// Plays (now or after waitTime) on a first use, stops on the next; a later stop does not
    /// cancel a pending play.
    void action() override;
    void playCall();
    void stopCall();

    static void describe(engine::Describer<ActionFMOD_PlayCall>& d);

private:
    engine::Routine playLater(float delay);
};

/// Drives one emitter parameter per entry by the entry's change type; chains at once while timed
/// changes run on.
class ActionFMOD_ChangeValue : public ActionEvent {
public:
    std::vector<FMODValueChangerSetting> changerList;
    bool isFirstSet = false;  // the emitters are resolved (done on the first run)

    using ActionEvent::action;
    void action() override;
    /// Takes the callers' emitters or makes the copies; Rotate entries start at changeValue.
    void firstSet();
    void changerCall();

    static void describe(engine::Describer<ActionFMOD_ChangeValue>& d);

private:
    engine::Routine timerChange(engine::Ref<StudioEventEmitter> studio, FMODValueChangerSetting set);
    engine::Routine delayChange(engine::Ref<StudioEventEmitter> studio, FMODValueChangerSetting set);
    engine::Routine playLater(engine::Ref<StudioEventEmitter> studio, float delay);
};

/// One pulse, or with useTime a pulse every frame until useTime scaled seconds have passed (none
/// in a frame whose scaled time step is 0); chains at once.
class ActionCallViblation : public ActionEvent {
public:
    engine::HapticType viblationType = engine::HapticType::Selection;
    float useTime = 0;

    using ActionEvent::action;
    void action() override;

    static void describe(engine::Describer<ActionCallViblation>& d);

private:
    engine::Routine pulses();
};

} // namespace qmr
