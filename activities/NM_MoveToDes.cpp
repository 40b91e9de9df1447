/*
 * Sends the agent off once at start and from then on copies its velocity into the animator. The
 * goal's position is read a single time, so a goal that moves later is not followed.
 */
#include "activities/NM_MoveToDes.h"

#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/core/Reflection.h"

void NM_MoveToDes::reflect(ls::TypeBuilder<NM_MoveToDes>& t) {
  t.field("goal", &NM_MoveToDes::goal).field("agent", &NM_MoveToDes::agent).field("anim", &NM_MoveToDes::anim);
}
LS_REGISTER_COMPONENT(NM_MoveToDes);

void NM_MoveToDes::onStart() {
  // Both components are looked up on this object, replacing any references the scene stored.
  agent = getComponent<ls::NavMeshAgent>();
  anim = getComponent<ls::Animator>();
  if (agent && goal) agent->SetDestination(goal->position());
}

void NM_MoveToDes::onUpdate() {
  if (!agent || !anim) return;
  // "y" takes the vertical velocity, as the character's blend expects.
  ls::Vec3 v = agent->velocity();
  anim->SetFloat("x", v.x);
  anim->SetFloat("y", v.y);
}
