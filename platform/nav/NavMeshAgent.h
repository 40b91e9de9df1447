#pragma once
// A navigation agent: walks its object to a destination over the scene's navigation mesh
// (platform/nav/Navigation.h), round walls and furniture, at its speed. It turns toward where it
// walks at most `angularSpeed` degrees a second and stops `stoppingDistance` short of the goal.
// It keeps its height above the mesh, so it climbs and goes down with the ground, and its velocity
// says so. A new destination's path is made at the agent's next update; until then pathPending()
// holds and the remaining distance is that of the old path. A goal or a start off the walkable
// ground is refused: the agent stands, has no path, and pathError() and the log say why.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace ls {

class NavMeshAgent final : public Component {
 public:
  static void reflect(TypeBuilder<NavMeshAgent>& t);

  float speed = 3.5f;            // world units per second along the path
  float angularSpeed = 360;      // degrees per second the body turns toward where it walks
  float stoppingDistance = 0;    // stop this far (along the path) before the goal

  // moving
  void SetDestination(Vec3 target);  // Walk to `target` (its nearest point on the mesh).
  void Stop();                       // Drop the path and stand.
  [[nodiscard]] Vec3 destination() const { return destination_; }
  [[nodiscard]] bool hasPath() const { return hasPath_; }
  [[nodiscard]] bool pathPending() const { return pending_; }         // Check if the path is still being made.
  [[nodiscard]] float remainingDistance() const { return remaining_; }  // Get the distance left along the path, across.
  [[nodiscard]] Vec3 velocity() const { return velocity_; }           // Get this frame's walking velocity.
  [[nodiscard]] const std::vector<Vec3>& corners() const { return corners_; }  // the path's corners, on the mesh
  [[nodiscard]] const std::string& pathError() const { return error_; }

  void onUpdate() override;
  void onDisable() override { velocity_ = Vec3::zero(); }

 private:
  void makePath();

  Vec3 destination_;
  Vec3 velocity_;
  std::vector<Vec3> corners_;
  std::size_t next_ = 0;  // the corner walked toward
  float lift_ = 0;        // the object's height above the mesh where the path starts
  float remaining_ = 0;
  bool hasPath_ = false;
  bool pending_ = false;
  std::string error_;
};

}  // namespace ls
