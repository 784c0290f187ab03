#pragma once
// Game-flow actions.
#include "actions/ActionEvent.h"
#include "frame/Multicast.h"

namespace qmr {

/// The slow-motion challenge. A running challenge lists its game-over handler in GameOverCheck,
/// which the player's game over calls.
class ActionChangeTimeScale : public ActionEvent {
public:
    /// Shared by every challenge of the scene; each adds and removes only its own handler.
    static Multicast<> GameOverCheck;
};

} // namespace qmr
