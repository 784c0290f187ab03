#pragma once
// Event-based audio. Banks describe events; instances of an event start, stop (with a fade-out or
// at once) and carry parameters and a 3D position; listeners say where the ears are. Nothing is
// mixed or heard: the system keeps the state game code asks about, and a record of the last
// historyLength starts that tests read.
//
// Clocks. A one-shot plays for its length in scaled seconds, so it holds while the time scale is 0.
// A looping event plays until stopped. A stop with fade-out takes fadeOutTime (0.2 s) of unscaled
// time, so a stop asked while the game is paused still ends. Sample data asked for finishes loading
// (or fails) at the next end of frame.
//
// Each frame, in the end-of-frame phase (after late update, so positions are where objects ended
// the frame), the system advances: attached instances and listeners take their transform's pose,
// one-shots that have played their length stop, fades that are done stop, and released instances
// that have stopped are freed.
//
// Handles: an AudioInstanceId is a slot index plus a generation; once its instance is freed the
// handle is no longer valid. Calls that change an instance log an error and return false for an
// invalid handle; queries answer quietly (stopped, nothing).
//
// Each engine has one, made on first use and added to the frame: AudioSystem::current() (or
// engine.service<AudioSystem>()).
//
// Index
//   banks and events ...... loadBank, findEvent
//   sample data ........... loadSampleData, unloadSampleData, sampleLoadingState
//   instances ............. createInstance, isValid, start, stop, release, playbackState
//   parameters ............ setParameter, parameter
//   3D .................... set3DPosition, position, velocity, attach, detach, setMinMaxDistance, distances
//   listeners ............. setListenerCount, setListener, listener, attachListener, detachListener
//   record ................ history, clipHistory (what engine audio sources played)
#include "audio/AudioBank.h"
#include "core/Engine.h"
#include "core/HandleTable.h"
#include "core/Ref.h"
#include "core/Transform.h"
#include "math/Vector.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Rigidbody;
template <class T> class Describer;

/// Where an instance is in its play: sounding, fading out after a stop, or silent (made and not
/// started, played out, or stopped).
enum class AudioPlaybackState { playing, stopping, stopped };
/// How stop() ends an instance: over fadeOutTime, or at once.
enum class AudioStopMode { allowFadeOut, immediate };
/// Sample data of one event.
enum class AudioSampleState { unloaded, loading, loaded, failed };

/// Handle of one instance: slot index (1 up) plus generation. The default handle is never valid.
struct AudioInstanceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const AudioInstanceId&) const = default;
};

/// Where and how one listener hears. Metres; forward and up are unit vectors.
struct AudioListener {
    Vector3 position;
    Vector3 forward = Vector3::forward();
    Vector3 up = Vector3::up();
};

/// Minimum and maximum distance of an instance's attenuation, metres.
struct AudioDistances {
    float min = 1;
    float max = 20;
};

/// How a play ended, or is ending: a fade in progress reads fadeOut with no endTime yet.
enum class AudioEnd {
    none,       // sounding, no stop asked
    playedOut,  // a one-shot reached its length
    fadeOut,    // stopped with fade-out
    immediate,  // stopped at once
    restarted,  // started again while sounding; the next record carries on
};

/// One play of a clip by an engine audio source (AudioSource.h).
struct AudioClipPlay {
    std::string clip;    // the clip's name
    std::string object;  // the name of the source's object
    int64_t frame = 0;   // frame count at the play
    bool oneShot = false;
    float volume = 0;    // the source's volume times the one-shot's scale

    static void describe(Describer<AudioClipPlay>& d);
};

struct AudioParameterChange {
    std::string name;
    float value = 0;
    double time = 0;  // scaled seconds
};

/// One start of an instance, from the start until it went silent.
struct AudioPlayRecord {
    std::string path;
    /// Which instance: 1 for the first instance made, counting up; a restart keeps the number.
    uint32_t instance = 0;
    /// Scaled seconds at the start.
    double startTime = 0;
    /// Every parameter's value at the start.
    std::map<std::string, float, std::less<>> startParameters;
    /// Parameter sets after the start, while it sounded, in order.
    std::vector<AudioParameterChange> changes;
    AudioEnd end = AudioEnd::none;
    /// Scaled seconds when the stop was asked (or the one-shot reached its length); none before.
    std::optional<double> stopTime;
    /// Scaled seconds when it went silent (the fade-out done); none while it sounds.
    std::optional<double> endTime;
};

