/*
 * Runs one timed sequence per scene: wait, start the clip, wait for its length and a closing
 * delay, then run the end action. A missing player or clip shortens the sequence but does not stop
 * it, so the scene is not left stuck.
 */
#include "frame/VideoManager.h"

#include "actions/ActionEvent.h"
#include "log/Log.h"
#include "reflect/Describer.h"

namespace qmr {

void VideoManager::start() { startRoutine(playThenMoveOn()); }

engine::Routine VideoManager::playThenMoveOn() {
    co_await engine::seconds(startDelayTime);
    // The length is 0 when nothing could play, which leaves only endDelayTime to wait. With a
    // start delay of 1, a clip of 10 and an end delay of 2, actionEnd runs after 13 scaled
    // seconds.
    const float length = startClip();
    // Scaled, like the start delay: a pause holds the hand-over back while the clip runs on.
    co_await engine::seconds(length + endDelayTime);
    if (ActionEvent* end = actionEnd.get()) end->action();
}

float VideoManager::startClip() {
    engine::VideoPlayer* player = video.get();
    if (!player) {
        engine::log::error("{}: VideoManager.video is not set; no clip plays and the scene moves on after endDelayTime",
                           name());
        return 0;
    }
    const engine::VideoClip* clip = player->clip.get();
    if (!clip) {
        engine::log::error("{}: VideoManager.video ({}) has no clip; nothing plays and the scene moves on after "
                           "endDelayTime",
                           name(), player->name());
        return 0;
    }
    player->play();
    return clip->length;
}

void VideoManager::describe(engine::Describer<VideoManager>& d) {
    d.field("video", &VideoManager::video);
    d.field("startDelayTime", &VideoManager::startDelayTime);
    d.field("endDelayTime", &VideoManager::endDelayTime);
    d.field("actionEnd", &VideoManager::actionEnd);
}
QMR_REGISTER(VideoManager);

} // namespace qmr
