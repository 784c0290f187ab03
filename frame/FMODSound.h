#pragma once
// Small components over the sound emitters: a tag-keyed table of emitters that animation events
// play or adjust, a mute switch over the emitters under given roots, and the listener's placement.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Transform.h"
#include "frame/I_Init.h"
#include "frame/StudioEventEmitter.h"
#include "reflect/Codec.h"
#include "reflect/SerializedMap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmr {

class ActionEvent;
class ActionFMOD_PlayCall;

/// How a parameter change drives its emitter. The sound table acts on None only.
enum class FMODChangeType : int32_t { None = 0, Timer = 1, Range = 2, Rotate = 3, Power = 4, DelayTime = 5 };

constexpr auto enumEntries(FMODChangeType) {
    using C = FMODChangeType;
    return std::to_array<engine::EnumEntry<FMODChangeType>>({{C::None, "None"},
                                                             {C::Timer, "Timer"},
                                                             {C::Range, "Range"},
                                                             {C::Rotate, "Rotate"},
                                                             {C::Power, "Power"},
                                                             {C::DelayTime, "DelayTime"}});
}

/// One change of one emitter parameter (the sound table and ActionFMOD_ChangeValue use it).
struct FMODValueChangerSetting {
    engine::Ref<StudioEventEmitter> studio;
    engine::Ref<ActionFMOD_PlayCall> caller;  // takes this node's emitter
    bool isStudioCopy = false;                // the action's object gets its own copy
    std::string studioCONTENT;                // editor label
    bool isPlay = false;
    FMODChangeType changeType = FMODChangeType::None;
    std::string parameterName;
    float changeValue = 0;     // the start or set value
    float changeValueMax = 0;  // the end, or the wrap limit of Rotate
    float time = 0;            // seconds
    bool isRealTime = false;   // Timer counts unscaled time
    engine::Ref<engine::Transform> minTarget;  // not used
    engine::Ref<engine::Transform> maxTarget;  // not used
    float unit = 0;      // the step of Rotate
    float useValue = 0;  // Rotate's current value, Power's value
    engine::Ref<ActionEvent> action;  // not used

    static void describe(engine::Describer<FMODValueChangerSetting>& d);
};

/// An emitter the sound table plays under a tag.
struct FMODSoundCallSet {
    std::string tag;
    engine::Ref<StudioEventEmitter> studio;
    std::string studioCONTENT;  // editor label
    bool isEnable = true;
    bool isMany = false;      // stays usable after a use
    bool copyStudio = false;  // the table's object gets its own copy of the emitter
    bool playOne = false;     // plays with PlayOne

    static void describe(engine::Describer<FMODSoundCallSet>& d);
};

/// A parameter change the sound table makes under a tag.
struct FMODSoundChangerSet {
    std::string tag;
    FMODValueChangerSetting valueSet;
    bool isEnable = true;
    bool isMany = false;

    static void describe(engine::Describer<FMODSoundChangerSet>& d);
};

/// Sounds that animation events call by tag (soundCall, soundValue).
class FMODSoundManager : public engine::Behaviour {
public:
    std::vector<FMODSoundCallSet> callList;
    std::vector<FMODSoundChangerSet> changeList;
    /// Built at the first frame (a change whose caller is set takes the caller's emitter): tag
    /// to entry index in callList / changeList. A tag listed twice
    /// keeps its first entry (logged).
    engine::SerializedMap<std::string, int32_t> tagList;
    engine::SerializedMap<std::string, int32_t> changeTagLIst;

    void start() override;

    /// Plays the emitter of `tag` once the maps are built; a single-use entry disables itself.
    /// An unknown or used-up tag is ignored. The table's own enabled flag is not consulted.
    void soundCall(const std::string& tag);
    /// The same gate; a change of type None sets its parameter, other types do nothing.
    void soundValue(const std::string& tag);

    static void describe(engine::Describer<FMODSoundManager>& d);
};

/// Mutes and unmutes the emitters found under its roots at start-up (each collected once).
class FModSoundMute : public engine::Behaviour, public I_Init {
public:
    std::vector<engine::Ref<engine::Transform>> targetList;
    std::vector<engine::Ref<StudioEventEmitter>> fmodEmitterList;
    bool isFirstSetting = false;

    void init() override;
    /// Collects the emitters of every root's subtree, skipping ones already collected.
    void firstSetting();
    /// Effect emitters: muted and stopped.
    void EffectMuteOn();
    /// Effect emitters: mute from the effect switch, stopped (effects are not restarted).
    void EffectMuteOff();
    /// Music emitters: muted and stopped.
    void BGMMuteOn();
    /// Music emitters: mute from the music switch, then played (a muted one stays silent).
    void BGMMuteOff();

    static void describe(engine::Describer<FModSoundMute>& d);

private:
    template <class F> void forEach(FMODSoundType type, F&& f);
};

/// Keeps the listener at its parent's position, turned as the main camera, after every frame's
/// updates. The audio system's listener follows this object.
class FMODSoundListener : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> _transform;  // own transform
    engine::Ref<engine::Transform> posTran;     // the parent
    engine::Ref<engine::Transform> rotTran;     // the main camera (tag "MainCamera")

    void start() override;
    void lateUpdate() override;

    static void describe(engine::Describer<FMODSoundListener>& d);
};

} // namespace qmr
