#include "nav/NavMeshObstacle.h"

#include "reflect/Describer.h"

namespace engine {

void NavMeshObstacle::describe(Describer<NavMeshObstacle>& d) {
    // Size and centre only: an obstacle never gives floor, and the mesh settings come from the floor.
    d.field("size", &NavMeshObstacle::size);
    d.field("center", &NavMeshObstacle::center);
}
QMR_REGISTER(NavMeshObstacle);

} // namespace engine
