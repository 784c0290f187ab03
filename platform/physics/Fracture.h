#pragma once
// A stand-in for pre-broken meshes: a FracturedObject holds its pieces as children marked with
// FractureChunk. Until it explodes the pieces ride along as parts of the whole; an explosion frees
// every piece as its own dynamic body and pushes it away from the blast point.
#include "core/GameObject.h"
#include "core/Ref.h"
#include "math/Math.h"

#include <vector>

namespace engine {

class Rigidbody;

/// Marks a child of a FracturedObject as one of its pieces.
class FractureChunk final : public Component {
public:
    static void describe(Describer<FractureChunk>& d);
};

/// One explosion as it was asked for, kept for inspection.
struct FractureExplosion {
    Vector3 point;
    float force = 0;
    static void describe(Describer<FractureExplosion>& d);
};

class FracturedObject final : public Behaviour {
public:
    /// Every explosion so far, oldest first.
    std::vector<FractureExplosion> explosions;
    /// The pieces, taken from the active children on the first explosion and kept after they are
    /// detached, so later blasts push the same pieces again.
    std::vector<Ref<Transform>> chunks;

    /// Frees each piece to the world root as a dynamic body (one is added where it has none) and
    /// gives it an impulse of `force / (1 + distance)` newton seconds away from `point`; a piece
    /// at the point itself is pushed straight up.
    void explode(Vector3 point, float force);

    static void describe(Describer<FracturedObject>& d);
};

} // namespace engine
