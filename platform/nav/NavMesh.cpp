/*
 * Bakes solids into a walkable mesh with Recast and searches it with Detour. Baking runs one way:
 * solids become a soup of outward-facing triangles, those become a height grid, and the grid is
 * filtered, eroded by the agent's radius and outlined into polygons, which Detour packs into one
 * block of bytes. Loading needs just that block, its polygon count and the agent shape, so a bake
 * can be stored and loaded later. Queries first snap a point to the mesh within kReach, and depend
 * on the flags set during the bake and the agent height kept at load.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ls {
namespace {

constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr float kCellHeight = 0.05f;

// Triangles of the solids, wound so that Recast sees the outside of every face.
struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;

  int vertex(Vec3 v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    return static_cast<int>(verts.size() / 3) - 1;
  }
  // A flat face (corners in order round it) with its outward normal.
  void face(const std::vector<Vec3>& corners, Vec3 outward) {
    std::vector<int> ids;
    for (Vec3 c : corners) ids.push_back(vertex(c));
    // Fans out from corner 0: four corners give (0,1,2) and (0,2,3), which fits convex faces only.
    // A triangle whose own normal points against `outward` has its last two corners swapped, so
    // callers may list corners either way round.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
      Vec3 n = cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
      bool along = dot(n, outward) >= 0;
      tris.insert(tris.end(), {ids[0], along ? ids[i] : ids[i + 1], along ? ids[i + 1] : ids[i]});
    }
  }
  void box(Vec3 c, const Vec3 axes[3], Vec3 half) {
    const float h[3] = {half.x, half.y, half.z};
    for (int a = 0; a < 3; ++a)
      for (int s = -1; s <= 1; s += 2) {
        Vec3 n = axes[a] * static_cast<float>(s);
        // For the face along axis 0 the other two, 1 and 2, span it; the modulo turns the same
        // rule round to each axis. The corner order suits one of the two opposite sides, and
        // face() turns the other.
        Vec3 u = axes[(a + 1) % 3] * h[(a + 1) % 3], v = axes[(a + 2) % 3] * h[(a + 2) % 3];
        Vec3 mid = c + n * h[a];
        face({mid - u - v, mid + u - v, mid + u + v, mid - u + v}, n);
      }
  }
  // An upright prism of eight sides: a standing capsule as the ground sees it.
  void prism(Vec3 base, float radius, float height) {
    std::array<Vec3, 8> ring;
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) * 3.14159265f / 4;
      ring[static_cast<std::size_t>(i)] = {std::cos(a) * radius, 0, std::sin(a) * radius};
    }
    Vec3 up{0, height, 0};
    std::vector<Vec3> top, bottom;
    for (std::size_t i = 0; i < 8; ++i) {
      Vec3 a = base + ring[i], b = base + ring[(i + 1) % 8];
      face({a, b, b + up, a + up}, (ring[i] + ring[(i + 1) % 8]).normalized());
      top.push_back(a + up);
      bottom.push_back(a);
    }
    face(top, Vec3::up());
    face(bottom, Vec3{0, -1, 0});
  }
  void shape(const WorldShape& s) {
    if (s.kind == WorldShape::Kind::Box) {
      box(s.center, s.axes, s.half);
      return;
    }
    Vec3 axis = s.p1 - s.p0;
    // Ends that coincide count as upright too. With ends at heights 0.3 and 1.5 and a radius of
    // 0.3, the prism stands from 0 to 1.8: the round caps are squared off.
    if (std::fabs(axis.x) < 1e-3f && std::fabs(axis.z) < 1e-3f) {
      float lo = std::min(s.p0.y, s.p1.y) - s.radius, hi = std::max(s.p0.y, s.p1.y) + s.radius;
      prism({s.p0.x, lo, s.p0.z}, s.radius, hi - lo);
      return;
    }
    Bounds b = s.bounds();  // a capsule lying down: its box is near enough for the ground
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    box((b.min + b.max) * 0.5f, axes, (b.max - b.min) * 0.5f);
  }
};

// Recast's intermediate results, freed together.
struct Build {
  // All start null, which Recast's free functions accept, so an early return from bakeData frees
  // just what was made by then. A copy would free it all twice.
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* poly = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~Build() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(poly);
    rcFreePolyMeshDetail(detail);
  }
};

std::string shown(Vec3 p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

}  // namespace

float NavPath::length() const {
  float d = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) d += distance(corners[i - 1], corners[i]);
  return d;
}

NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::bake(const std::vector<WorldShape>& solids, const NavAgentShape& agent,
                                       std::string& error, const NavArea* area) {
  NavBakeData baked = bakeData(solids, agent, area);
  if (!baked.error.empty()) {
    error = baked.error;
    return nullptr;
  }
  return load(baked, agent, error);
}

NavBakeData NavMesh::bakeData(const std::vector<WorldShape>& solids, const NavAgentShape& agent, const NavArea* area) {
  NavBakeData out;
  // Failures travel inside the result, with `bytes` left empty, so that a failed bake can be kept
  // like any other.
  std::string& error = out.error;
  Soup soup;
  for (const WorldShape& s : solids) soup.shape(s);
  if (soup.tris.empty()) {
    error = "no solid ground to walk on";
    return out;
  }
  int nverts = static_cast<int>(soup.verts.size() / 3), ntris = static_cast<int>(soup.tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = agent.cell;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = agent.slope;
  // Height and radius round up and climb rounds down, so that rounding errs towards keeping the
  // agent out. A radius of 0.35 over cells of 0.2 is 1.75, taken as 2; a climb of 0.42 is 8.4
  // height steps, taken as 8.
  cfg.walkableHeight = toIntSaturated(std::ceil(agent.height / cfg.ch));
  cfg.walkableClimb = toIntSaturated(std::floor(agent.climb / cfg.ch));
  cfg.walkableRadius = toIntSaturated(std::ceil(agent.radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 4;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
  {
    // Nothing below the lowest floor is ever walked on or under: the grid starts there (on the
    // whole bake's height steps), and the undersides of the ground are not mapped at all.
    float lowestTop = cfg.bmax[1];
    for (const WorldShape& s : solids) lowestTop = std::min(lowestTop, s.bounds().max.y);
    float origin = cfg.bmin[1];
    // Ground from -10 to 0 has its lowest top 200 steps up; two less leaves the grid starting at
    // about -0.1. Thin ground can give a negative step count, and the max then keeps the original
    // start.
    cfg.bmin[1] = std::max(origin, origin + std::floor((lowestTop - origin) / cfg.ch - 2) * cfg.ch);
  }
  if (area) {
    // Recast clips the triangles to the grid: ground outside the area is left out. The cut falls
    // on the whole ground's cells, so what is baked inside is cell for cell the whole bake.
    auto cut = [&](int axis, float lo, float hi) {
      // Kept before bmin moves, so both edges count cells from the same start. From 0 with cells
      // of 0.25, an area from 1.1 to 2.9 becomes 1.0 to 3.0.
      float origin = cfg.bmin[axis];
      cfg.bmin[axis] = std::max(origin, origin + std::floor((lo - origin) / cfg.cs) * cfg.cs);
      cfg.bmax[axis] = std::min(cfg.bmax[axis], origin + std::ceil((hi - origin) / cfg.cs) * cfg.cs);
    };
    cut(0, area->minX, area->maxX);
    cut(2, area->minZ, area->maxZ);
    if (cfg.bmin[0] >= cfg.bmax[0] || cfg.bmin[2] >= cfg.bmax[2]) {
      error = "no solid ground to walk on";
      return out;
    }
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Build b;
  b.solid = rcAllocHeightfield();
  if (!rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = fmt::format("the ground is too large to map ({} by {} cells)", cfg.width, cfg.height);
    return out;
  }
  // 0 means not walkable, and Recast marks just the triangles that face up within the slope. This
  // is where the winding made by face() counts: turned round, floors would stay 0.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris, *b.solid,
                            cfg.walkableClimb)) {
    error = "the solids could not be mapped";
    return out;
  }
  // This filter can make spans walkable, where a low step sits on walkable ground, while the two
  // after it only take spans away; run later, it could bring back what they removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
  b.compact = rcAllocCompactHeightfield();
  b.contours = rcAllocContourSet();
  b.poly = rcAllocPolyMesh();
  b.detail = rcAllocPolyMeshDetail();
  // Each stage feeds on the one before, and && stops at the first failure. Eroding comes before
  // the regions, so the finished mesh is where the agent's centre may be and paths can treat it as
  // a point. The monotone partition needs no distance field built first.
  bool built = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) &&
               rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) &&
               rcBuildRegionsMonotone(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
               rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours) &&
               rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly) &&
               rcBuildPolyMeshDetail(&ctx, *b.poly, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                     *b.detail);
  if (!built) {
    error = "the walkable ground could not be outlined";
    return out;
  }
  if (b.poly->npolys == 0) {
    error = "no ground is wide and high enough to walk on";
    return out;
  }
  // A default dtQueryFilter skips polygons without flags, so with these left at 0 nearest() and
  // findPath() would find nothing.
  for (int i = 0; i < b.poly->npolys; ++i) b.poly->flags[i] = b.poly->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams params{};
  params.verts = b.poly->verts;
  params.vertCount = b.poly->nverts;
  params.polys = b.poly->polys;
  params.polyAreas = b.poly->areas;
  params.polyFlags = b.poly->flags;
  params.polyCount = b.poly->npolys;
  params.nvp = b.poly->nvp;
  params.detailMeshes = b.detail->meshes;
  params.detailVerts = b.detail->verts;
  params.detailVertsCount = b.detail->nverts;
  params.detailTris = b.detail->tris;
  params.detailTriCount = b.detail->ntris;
  params.walkableHeight = agent.height;
  params.walkableRadius = agent.radius;
  params.walkableClimb = agent.climb;
  rcVcopy(params.bmin, b.poly->bmin);
  rcVcopy(params.bmax, b.poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = fmt::format("the walkable ground has too many corners ({})", b.poly->nverts);
    return out;
  }
  out.bytes.assign(data, data + size);
  out.polygons = b.poly->npolys;
  dtFree(data);
  return out;
}

std::unique_ptr<NavMesh> NavMesh::load(const NavBakeData& baked, const NavAgentShape& agent, std::string& error) {
  // Detour links the polygons inside the bytes it is given: each mesh gets its own copy.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(baked.bytes.size()), DT_ALLOC_PERM));
  if (!data) {
    error = "the navigation mesh could not be set up";
    return nullptr;
  }
  std::copy(baked.bytes.begin(), baked.bytes.end(), data);
  std::unique_ptr<NavMesh> m(new NavMesh());
  m->agent_ = agent;
  m->polygons_ = baked.polygons;
  m->mesh_ = dtAllocNavMesh();
  // DT_TILE_FREE_DATA hands the block to the mesh once init succeeds, so it has to come from
  // dtAlloc. When init fails the block is still ours to free; after a later failure `m` frees it
  // with the mesh.
  if (!m->mesh_ || dtStatusFailed(m->mesh_->init(data, static_cast<int>(baked.bytes.size()), DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "the navigation mesh could not be set up";
    return nullptr;
  }
  m->query_ = dtAllocNavMeshQuery();
  if (!m->query_ || dtStatusFailed(m->query_->init(m->mesh_, 4096))) {
    error = "the navigation mesh could not be searched";
    return nullptr;
  }
  return m;
}

std::optional<Vec3> NavMesh::nearest(Vec3 p) const {
  const float ext[3] = {kReach, agent_.height, kReach};
  const float at[3] = {p.x, p.y, p.z};
  float out[3];
  dtPolyRef ref = 0;
  dtQueryFilter filter;
  // A search that meets no polygon can still report success, with `ref` at 0, so `ref` is tested
  // before `out` is used.
  if (dtStatusFailed(query_->findNearestPoly(at, ext, &filter, &ref, out)) || !ref) return std::nullopt;
  Vec3 q{out[0], out[1], out[2]};
  // The search box reaches further at its corners, about 1.41 times kReach, and a polygon only has
  // to overlap it, so the flat distance is measured again. Height is left out.
  if (std::hypot(q.x - p.x, q.z - p.z) > kReach) return std::nullopt;
  return q;
}

NavPath NavMesh::findPath(Vec3 from, Vec3 to) const {
  NavPath path;
  dtQueryFilter filter;
  const float ext[3] = {kReach, agent_.height, kReach};
  auto snap = [&](Vec3 p, dtPolyRef& ref, float out[3]) {
    const float at[3] = {p.x, p.y, p.z};
    ref = 0;
    return dtStatusSucceed(query_->findNearestPoly(at, ext, &filter, &ref, out)) && ref &&
           std::hypot(out[0] - p.x, out[2] - p.z) <= kReach;
  };
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (!snap(from, startRef, start)) {
    path.error = "the start " + shown(from) + " is off the walkable ground";
    return path;
  }
  if (!snap(to, endRef, end)) {
    path.error = "the goal " + shown(to) + " is off the walkable ground";
    return path;
  }
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter, polys.data(), &npolys, kMaxPathPolys)) ||
      npolys == 0) {
    path.error = "no way from " + shown(from) + " to " + shown(to);
    return path;
  }
  float goal[3] = {end[0], end[1], end[2]};
  // Detour answers an unreachable goal with the way to the polygon nearest it that the search
  // found. The path then ends at that polygon's point closest to the goal, and `partial` tells the
  // caller so.
  if (polys[static_cast<std::size_t>(npolys - 1)] != endRef) {
    path.partial = true;
    bool over = false;
    query_->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], end, goal, &over);
  }
  std::vector<float> straight(kMaxCorners * 3);
  int ncorners = 0;
  query_->findStraightPath(start, goal, polys.data(), npolys, straight.data(), nullptr, nullptr, &ncorners, kMaxCorners);
  for (int i = 0; i < ncorners; ++i) {
    std::size_t k = static_cast<std::size_t>(i) * 3;
    path.corners.push_back({straight[k], straight[k + 1], straight[k + 2]});
  }
  // `ncorners` starts at 0, so if no corner came back the path is the straight pair of snapped
  // start and goal.
  if (path.corners.empty()) path.corners = {Vec3{start[0], start[1], start[2]}, Vec3{goal[0], goal[1], goal[2]}};
  return path;
}

}  // namespace ls
