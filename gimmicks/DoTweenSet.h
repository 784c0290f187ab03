#pragma once
// The tween settings designers embed in cameras, transform actions, look-ats and boxes: the timing
// and ease of one tween, and the running tween itself so that it can be stopped or ended later.
#include "math/Vector.h"
#include "reflect/Describer.h"
#include "time/Routine.h"
#include "tween/Ease.h"
#include "tween/Tween.h"

#include <memory>

namespace engine {
class Transform;
}

namespace qmr {

struct DoTweenSet {
    engine::Tween tweener;   // the running tween, or none
    float startValue = -1;   // owners may read these as the start and end of a change
    float endValue = -1;
    float delayTime = -1;    // seconds: owners use it as the tween's duration; tweenerEnd waits this long
    engine::Ease ease = engine::Ease::Unset;
    bool isUse = false;      // the owner uses the tween at all
    bool isInUse = false;    // a tween this set started or ended is running

    DoTweenSet() = default;
    /// Copies the settings; the running tween stays with the set that started it.
    DoTweenSet(const DoTweenSet& other);
    DoTweenSet& operator=(const DoTweenSet& other);
    DoTweenSet(DoTweenSet&& other) noexcept;
    DoTweenSet& operator=(DoTweenSet&& other) noexcept;
    /// A running tween plays on; its end no longer reaches this set.
    ~DoTweenSet();

    /// Moves `target` to `goal` (world, metres) over `time` scaled seconds; a tween this set holds
    /// is stopped first. Keeps the new tween in tweener and returns it.
    engine::Tween DOMove(engine::Transform& target, engine::Vector3 goal, float time, engine::Ease moveEase);
    /// Holds `started` in tweener; a tween held before runs on, no longer held. isInUse clears
    /// when the held tween completes. Returns `started`.
    engine::Tween hold(engine::Tween started);
    /// Stops the held tween where it is and forgets it.
    void tweenStop();
    /// Routine for the owner to start after it placed a tween in tweener: waits delayTime scaled
    /// seconds, then stops that tween where it is, or at its goal when it was no longer than the
    /// wait. The set must stay where it is while this runs.
    engine::Routine tweenerEnd();

    static void describe(engine::Describer<DoTweenSet>& d);

private:
    void copySettings(const DoTweenSet& other);
    /// Points at this set for as long as it lives; the held tween's completion reads it.
    std::shared_ptr<DoTweenSet*> self;
};

} // namespace qmr
