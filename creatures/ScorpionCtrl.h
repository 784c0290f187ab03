#pragma once
// The scorpion the player rides. For now it carries only its hidden flag, which the hide action
// sets and the hunting eagle reads.
#include "frame/GameObjectParent.h"

namespace qmr {

class ScorpionCtrl : public GameObjectParent {
public:
    bool isHide = false;  // while set the hunting eagle does not catch the scorpion

    static void describe(engine::Describer<ScorpionCtrl>& d);
};

} // namespace qmr
