#pragma once
// Hides a set of objects while game time is stopped (time scale 0) and gives each its own active
// flag back when time runs again; for things that must not show during a pause, a menu or a
// camera turn. It reacts within a frame of the scale crossing 0, and not while its own object is
// inactive.
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Ref.h"

#include <vector>

namespace qmr {

class TimeStopEnable : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> enableTagetArr;  // the objects hidden while time is stopped
    std::vector<bool> checkEnableArr;  // run time: each object's own active flag, as last recorded
    bool isEnable = false;             // run time: the objects are in their shown state

    /// Records each object's active flag.
    void awake() override;
    void update() override;

    static void describe(engine::Describer<TimeStopEnable>& d);

private:
    void record();
    void restore();
};

} // namespace qmr
