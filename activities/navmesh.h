#pragma once
// Sends the navigation agent of its object to a destination at a walking speed of 1, when it
// starts.

#include "platform/core/Component.h"

namespace ls {
class NavMeshAgent;
}

class navmesh : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<navmesh>& t);

  ls::Ref<ls::GameObject> desti;  // the destination; optional

  void onStart() override;  // called once: speed 1, then off to desti when set

 private:
  ls::Ref<ls::NavMeshAgent> _navMeshAgent;  // the agent on this object
  float speed = 1;                          // not a designer setting
};
