#pragma once
// The walkable surface as a Detour navigation mesh, built by Recast from boxes in world space.
// One tile covers the bounds of every box. Walkable boxes give floor wherever a face is flat enough
// and clear of the agent's height; obstacle boxes take room but never give floor. The walkable
// area keeps the agent radius away from every edge and obstacle.
#include "math/Math.h"
#include "reflect/Describer.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

/// The agent the mesh is built for: the walkable area keeps `agentRadius` from walls, needs
/// `agentHeight` of head room, climbs ledges up to `stepHeight` and slopes up to `maxSlope` degrees.
struct NavSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float stepHeight = 0.4f;
    float maxSlope = 45.0f;
    static void describe(Describer<NavSettings>& d);
    bool operator==(const NavSettings&) const = default;
};

/// A box in world space: eight corners (any rotation or scale), walkable or an obstacle.
struct NavBox {
    std::array<Vector3, 8> corners;
    bool walkable = true;
    /// The box of `size` around `center` with corner i at center + size/2 * (±1, ±1, ±1) seen
    /// through `toWorld` (bit 0 of i picks x, bit 1 y, bit 2 z).
    template <class F> static NavBox fromLocal(Vector3 center, Vector3 size, bool walkable, F&& toWorld) {
        NavBox b;
        b.walkable = walkable;
        for (int i = 0; i < 8; ++i) {
            const Vector3 s{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
            b.corners[i] = toWorld(Vector3{center.x + s.x * size.x, center.y + s.y * size.y, center.z + s.z * size.z});
        }
        return b;
    }
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds from `boxes`; false with `error` set when no mesh could be made (no walkable box
    /// counts as an empty mesh, not an error). The previous mesh is dropped either way.
    bool build(const std::vector<NavBox>& boxes, const NavSettings& settings, std::string& error);
    bool empty() const { return mesh_ == nullptr; }
    int polygonCount() const { return polygons_; }

    /// The mesh point nearest `p` within `halfExtents` of it, with its polygon.
    struct Point {
        Vector3 position;
        uint64_t poly = 0;
    };
    std::optional<Point> nearest(Vector3 p, Vector3 halfExtents) const;
    /// The corners of the shortest path from `from` to `to` (both ends included); empty without a
    /// path. A goal out of reach gives the path to the nearest reachable point.
    std::vector<Vector3> path(const Point& from, const Point& to) const;
    /// Length of `path(from, to)`; infinity without a path.
    float pathLength(const Point& from, const Point& to) const;

    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    void clear();
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygons_ = 0;
};

} // namespace engine
