/*
 * Plays clips by the clock alone: a player keeps a `playing` flag and the real time it started,
 * and works out its position from the two when asked. Nothing clears the flag when a clip runs
 * out, so isPlaying() also compares the elapsed time with the clip's length. Starts and early
 * stops are passed on to the current Video service.
 */
#include "services/Video.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "services/PlatformService.h"

#include <algorithm>

namespace engine {

namespace {

double realNow() { return Engine::current().time().realtimeSinceStartup(); }

} // namespace

// Out of line, so the class's type data lives in this file and a program that uses the class
// also links its registration.
VideoClip::~VideoClip() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoClip::checkLoaded(ReadContext& ctx) {
    // Zero passes; NaN fails this comparison and so is reported along with negative lengths.
    if (length >= 0) return;
    ctx.pushField("length");
    ctx.error("a clip lasts 0 seconds or more, got " + mathf::toString(length));
    ctx.popField();
}

void VideoPlayer::play() {
    const VideoClip* shown = clip.get();
    if (!shown) {
        log::error("{}: VideoPlayer.clip is not set; nothing plays", name());
        return;
    }
    // Playing again midway changes nothing, but a clip that has run out starts over, even though
    // `playing` is still true.
    if (isPlaying()) return;
    playing = true;
    startedAt = realNow();
    Video::current().started(*this, *shown);
}

void VideoPlayer::stop() {
    if (!playing) return;
    // Must be read before `playing` is cleared, or it would always be false and the service would
    // never hear of a stop. A clip that already ran out is not cut short.
    const bool cutShort = isPlaying();
    playing = false;
    startedAt = 0;
    if (const VideoClip* shown = clip.get(); shown && cutShort) Video::current().stopped(*this, *shown);
}

bool VideoPlayer::isPlaying() const {
    const VideoClip* shown = clip.get();
    return playing && shown && !reached(realNow() - startedAt, shown->length);
}

double VideoPlayer::time() const {
    const VideoClip* shown = clip.get();
    if (!playing || !shown) return 0;
    // Holds at the end of the clip: for 5 seconds started at 10, it gives 2 at 12 and 5 at 20,
    // until stop() makes it 0.
    return std::min(realNow() - startedAt, static_cast<double>(shown->length));
}

// Disabling ends playback for good; play() then starts from the beginning.
void VideoPlayer::onDisable() { stop(); }

Video& Video::current() { return Engine::current().service<PlatformService<Video>>().get(); }

void Video::install(Engine& engine, std::unique_ptr<Video> video) {
    engine.service<PlatformService<Video>>().install(std::move(video));
}

std::unique_ptr<Video> Video::makeDefault() { return std::make_unique<DesktopVideo>(); }

void DesktopVideo::started(const VideoPlayer& player, const VideoClip& clip) {
    log::info("Video: {} plays on {}", clip.name, player.name());
    played_.push_back({clip.name, player.name(), clip.length, realNow()});
}

void DesktopVideo::stopped(const VideoPlayer& player, const VideoClip& clip) {
    log::info("Video: {} stopped on {}", clip.name, player.name());
}

void VideoClip::describe(Describer<VideoClip>& d) {
    d.field("name", &VideoClip::name);
    d.field("length", &VideoClip::length);
}
QMR_REGISTER(VideoClip);

void VideoPlayer::describe(Describer<VideoPlayer>& d) {
    d.field("clip", &VideoPlayer::clip);
    d.state("playing", &VideoPlayer::playing);
    d.state("startedAt", &VideoPlayer::startedAt);
}
QMR_REGISTER(VideoPlayer);

} // namespace engine
