#pragma once
// The running scene's navigation: a navigation mesh for each agent shape that asks, baked from the
// static solids (enabled solid colliders without a rigid body, on active objects) on first use and
// baked again when those change: a level root switched on, a house swapped. Doors (objects tagged
// "Door", with what they hold) open as a walker comes and are not in the way; neither are the
// walkers themselves (objects with a NavMeshAgent) or anything that moves with a body. The last
// few meshes are kept by what they were baked from, so going back to a layout bakes nothing; and
// the process keeps the last bakes of every engine, so a scene loaded again (a level replayed, the
// next level on the same ground) sets its mesh up from the bake of exactly the same solids. A
// changed level file changes the solids, and that bakes afresh. A bake the process has not made
// is looked for first among the content's shipped bakes (content/navigation/, NavBakeStore.h):
// one of exactly the same key is used as if it had just been baked.
//
// A level's ground is usually one wide slab under everything else. The bake covers the slab only
// kMargin round the rest of the solids and the points walkers asked for: a walk to a point further
// out widens it (and bakes again), so every start and goal asked for lies on the mesh.

#include "platform/core/Engine.h"
#include "platform/nav/NavBakeStore.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"  // the solids are held by value

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ls {

class Navigation final : public Service {
 public:
  explicit Navigation(Engine& engine) : engine_(engine) {}

  // Get the mesh for `shape` as the scene stands; nullptr when it has no ground (see bakeError).
  const NavMesh* mesh(const NavAgentShape& shape = {});
  // Find a way for `shape` over the scene's ground; the error says why there is none.
  NavPath findPath(Vec3 from, Vec3 to, const NavAgentShape& shape = {});
  // Get why the last bake for `shape` made no mesh; empty when it made one.
  [[nodiscard]] std::string bakeError(const NavAgentShape& shape = {}) const;
  // Meshes this engine made for a layout it had not met (baked, or taken from the process's bakes).
  [[nodiscard]] int bakes() const { return bakes_; }
  // Times the process ran the slow bake itself, over all engines.
  [[nodiscard]] static int recastBakes();
  // Times the process took a bake from the content's shipped bakes instead, over all engines.
  [[nodiscard]] static int storeBakes();

  // shipping bakes (`lifesim bake`)
  // Keep every bake the process makes from now on, each baked afresh (none taken from the store);
  // or stop, and forget those kept.
  static void keepEveryBake(bool on);
  // Get the bakes kept since keepEveryBake(true), in the order they were first made.
  [[nodiscard]] static std::vector<NavBakeEntry> everyBake();
  // Forget the bakes the process shares between engines: the next engine to meet a layout looks
  // for it in the store again (or bakes it). Engines keep the meshes they have.
  static void forgetProcessBakes();

  // A new scene's walkers ask afresh: the points the last scene's asked for no longer widen it.
  void onSceneUnloading() override { asked_.reset(); }

 private:
  static constexpr float kMargin = 8;  // open ground baked round the rest, metres

  struct Baked {
    NavAgentShape shape;
    uint64_t signature = 0;
    std::optional<NavArea> area;
    std::unique_ptr<NavMesh> mesh;
    std::string error;
  };
  void collect();
  // The ground to bake as the scene stands: nothing when that is all of it.
  [[nodiscard]] std::optional<NavArea> area() const;
  void cover(Vec3 p);
  static constexpr std::size_t kKept = 8;  // meshes kept, the most recently used last

  Engine& engine_;
  std::vector<Baked> meshes_;
  std::vector<WorldShape> solids_;
  uint64_t signature_ = 0;
  std::optional<NavArea> rest_;   // the footprint of the solids other than the widest
  NavArea whole_;                 // the footprint of them all
  std::optional<NavArea> asked_;  // the starts and goals walkers asked for
  uint64_t collectedFrame_ = UINT64_MAX;
  int bakes_ = 0;
};

}  // namespace ls
