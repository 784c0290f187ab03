#pragma once
// Video: clips, the player component that shows one, and the platform's video output.
//
//   VideoClip ..... a clip asset: its name and length (content/assets/<path>.json)
//   VideoPlayer ... component: play, stop, is-playing and time of its clip, on the real clock
//   Video ......... the platform output a player hands its clip to; the desktop one records
//
// Nothing is decoded or drawn here. A player counts its clip's time on the real clock (which the
// time scale does not touch) and is done once the clip's length has passed; the output only
// hears that a clip started or stopped.
//
//   { "type": "VideoClip", "fields": { "name": "Opening", "length": 12.5 } }
#include "core/Asset.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "reflect/Describer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

/// One video clip. Owned by the installed content's asset store.
class VideoClip : public Asset {
public:
    /// The clip's name as the designers gave it; output records and log lines name it.
    std::string name;
    /// Seconds of one pass; 0 or more (a file with a negative or non-finite length is refused).
    float length = 0;

    ~VideoClip() override;
    void checkLoaded(ReadContext& ctx) override;
    static void describe(Describer<VideoClip>& d);
};

/// Shows `clip` once per play, on the real clock. Disabling the component or deactivating its
/// object stops it.
class VideoPlayer : public Behaviour {
public:
    /// The clip shown; may be empty (play then logs an error and shows nothing).
    Ref<VideoClip> clip;

    /// Starts the clip from its beginning. Without a clip: one error naming the object, nothing
    /// starts. While it is already playing nothing changes.
    void play();
    /// Stops and rewinds; nothing when it is not playing.
    void stop();
    /// True from play until the clip's length has passed on the real clock or stop is called.
    bool isPlaying() const;
    /// Real seconds into the clip, at most its length; 0 when it was never played or was stopped.
    double time() const;

    ~VideoPlayer() override;
    void onDisable() override;
    static void describe(Describer<VideoPlayer>& d);

private:
    bool playing = false;     // between play and stop (the clip may have run out since)
    double startedAt = 0;     // real clock at play, seconds
};

/// The platform's video output, reached through Video::current().
class Video {
public:
    virtual ~Video() = default;
    /// `player` starts showing `clip`.
    virtual void started(const VideoPlayer& player, const VideoClip& clip) = 0;
    /// `player` was stopped before `clip` ran out.
    virtual void stopped(const VideoPlayer& player, const VideoClip& clip) = 0;

    /// The output of the engine alive now (the desktop one unless another was installed).
    static Video& current();
    /// Replaces `engine`'s output; null puts the desktop one back.
    static void install(Engine& engine, std::unique_ptr<Video> video);
    /// The desktop implementation.
    static std::unique_ptr<Video> makeDefault();
};

/// Logs "Video: <clip> plays on <object>" (and "Video: <clip> stopped on <object>") at info level
/// and keeps every start, in order.
class DesktopVideo final : public Video {
public:
    struct Play {
        std::string clip;    // the clip's name
        std::string player;  // the player's object name
        float length = 0;    // the clip's length, seconds
        double at = 0;       // real clock at the start, seconds
    };

    void started(const VideoPlayer& player, const VideoClip& clip) override;
    void stopped(const VideoPlayer& player, const VideoClip& clip) override;
    const std::vector<Play>& played() const { return played_; }

private:
    std::vector<Play> played_;
};

} // namespace engine
