#pragma once
// NavMeshSource: a box of walkable floor (or an obstacle) for the navigation mesh, placed by its
// object's transform. The mesh is made from every active, enabled source; switching one on or off
// (the component or its object) has the mesh rebuilt before agents next move or ask for a path.
#include "core/Component.h"
#include "nav/NavMesh.h"
#include "reflect/Describer.h"

namespace engine {

class NavMeshSource : public Behaviour {
public:
    /// Box size and centre in the object's local space (the transform's rotation and scale apply).
    Vector3 size = Vector3::one();
    Vector3 center = Vector3::zero();
    /// Floor wherever its faces are flat enough; false makes the box an obstacle that never gives floor.
    bool walkable = true;
    /// The agent the mesh is built for. The first walkable source (in the order sources came on)
    /// sets them for the whole mesh; give every source the same values.
    NavSettings settings;

    NavBox box() const;

    void onEnable() override;
    void onDisable() override;
    static void describe(Describer<NavMeshSource>& d);
};

} // namespace engine
