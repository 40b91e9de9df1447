#pragma once
// A navigation agent: walks its object to a destination at its speed. The level's ground is open,
// so the path is the straight line on the ground plane: the agent keeps its own height and turns
// to face where it walks. A new destination's path is ready at the agent's next update; until then
// pathPending() holds and the remaining distance is that of the old path.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class NavMeshAgent final : public Component {
 public:
  static void reflect(TypeBuilder<NavMeshAgent>& t);

  float speed = 3.5f;  // world units per second

  // moving
  void SetDestination(Vec3 target);  // Walk to `target` (its height is ignored).
  [[nodiscard]] Vec3 destination() const { return destination_; }
  [[nodiscard]] bool hasPath() const { return hasPath_; }
  [[nodiscard]] bool pathPending() const { return pending_; }         // Check if the path is still being made.
  [[nodiscard]] float remainingDistance() const { return remaining_; }  // Get the distance left on the ground plane.
  [[nodiscard]] Vec3 velocity() const { return velocity_; }           // Get this frame's walking velocity.

  void onUpdate() override;
  void onDisable() override { velocity_ = Vec3::zero(); }

 private:
  Vec3 destination_;
  Vec3 velocity_;
  float remaining_ = 0;
  bool hasPath_ = false;
  bool pending_ = false;
};

}  // namespace ls
