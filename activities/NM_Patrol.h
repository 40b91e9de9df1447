#pragma once
// A character that patrols between points on the navigation mesh: at each point it waits 4
// seconds, then sets off to the next one (in order, or at random), feeding its walking velocity to
// its animator ("x" and "y"). The random choice never picks the last point. The scene keeps it
// disabled until the start button (startNavmesh).

#include "platform/core/Component.h"

#include <vector>

namespace ls {
class Animator;
class NavMeshAgent;
}  // namespace ls

class NM_Patrol : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<NM_Patrol>& t);

  static constexpr float kArrived = 0.5f;  // remaining distance that counts as arrived
  static constexpr float kWait = 4;        // seconds at each point

  std::vector<ls::Ref<ls::GameObject>> points;  // at least one
  int destPoint = 0;        // run time: next point in sequential mode
  bool MoveToStart = false; // advance after each departure, wrapping to point 0
  bool isRandom = false;    // pick the next point at random
  bool go = false;          // run time: a departure is pending

  void onStart() override;   // called once: takes the agent and the animator
  void onUpdate() override;  // called each frame: departure when arrived, "x" and "y"

  // routines
  ls::Routine GoNextPoint();  // Wait 4 s, then set off.

 private:
  ls::Ref<ls::NavMeshAgent> agent;
  ls::Ref<ls::Animator> anim;
};
