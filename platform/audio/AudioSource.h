#pragma once
// Engine audio: clips and the source component that plays them, beside the event-based system.
//
//   AudioClip ..... a clip asset: its name and length (content/assets/Audio/<path>.json)
//   AudioSource ... component: plays its own clip (looping or not) and any number of one-shots
//
//   { "type": "AudioClip", "fields": { "name": "StepStone1", "length": 0.35 } }
//
// Nothing is mixed or heard. A source counts its sounds on the real clock (the time scale does not
// touch them): its own clip is done once the clip's length has passed, unless it loops, and each
// one-shot is done after its clip's length. Pausing holds every sound of the source where it is.
// Every play (own clip or one-shot) is noted in the source's record (its last recordLength plays,
// which the dump shows) and in AudioSystem::clipHistory for the whole engine. Volume changes made
// through setVolume are noted too (the last volumeRecordLength, with their frame), so a fade that
// moves the volume every frame can be read back.
//
// Sources may be added to objects at run time (GameObject::addComponent); a disabled source or one
// on an inactive object plays nothing, and disabling it stops it.
#include "audio/AudioSystem.h"
#include "core/Asset.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "reflect/Describer.h"

#include <string>
#include <vector>

namespace engine {

/// One audio clip. Owned by the installed content's asset store.
class AudioClip : public Asset {
public:
    /// The clip's name as the designers gave it; records name it.
    std::string name;
    /// Seconds of one pass; 0 or more (a file with a negative or non-finite length is refused).
    float length = 0;

    ~AudioClip() override;
    void checkLoaded(ReadContext& ctx) override;
    static void describe(Describer<AudioClip>& d);
};

class AudioSource : public Behaviour {
public:
    /// Plays a source keeps in its own record.
    static constexpr size_t recordLength = 16;
    /// Volume changes a source keeps in its own record.
    static constexpr size_t volumeRecordLength = 32;

    /// One volume change: the frame it came in and the new volume.
    struct VolumeChange {
        int64_t frame = 0;
        float volume = 0;
        static void describe(Describer<VolumeChange>& d);
    };

    Ref<AudioClip> clip;       // what play() plays
    bool loop = false;         // play() sounds until stopped
    float volume = 1;          // 0 to 1; other values are clamped when a play is noted
    bool playOnAwake = false;  // plays clip on creation (when it has one)

    /// Creation: plays clip when playOnAwake is set and there is a clip.
    void awake() override;
    /// Stops every sound.
    void onDisable() override;

    /// Plays clip from its beginning (a sounding clip restarts) and lifts a pause. Without a clip,
    /// or on a disabled source, one message and nothing plays.
    void play();
    /// Plays `shot` once beside whatever sounds, at volume * `volumeScale`; lifts a pause. A
    /// missing clip, or a disabled source, gets one message and nothing plays.
    void playOneShot(AudioClip* shot, float volumeScale = 1);
    /// Silences the clip and every one-shot; a pause is lifted.
    void stop();
    /// Holds every sound where it is; nothing when already paused.
    void pause();
    /// Goes on from where pause() held; nothing when not paused.
    void unPause();
    /// Some sound of the source is playing: its clip (not yet played out, or looping) or a
    /// one-shot. False while paused.
    bool isPlaying() const;
    bool isPaused() const { return paused; }
    /// Real seconds into clip's current pass (a looping clip counts from its latest pass); 0 when
    /// it is not playing or paused at the start.
    double time() const;
    /// The source's last recordLength plays, oldest first.
    const std::vector<AudioClipPlay>& played() const { return plays; }
    /// Sets the volume and notes the change when the value differs from the one it had.
    void setVolume(float value);
    /// The last volumeRecordLength changes made through setVolume, oldest first.
    const std::vector<VolumeChange>& volumeChanges() const { return volumes; }

    ~AudioSource() override;
    static void describe(Describer<AudioSource>& d);

private:
    struct Shot {
        Ref<AudioClip> clip;
        double startedAt = 0;  // real clock
        static void describe(Describer<Shot>& d);
    };

    /// Real seconds of sounding: now, or the moment of the pause.
    double now() const;
    bool sounding(const AudioClip* c, double startedAt, bool loops) const;
    /// Lifts a pause, moving every start on by the time it held.
    void resume();
    void note(const AudioClip& played, bool oneShot, float scale);
    bool canPlay(const char* doing) const;

    bool playing = false;  // between play() and stop() (the clip may have played out since)
    bool paused = false;
    double startedAt = 0;  // real clock at play()
    double pausedAt = 0;   // real clock at pause()
    std::vector<Shot> shots;  // one-shots started and not yet known to be done
    std::vector<AudioClipPlay> plays;
    std::vector<VolumeChange> volumes;
};

} // namespace engine
