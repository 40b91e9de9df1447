/*
 * Sets up the agent on its own object once, at start.
 */
#include "activities/navmesh.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/core/Reflection.h"

void navmesh::reflect(ls::TypeBuilder<navmesh>& t) {
  t.field("desti", &navmesh::desti).field("_navMeshAgent", &navmesh::_navMeshAgent);
}
LS_REGISTER_COMPONENT(navmesh);

void navmesh::onStart() {
  _navMeshAgent = getComponent<ls::NavMeshAgent>();
  if (!_navMeshAgent) return;
  _navMeshAgent->speed = speed;
  // The position is read only here, so a destination that moves later is not followed.
  if (desti) _navMeshAgent->SetDestination(desti->position());
}
