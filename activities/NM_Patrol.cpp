/*
 * Alternates between walking and waiting. The update loop watches the agent and on arrival starts
 * a routine that waits, picks a point and sets the next destination. The flag go links the two: it
 * is set before the routine starts and cleared on each way out, so one departure is pending at a
 * time.
 */
#include "activities/NM_Patrol.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/core/Reflection.h"

void NM_Patrol::reflect(ls::TypeBuilder<NM_Patrol>& t) {
  t.field("points", &NM_Patrol::points)
      .field("destPoint", &NM_Patrol::destPoint)
      .field("MoveToStart", &NM_Patrol::MoveToStart)
      .field("isRandom", &NM_Patrol::isRandom)
      .field("agent", &NM_Patrol::agent)
      .field("anim", &NM_Patrol::anim)
      .field("go", &NM_Patrol::go)
      .op("GoNextPoint", &NM_Patrol::GoNextPoint);
}
LS_REGISTER_COMPONENT(NM_Patrol);

void NM_Patrol::onStart() {
  agent = getComponent<ls::NavMeshAgent>();
  anim = getComponent<ls::Animator>();
}

void NM_Patrol::onUpdate() {
  if (!agent) return;
  // A fresh agent has no path and no distance left, so the first departure starts at once.
  if (!agent->pathPending() && agent->remainingDistance() < kArrived && !go) {
    // The wait spans many frames in which the agent is still at its point; without the flag each
    // of them would start another departure.
    go = true;
    startRoutine(GoNextPoint(), "GoNextPoint");
  }
  if (anim) {
    ls::Vec3 v = agent->velocity();
    anim->SetFloat("x", v.x);
    anim->SetFloat("y", v.y);
  }
}

ls::Routine NM_Patrol::GoNextPoint() {
  co_await ls::wait(kWait);
  const int n = static_cast<int>(points.size());
  // Leaving here keeps the modulo below from dividing by zero, and clearing go lets the update
  // loop try again.
  if (n == 0) {
    log().warningf("patrol: [{}] has no points to walk to", gameObject().path());
    go = false;
    co_return;
  }
  // The random pick leaves out the last point; with a single point it is point 0.
  int target = isRandom ? random().rangeInclusive(0, n - 2) : destPoint;
  // destPoint can come from the scene and lie outside the list, hence both bounds. After a warning
  // the agent keeps its old destination.
  if (target < 0 || target >= n || !points[static_cast<std::size_t>(target)])
    log().warningf("patrol: [{}] point {} is missing (it has {} points)", gameObject().path(), target, n);
  else if (agent)
    agent->SetDestination(points[static_cast<std::size_t>(target)]->position());
  // Advances even past a missing point, so the patrol does not get stuck on it; with 3 points, 2
  // wraps to 0. Without MoveToStart the index stays the same.
  if (MoveToStart) destPoint = (destPoint + 1) % n;
  go = false;
}
