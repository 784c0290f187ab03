/*
 * Turns boxes into triangles, runs them through Recast's voxel stages into a single Detour tile,
 * and answers nearest-point and path queries on it. build() drops the old mesh first and creates
 * the new one only in its last stages, so an error, or sources without floor, leave an object
 * whose queries find nothing. nearest() supplies the polygon references path() needs, and
 * pathLength() adds up the corners path() returns. References belong to one mesh, so look points
 * up again after a rebuild.
 */
#include "nav/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void NavSettings::describe(Describer<NavSettings>& d) {
    d.field("agentRadius", &NavSettings::agentRadius);
    d.field("agentHeight", &NavSettings::agentHeight);
    d.field("stepHeight", &NavSettings::stepHeight);
    d.field("maxSlope", &NavSettings::maxSlope);
}

namespace {

// build() sets this bit on walkable polygons and the filter asks for it; the two must agree or
// queries find nothing.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 2048;
constexpr int kQueryNodes = 4096;

// Recast's intermediate products, each freed by its own call.
struct Intermediates {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~Intermediates() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Twelve triangles per box, each wound so its normal points away from the box's centre (Recast
// takes a face as floor by its normal), whatever rotation or mirroring the corners went through.
void addBox(const NavBox& box, std::vector<float>& verts, std::vector<int>& tris, std::vector<unsigned char>& walkable) {
    // Corner numbers follow NavBox's bits (1 = +x, 2 = +y, 4 = +z), so {2, 3, 7, 6} is the +y
    // face. Each row goes round its face, which lets the loop below split it into a fan of two
    // triangles from the first corner.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const int base = static_cast<int>(verts.size() / 3);
    Vector3 centre = Vector3::zero();
    for (const Vector3& c : box.corners) {
        verts.insert(verts.end(), {c.x, c.y, c.z});
        centre = centre + c * 0.125f;
    }
    for (const auto& f : faces) {
        for (int t = 0; t < 2; ++t) {
            int a = f[0], b = f[1 + t], c = f[2 + t];
            const Vector3 pa = box.corners[a], pb = box.corners[b], pc = box.corners[c];
            const Vector3 n = cross(pb - pa, pc - pa);
            // The normal must point the same way as the step from the box's centre to the
            // triangle's. On an unrotated unit box, corners 2, 3, 7 give the normal (0, -1, 0)
            // while that step has y = 0.5, so the dot is -0.5 and the order becomes 2, 7, 3,
            // facing up.
            if (dot(n, (pa + pb + pc) * (1.0f / 3.0f) - centre) < 0) std::swap(b, c);
            tris.insert(tris.end(), {base + a, base + b, base + c});
            walkable.push_back(box.walkable ? 1 : 0);
        }
    }
}

} // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(kWalkFlag);
    filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() { clear(); }

void NavMesh::clear() {
    // The query points into the mesh, so it goes first. Both are nulled because clear() runs again
    // on the next build or destruction and would otherwise free them twice.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
}

bool NavMesh::build(const std::vector<NavBox>& boxes, const NavSettings& s, std::string& error) {
    clear();
    // Written as negated range tests so that NaN, which fails every comparison, is rejected too.
    const char* bad = !(s.agentRadius >= 0.01f && s.agentRadius < 100)   ? "settings.agentRadius must lie in [0.01, 100)"
                      : !(s.agentHeight > 0.01f && s.agentHeight < 1000) ? "settings.agentHeight must lie in (0.01, 1000)"
                      : !(s.stepHeight >= 0 && s.stepHeight < 1000)      ? "settings.stepHeight must lie in [0, 1000)"
                      : !(s.maxSlope >= 0 && s.maxSlope < 90)             ? "settings.maxSlope must lie in [0, 90)"
                                                                          : nullptr;
    if (bad) {
        error = bad;
        return false;
    }
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> walkableTri;
    for (const NavBox& b : boxes) addBox(b, verts, tris, walkableTri);
    if (std::none_of(boxes.begin(), boxes.end(), [](const NavBox& b) { return b.walkable; })) return true;
    for (float v : verts)
        if (!std::isfinite(v)) {
            error = "a source box has a corner that is not a finite number";
            return false;
        }

    rcConfig cfg{};
    // Cells are a third of the radius wide; their height is the smaller of half that width and a
    // quarter step, with lower limits of 0.05 and 0.02. The default settings give cs = 0.167 and
    // ch = min(0.083, 0.1) = 0.083.
    cfg.cs = std::max(0.05f, s.agentRadius / 3.0f);
    cfg.ch = std::max(0.02f, std::min(cfg.cs * 0.5f, s.stepHeight > 0 ? s.stepHeight / 4.0f : cfg.cs * 0.5f));
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and the climb rounds down, so rounding errs toward less walkable
    // area. The default settings give 24 cells of height, floor(4.8) = 4 of climb and 3 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // head room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, since the product of two ints could overflow. At cs = 0.167 the
    // limit is a square about 667 m on a side.
    if (static_cast<long long>(cfg.width) * cfg.height > 16'000'000LL) {
        error = "the sources span too large an area for one mesh";
        return false;
    }

    rcContext ctx(false);
    Intermediates m;
    const auto fail = [&](const char* stage) {
        error = std::string("navigation mesh build failed at ") + stage;
        return false;
    };
    if (!rcCreateHeightfield(&ctx, *m.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return fail("the height field");
    // Floor comes only from walkable boxes; obstacle faces keep area 0 and cover what lies under them.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    // The slope test above also marked the flat faces of obstacles, so they are cleared before
    // rasterising.
    for (int i = 0; i < nt; ++i)
        if (!walkableTri[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *m.solid, cfg.walkableClimb)) return fail("rasterising");
    // The order matters: this filter makes low steps just above floor walkable, so the ledge and
    // head room filters run after it to have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid, *m.compact)) return fail("the compact field");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.compact)) return fail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx, *m.compact)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *m.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
    if (!rcBuildContours(&ctx, *m.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.contours)) return fail("contours");
    if (!rcBuildPolyMesh(&ctx, *m.contours, cfg.maxVertsPerPoly, *m.polys)) return fail("polygons");
    if (!rcBuildPolyMeshDetail(&ctx, *m.polys, *m.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *m.detail))
        return fail("the detail mesh");
    // Floor can vanish entirely, for example when erosion eats a platform narrower than twice the
    // agent radius; that is an empty mesh, not a failure.
    if (m.polys->npolys == 0) return true;
    if (m.polys->nverts >= 0xffff) return fail("polygons (too many vertices for one tile)");
    // Recast leaves the flags at zero, and the filter passes over polygons without kWalkFlag.
    for (int i = 0; i < m.polys->npolys; ++i) m.polys->flags[i] = m.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = m.polys->verts;
    p.vertCount = m.polys->nverts;
    p.polys = m.polys->polys;
    p.polyAreas = m.polys->areas;
    p.polyFlags = m.polys->flags;
    p.polyCount = m.polys->npolys;
    p.nvp = m.polys->nvp;
    p.detailMeshes = m.detail->meshes;
    p.detailVerts = m.detail->verts;
    p.detailVertsCount = m.detail->nverts;
    p.detailTris = m.detail->tris;
    p.detailTriCount = m.detail->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.stepHeight;
    rcVcopy(p.bmin, m.polys->bmin);
    rcVcopy(p.bmax, m.polys->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail("the tile data");
    mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA a successful init hands data to the mesh, which then frees it along
    // with the tile. When no mesh was allocated, the data still belongs to this function.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        if (!mesh_) dtFree(data);
        clear();
        return fail("the tile");
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        clear();
        return fail("the query");
    }
    polygons_ = m.polys->npolys;
    return true;
}

std::optional<NavMesh::Point> NavMesh::nearest(Vector3 p, Vector3 halfExtents) const {
    // One sum tests all three components, since a NaN or infinity in any of them makes it
    // non-finite.
    if (!query_ || !std::isfinite(p.x + p.y + p.z)) return std::nullopt;
    const float c[3] = {p.x, p.y, p.z}, e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float out[3];
    // Detour reports success with ref 0 when the search box holds no polygon, so both are checked.
    if (dtStatusFailed(query_->findNearestPoly(c, e, filter_.get(), &ref, out)) || ref == 0) return std::nullopt;
    return Point{{out[0], out[1], out[2]}, ref};
}

std::vector<Vector3> NavMesh::path(const Point& from, const Point& to) const {
    std::vector<Vector3> out;
    if (!query_ || !from.poly || !to.poly) return out;
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const float a[3] = {from.position.x, from.position.y, from.position.z};
    float b[3] = {to.position.x, to.position.y, to.position.z};
    const dtStatus st = query_->findPath(static_cast<dtPolyRef>(from.poly), static_cast<dtPolyRef>(to.poly), a, b, filter_.get(),
                                         polys.data(), &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return out;
    // A partial path ends at the point of its last polygon nearest the goal.
    if (polys[static_cast<size_t>(npolys - 1)] != to.poly) {
        const float goal[3] = {b[0], b[1], b[2]};
        query_->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], goal, b, nullptr);
    }
    std::vector<float> corners(static_cast<size_t>(kMaxPathPolys) * 3);
    int ncorners = 0;
    if (dtStatusFailed(query_->findStraightPath(a, b, polys.data(), npolys, corners.data(), nullptr, nullptr, &ncorners, kMaxPathPolys)))
        return out;
    for (int i = 0; i < ncorners; ++i) out.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    return out;
}

float NavMesh::pathLength(const Point& from, const Point& to) const {
    const std::vector<Vector3> corners = path(from, to);
    // No corners means no path, while a single corner sums to 0. Corners (0, 0, 0), (3, 0, 0), (3,
    // 0, 4) give 3 + 4 = 7. For a goal out of reach the sum covers the partial path.
    if (corners.empty()) return std::numeric_limits<float>::infinity();
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += distance(corners[i - 1], corners[i]);
    return length;
}

} // namespace engine
