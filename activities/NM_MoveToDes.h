#pragma once
// A character that walks to one goal on the navigation mesh, feeding its walking velocity to its
// animator ("x" and "y"). The scene keeps it disabled until the start button (startNavmesh).

#include "platform/core/Component.h"

namespace ls {
class Animator;
class NavMeshAgent;
}  // namespace ls

class NM_MoveToDes : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<NM_MoveToDes>& t);

  ls::Ref<ls::GameObject> goal;

  void onStart() override;   // called once: off to the goal
  void onUpdate() override;  // called each frame: "x" and "y" from the agent's velocity

 private:
  ls::Ref<ls::NavMeshAgent> agent;
  ls::Ref<ls::Animator> anim;
};
