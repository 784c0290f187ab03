#pragma once
// NavMeshObstacle: a box that blocks the navigation mesh under it while it is on, so agents path
// around it; switched off (the component or its object), the floor there is free again.
//
// It is an unwalkable source: switching it has the whole mesh rebuilt before agents next move or
// ask for a path, with the box where its transform stands at that moment. Moving an obstacle that
// is on does not move the hole; switch it off while it travels and on again where it stops.
#include "nav/NavMeshSource.h"

namespace engine {

class NavMeshObstacle final : public NavMeshSource {
public:
    NavMeshObstacle() { walkable = false; }

    static void describe(Describer<NavMeshObstacle>& d);
};

} // namespace engine
