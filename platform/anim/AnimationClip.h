#pragma once
// AnimationClip: one animation as the animator plays it (content/assets/<path>.json). No poses are
// stored; a clip carries what the frame needs of it: how long one pass lasts, whether it loops, and
// the body's root motion while it plays, as a constant velocity and turn.
//
//   { "type": "AnimationClip", "fields": { "length": 1.0, "isLooping": true,
//     "rootVelocity": [0, 0, 1.6], "rootTurnSpeed": 0 } }
#include "core/Asset.h"
#include "math/Vector.h"
#include "reflect/Describer.h"

namespace engine {

class AnimationClip : public Asset {
public:
    /// Seconds of one pass at speed 1; above 0 (a file with 0 or less is refused).
    float length = 1;
    /// A looping clip plays on for ever; one that does not loop moves the body only during its
    /// first pass (its normalised time still counts on past 1).
    bool isLooping = true;
    /// Root motion: velocity in the body's own space (metres per second, z forward).
    Vector3 rootVelocity = Vector3::zero();
    /// Root motion: turn about the vertical (degrees per second, positive turns right).
    float rootTurnSpeed = 0;

    ~AnimationClip() override;
    void checkLoaded(ReadContext& ctx) override;
    static void describe(Describer<AnimationClip>& d);
};

} // namespace engine
