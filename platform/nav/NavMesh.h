#pragma once
// The navigation mesh: the ground a walker (or a car) can reach, baked with Recast from solid
// shapes and searched with Detour. A mesh is made for one agent shape: the ground is shrunk by the
// agent's radius away from walls, spaces lower than its height are left out, and steps up to its
// climb join the floors on either side.
//
// Navigation (platform/nav/Navigation.h) bakes the running scene's mesh; NavMeshAgent walks on it.

#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace ls {

struct WorldShape;

// The size of what walks on a mesh.
struct NavAgentShape {
  float radius = 0.4f;   // kept this far from walls
  float height = 1.8f;   // needs this much room above the ground
  float climb = 0.4f;    // steps up to this high
  float slope = 45;      // ground up to this steep, degrees
  float cell = 0.25f;    // the bake's grid: finer is closer to the walls and slower to bake
  friend bool operator==(const NavAgentShape&, const NavAgentShape&) = default;
};

// A stretch of ground on the x-z plane.
struct NavArea {
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  [[nodiscard]] bool holds(Vec3 p, float inset = 0) const {
    return p.x >= minX + inset && p.x <= maxX - inset && p.z >= minZ + inset && p.z <= maxZ - inset;
  }
  friend bool operator==(const NavArea&, const NavArea&) = default;
};

// A way over the mesh.
struct NavPath {
  std::vector<Vec3> corners;  // on the mesh, from the start to the goal (or to the nearest point
                              // the start can reach, when `partial`)
  bool partial = false;       // the goal lies on ground the start cannot reach
  std::string error;          // why there is no way at all; empty when there is one
  [[nodiscard]] bool ok() const { return error.empty(); }
  [[nodiscard]] float length() const;
};

// What a bake makes: the mesh as Detour loads it (a copy of these bytes for each mesh), or why
// there is no mesh. Baking is the slow part; loading the bytes again takes microseconds.
struct NavBakeData {
  std::vector<unsigned char> bytes;
  int polygons = 0;
  std::string error;  // empty when there is a mesh
};

class NavMesh {
 public:
  // How far off the mesh a start or a goal may lie and still be taken to its nearest mesh point.
  static constexpr float kReach = 1.0f;
  // Raise this when bakeData makes other bytes from the same solids: shipped bakes of the old
  // version are refused (and baked afresh) until `lifesim bake` is run again.
  static constexpr uint32_t kBakeVersion = 1;

  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Bake the ground the agent can stand on from solid shapes (their top faces are the floors;
  // everything that stands up from them is in the way). Nothing when there is no ground at all;
  // `error` then says why.
  // With `area`, only the ground inside its x-z extent is baked (the cost follows the ground's
  // area); the mesh stops at its edge.
  static std::unique_ptr<NavMesh> bake(const std::vector<WorldShape>& solids, const NavAgentShape& agent,
                                       std::string& error, const NavArea* area = nullptr);
  // The two halves of bake(): the slow one, and setting a mesh up from what it made.
  static NavBakeData bakeData(const std::vector<WorldShape>& solids, const NavAgentShape& agent,
                              const NavArea* area = nullptr);
  static std::unique_ptr<NavMesh> load(const NavBakeData& baked, const NavAgentShape& agent, std::string& error);

  // Find the way from `from` to `to`: its corners, or why there is none.
  [[nodiscard]] NavPath findPath(Vec3 from, Vec3 to) const;
  // Get the mesh point nearest `p` within kReach across and the agent's height up and down.
  [[nodiscard]] std::optional<Vec3> nearest(Vec3 p) const;
  [[nodiscard]] const NavAgentShape& agent() const { return agent_; }
  [[nodiscard]] int polygonCount() const { return polygons_; }

 private:
  NavMesh() = default;

  NavAgentShape agent_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  int polygons_ = 0;
};

}  // namespace ls
