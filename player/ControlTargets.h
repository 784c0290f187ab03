#pragma once
// What the input hub calls on the things it hands control to: gimmicks, selectable objects, rotate
// boxes, rides, playable creatures and the mirror twin. The carried item has no kind of its own
// yet, so only the operation the hub uses is declared here.
#include "creatures/CreatureInterfaces.h"
#include "creatures/RideParent.h"
#include "gimmicks/EventObject.h"
#include "gimmicks/EventObjectRotateBox.h"
#include "gimmicks/GimmickInterfaces.h"
#include "gimmicks/SEventObject.h"
#include "math/Vector.h"

namespace qmr {

class EventObjectItem {
public:
    virtual ~EventObjectItem() = default;
    /// Hands the carried item to `target`; none is allowed.
    virtual void itemAction(ThrowItem* target) = 0;
};

/// The mirror twin (player/Mirror.h): splits a tap between the two sides.
class MirrorAgent;

} // namespace qmr
