#pragma once
// The child trigger of a gimmick: the spot where the player stands to use it. Trigger kinds
// answer closeTrigger; the base closes nothing.
#include "frame/GameObjectParent.h"

namespace qmr {

class EventTrigger : public GameObjectParent {
public:
    /// Called when focus leaves the gimmick.
    virtual void closeTrigger();

    static void describe(engine::Describer<EventTrigger>& d);
};

} // namespace qmr