class AudioSystem final : public EngineModule, public EngineService {
public:
    /// Unscaled seconds a stop with fade-out takes.
    static constexpr float fadeOutTime = 0.2f;
    /// Most listeners at once.
    static constexpr int maxListeners = 8;
    /// Arrays and objects nested deeper than this make a bank file unreadable; a real one has 4 levels.
    static constexpr size_t maxBankDepth = 256;
    /// Starts the history keeps; older ones are dropped, so a long run does not grow it for ever.
    static constexpr size_t historyLength = 1024;

    /// One listener at the origin.
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The system of the engine alive now (made on first use); tryCurrent is null without an engine.
    static AudioSystem& current();
    static AudioSystem* tryCurrent();

    // ---- banks and events ----
    /// Loads the bank file at `file` (see AudioBank.h). False when it cannot be read (missing, not
    /// a regular file, larger than maxFileBytes), is not JSON (a number too large for a double and
    /// nesting deeper than maxBankDepth included), or has any broken event; each problem is logged naming the file and the event, and then no
    /// event of the bank is loaded. An event path already loaded from another bank is an error too.
    bool loadBank(const std::filesystem::path& file);
    /// The same for a bank held in memory; `name` stands for the file in the messages.
    bool loadBank(const nlohmann::json& bank, std::string_view name);
    /// The loaded event at `path`, or null with an error logged. The description stays valid as
    /// long as the system lives.
    const AudioEventDescription* findEvent(std::string_view path);

    // ---- sample data ----
    /// Starts loading the event's sample data; it is loaded (or failed) at the next end of frame.
    /// Asking again while loading or loaded changes nothing; a failed load is tried again.
    void loadSampleData(const AudioEventDescription& event);
    /// Drops the sample data; the state returns to unloaded.
    void unloadSampleData(const AudioEventDescription& event);
    /// Unloaded until asked for.
    AudioSampleState sampleLoadingState(const AudioEventDescription& event) const;

    // ---- instances ----
    /// A new stopped instance of `event` with its default parameters. An invalid handle when
    /// `event` is not one this system loaded (a programming error).
    AudioInstanceId createInstance(const AudioEventDescription& event);
    /// True until the instance is freed (released and stopped).
    bool isValid(AudioInstanceId id) const;
    /// The event the instance plays; null for an invalid handle.
    const AudioEventDescription* description(AudioInstanceId id) const;
    /// Plays from the beginning; a sounding instance restarts (its record ends as restarted).
    bool start(AudioInstanceId id);
    /// Stops: at once, or over fadeOutTime with allowFadeOut (state stopping until then). Nothing
    /// for a stopped instance; an immediate stop ends a fade at once.
    bool stop(AudioInstanceId id, AudioStopMode mode);
    /// Frees the instance once it has stopped (at once when it is stopped now). A playing
    /// one-shot plays to its end first; a looping instance plays on until it is stopped, so stop
    /// it before releasing its handle.
    bool release(AudioInstanceId id);
    /// Stopped for an invalid handle.
    AudioPlaybackState playbackState(AudioInstanceId id) const;

    // ---- parameters ----
    /// Sets a parameter the event declares. False, logged, for a name the event does not have, a
    /// value that is not finite, or an invalid handle; the instance is unchanged then.
    bool setParameter(AudioInstanceId id, std::string_view name, float value);
    /// The parameter's current value; nothing for an undeclared name or an invalid handle.
    std::optional<float> parameter(AudioInstanceId id, std::string_view name) const;

