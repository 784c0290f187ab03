#include "actions/ActionGameFlow.h"

namespace qmr {

Multicast<> ActionChangeTimeScale::GameOverCheck;

} // namespace qmr
