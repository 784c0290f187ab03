#pragma once
// A retired particle controller that older scenes still carry. It takes part in stopping time and
// does nothing else.
#include "frame/GameObjectParent.h"

namespace qmr {

struct DoTweenSet;

class ParticleManager : public GameObjectParent {
public:
    /// First frame: says it is unused, then registers for stopping time.
    void start() override;
    /// Stopping and starting time leave it as it is.
    void timeStop() override;
    void timeStart() override;

    void changeRateOverTime(DoTweenSet& set);

    static void describe(engine::Describer<ParticleManager>& d);
};

} // namespace qmr
