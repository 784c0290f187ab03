#pragma once
// A sound event emitter: plays one event of the audio system with its own parameter list, obeys
// a per-emitter mute and the class-wide music and effect switches, and plays or stops on its
// object's life events. RuntimeManager keeps the emitters that played and were not stopped, so a
// scene change can stop them all at once.
//
// Life events handled here: object start, enable, disable and destroy, and the contacts of the
// object's colliders (trigger enter and exit, collision enter and exit). A CollisionTag that is
// not empty lets only contacts with objects of that tag through.
#include "audio/AudioSystem.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"
#include "core/Transform.h"
#include "math/Color.h"
#include "reflect/Codec.h"
#include "time/Routine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Collider;
struct Collision;
}

namespace qmr {

/// Which switch mutes an emitter.
enum class FMODSoundType : int32_t { EFFECT = 0, BGM = 1 };

constexpr auto enumEntries(FMODSoundType) {
    return std::to_array<engine::EnumEntry<FMODSoundType>>({{FMODSoundType::EFFECT, "EFFECT"}, {FMODSoundType::BGM, "BGM"}});
}

/// The life event of its object on which an emitter plays or stops.
enum class EmitterTrigger : int32_t {
    None = 0,
    ObjectStart = 1,
    ObjectDestroy = 2,
    TriggerEnter = 3,
    TriggerExit = 4,
    CollisionEnter = 5,
    CollisionExit = 6,
    ObjectEnable = 7,
    ObjectDisable = 8,
};

constexpr auto enumEntries(EmitterTrigger) {
    using E = EmitterTrigger;
    return std::to_array<engine::EnumEntry<EmitterTrigger>>({{E::None, "None"},
                                                             {E::ObjectStart, "ObjectStart"},
                                                             {E::ObjectDestroy, "ObjectDestroy"},
                                                             {E::TriggerEnter, "TriggerEnter"},
                                                             {E::TriggerExit, "TriggerExit"},
                                                             {E::CollisionEnter, "CollisionEnter"},
                                                             {E::CollisionExit, "CollisionExit"},
                                                             {E::ObjectEnable, "ObjectEnable"},
                                                             {E::ObjectDisable, "ObjectDisable"}});
}

/// One named parameter of an emitter's event.
struct EmitterParameter {
    std::string Name;
    float Value = 0;

    static void describe(engine::Describer<EmitterParameter>& d);
};

class StudioEventEmitter : public engine::Behaviour {
public:
    /// Music is muted (true). Class-wide, for the whole run.
    static bool isMusic;
    /// Effects are muted (true). Class-wide, for the whole run.
    static bool isEffect;

    std::string CONTENT;  // designer's note
    FMODSoundType soundType = FMODSoundType::EFFECT;
    bool isMute = false;                     // refuses to play; set from its switch at the first frame
    engine::Ref<engine::Transform> targetPos;  // where a 3D event sounds; its own transform when empty
    bool gzimoOff = true;                      // editor display only
    engine::Color gzimoColor = engine::Color::white();

    std::string Event;  // event path; empty plays nothing
    EmitterTrigger PlayEvent = EmitterTrigger::None;
    EmitterTrigger StopEvent = EmitterTrigger::ObjectDestroy;
    std::string CollisionTag;   // contacts count only with objects of this tag; empty: any
    bool AllowFadeout = true;   // a stop fades out instead of cutting
    bool TriggerOnce = false;   // plays only the first time
    bool Preload = false;       // loads the event's samples before the first frame's play
    std::vector<EmitterParameter> Params;  // in order; a parameter must be listed to be set
    bool OverrideAttenuation = false;
    float OverrideMinDistance = -1;  // metres; -1 keeps the event's own
    float OverrideMaxDistance = -1;
    bool hasTriggered = false;  // played once (what TriggerOnce tests); a copy starts unplayed

    void start() override;
    void onEnable() override;
    void onDisable() override;
    /// Handles the destroy event, leaves the list and lets go of the instance: a looping one is
    /// stopped, a one-shot plays to its end.
    void onDestroy() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onCollisionEnter(engine::Collision& collision) override;
    void onCollisionExit(engine::Collision& collision) override;

    /// Starts the event unless muted; joins RuntimeManager.FSoundList (even when nothing starts).
    void Play();
    /// Unless muted: lets the running one-shot play out on its own and plays again.
    void PlayOne();
    /// Leaves the list; stops and frees the instance (with a fade-out when AllowFadeout).
    void Stop();
    /// Stores `value` in every Params entry named `name` and sends it to the instance; an
    /// unlisted name is logged and changes nothing.
    void SetParameter(const std::string& name, float value);
    /// The stored value of the first entry named `name`, 0 when there is none.
    float getParameter(const std::string& name);
    /// An instance exists and is not stopped.
    bool IsPlaying() const;
    /// Makes the instance (not started); a 3D one follows targetPos, with the velocity of the
    /// rigid body on the emitter's object when there is one. Nothing before the event was looked
    /// up (by a first Play or by Preload).
    void instanceCreate();

    /// The instance of the event; invalid when there is none.
    engine::AudioInstanceId instance() const { return instance_; }

    static void describe(engine::Describer<StudioEventEmitter>& d);

private:
    /// Looks the event up once; false (logged by the audio system) when it is not in a bank.
    bool lookUp(engine::AudioSystem& audio);
    bool isOneshot() const;
    void handleGameEvent(EmitterTrigger event);
    /// A trigger contact, when the other object passes the CollisionTag filter.
    void handleTriggerContact(EmitterTrigger event, const engine::GameObject& other);
    /// The first frame's work after any preload.
    void firstFrame();
    engine::Routine preloadThenStart();

    const engine::AudioEventDescription* eventDescription_ = nullptr;
    engine::AudioInstanceId instance_;
};

class RuntimeManager {
public:
    /// Emitters that played and were not stopped, in the order of their first play, each once.
    static std::vector<engine::Ref<StudioEventEmitter>> FSoundList;
    /// Stops every listed emitter, in list order, and empties the list.
    static void FSoundStop();
};

} // namespace qmr
