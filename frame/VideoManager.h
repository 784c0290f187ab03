#pragma once
// Plays the scene's one video clip, then runs actionEnd (usually a scene change). The waits are on
// scaled time and do not watch the player: a stopped time scale holds the hand-over back.
#include "core/Component.h"
#include "core/Ref.h"
#include "services/Video.h"

namespace qmr {

class ActionEvent;

class VideoManager : public engine::Behaviour {
public:
    engine::Ref<engine::VideoPlayer> video;  // the player holding the clip
    float startDelayTime = 0;                // scaled seconds before the clip starts
    float endDelayTime = 0;                  // scaled seconds after the clip's length
    engine::Ref<ActionEvent> actionEnd;      // may be empty: the clip plays and nothing follows

    void start() override;

    static void describe(engine::Describer<VideoManager>& d);

private:
    engine::Routine playThenMoveOn();
    /// Starts the clip; its length in seconds, 0 (logged) when there is no player or clip.
    float startClip();
};

} // namespace qmr