    // ---- 3D ----
    /// Places the instance (metres, world space). Detaches it from a transform it followed.
    bool set3DPosition(AudioInstanceId id, Vector3 position);
    /// World position; nothing for an invalid handle.
    std::optional<Vector3> position(AudioInstanceId id) const;
    /// World velocity, metres per second (zero unless a followed body gave one); nothing for an
    /// invalid handle.
    std::optional<Vector3> velocity(AudioInstanceId id) const;
    /// Makes the instance follow `target` (at once and at every end of frame) until detached,
    /// stopped by a new position, or the transform is destroyed (it then keeps its last position).
    /// With `body`, the instance takes the body's velocity the same way (zero without one, and it
    /// keeps the last one when the body is destroyed).
    bool attach(AudioInstanceId id, Transform& target, const Rigidbody* body = nullptr);
    /// Stops following; the instance keeps the position and velocity it has.
    bool detach(AudioInstanceId id);
    /// The transform the instance follows; null when none (or destroyed).
    Transform* attachedTo(AudioInstanceId id) const;
    /// Overrides the attenuation distances, metres. A negative value puts that distance back to
    /// the default (1 m and 20 m). False, logged, for a value that is not finite, a minimum above
    /// the maximum, or an invalid handle.
    bool setMinMaxDistance(AudioInstanceId id, float minDistance, float maxDistance);
    /// The distances in use; nothing for an invalid handle.
    std::optional<AudioDistances> distances(AudioInstanceId id) const;

    // ---- listeners ----
    /// Listeners in use, 1 or more.
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    /// Between 1 and maxListeners; otherwise logged and unchanged. New listeners start at the origin.
    bool setListenerCount(int count);
    /// Places listener `index`, detaching it from a transform. False, logged, for a bad index.
    bool setListener(int index, const AudioListener& listener);
    /// Nothing for a bad index.
    std::optional<AudioListener> listener(int index) const;
    /// Makes listener `index` take `target`'s position, forward and up (at once and at every end
    /// of frame) until detached or the transform is destroyed.
    bool attachListener(int index, Transform& target);
    /// Stops following; the listener keeps the pose it has.
    bool detachListener(int index);

    // ---- record ----
    /// The last historyLength starts, in the order of the starts. The view is valid until the next start.
    const std::deque<AudioPlayRecord>& history() const { return history_; }
    /// The last historyLength clip plays of engine audio sources, oldest first.
    const std::deque<AudioClipPlay>& clipHistory() const { return clipHistory_; }
    /// Notes a clip play; sources call it.
    void recordClip(AudioClipPlay play);

    /// Frame phase 6: advances every instance, listener and sample load (see the top of the file).
    void endOfFrame() override;

private:
    struct Event {
        AudioEventDescription description;
        AudioSampleState samples = AudioSampleState::unloaded;
    };
    struct Instance {
        const Event* event = nullptr;
        uint32_t serial = 0;
        AudioPlaybackState state = AudioPlaybackState::stopped;
        bool released = false;
        std::map<std::string, float, std::less<>> parameters;
        double startTime = 0;          // scaled
        double fadeStartUnscaled = 0;  // unscaled
        Vector3 position;
        Vector3 velocity;
        Ref<Transform> attached;
        Ref<const Rigidbody> body;  // velocity source while attached
        AudioDistances distances;
        int64_t record = -1;  // number of its start (0 up) while sounding
    };
    struct ListenerSlot {
        AudioListener pose;
        Ref<Transform> attached;
    };

    Instance* live(AudioInstanceId id);
    const Instance* live(AudioInstanceId id) const;
    /// live(id), or null with an error naming `doing`.
    Instance* checked(AudioInstanceId id, std::string_view doing);
    Event* eventOf(const AudioEventDescription& description);
    const Event* eventOf(const AudioEventDescription& description) const;
    bool listenerIndexOk(int index, std::string_view doing) const;
    /// Silences the instance now and closes its record.
    void finish(Instance& instance, AudioEnd how, double now);
    /// Frees `id`'s instance when it is released and has stopped.
    void freeIfDone(AudioInstanceId id, const Instance& instance);
    /// The record of the instance's start; null when it is not sounding or the record was dropped.
    AudioPlayRecord* recordOf(const Instance& instance);

    std::map<std::string, Event, std::less<>> events_;
    HandleTable<Instance, AudioInstanceId> instances_;
    uint32_t nextSerial_ = 1;
    std::vector<ListenerSlot> listeners_;
    std::deque<AudioPlayRecord> history_;
    int64_t historyDropped_ = 0;  // starts dropped from the front of history_
    std::deque<AudioClipPlay> clipHistory_;
};

} // namespace engine
