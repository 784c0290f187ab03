#pragma once
// Background layers that move against the camera rig's movement.
#include "math/Vector.h"

namespace qmr {

class BackGroundMoveInterface {
public:
    virtual ~BackGroundMoveInterface() = default;
    /// `moveRange`: the rig's previous position minus its current one.
    virtual void playerMoveCheck(engine::Vector3 moveRange) = 0;
};

} // namespace qmr
