#pragma once
// Components that say which axes they work on (an input action's drag axes), read by the actions
// that set up a gimmick's close button arrows.
#include "actions/ActionRecords.h"

namespace qmr {

class xyzCheck {
public:
    virtual ~xyzCheck() = default;
    virtual XYZ getAngle() = 0;
};

} // namespace qmr
