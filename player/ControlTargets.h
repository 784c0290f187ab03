#pragma once
// What the input hub calls on the things it hands control to: gimmicks, selectable objects, rotate
// boxes, rides, playable creatures and the mirror twin. The carried item and the mirror twin have
// no kind of their own yet, so only the operations the hub uses are declared here.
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

/// The mirror twin: reflects a tapped point into its half of the stage.
class MirrorAgent {
public:
    virtual ~MirrorAgent() = default;
    virtual engine::Vector3 SetDestinationMirror(engine::Vector3 point) = 0;
};

} // namespace qmr
