#pragma once
// A retired particle controller that older scenes still carry. It takes part in stopping time and
// does nothing else.
#include "core/Ref.h"
#include "frame/GameObjectParent.h"

namespace engine {
class ParticleSystem;
}

namespace qmr {

struct DoTweenSet;

class ParticleManager : public GameObjectParent {
public:
    engine::Ref<engine::ParticleSystem> particle;  // kept for older scenes; nothing reads it

    /// First frame: says it is unused, then registers for stopping time.
    void start() override;
    /// Stopping and starting time leave it as it is.
    void timeStop() override;
    void timeStart() override;

    void changeRateOverTime(DoTweenSet& set);

    static void describe(engine::Describer<ParticleManager>& d);
};

} // namespace qmr
