#include "activities/changeenv.h"

#include "platform/physics/Collider.h"
#include "platform/core/Reflection.h"

void changeenv::reflect(ls::TypeBuilder<changeenv>& t) {
  t.field("env1", &changeenv::env1).field("env2", &changeenv::env2).field("tagname", &changeenv::tagname).op("st", &changeenv::st);
}
LS_REGISTER_COMPONENT(changeenv);

void changeenv::onTriggerEnter(ls::Collider& other) {
  const ls::GameObject& entering = other.gameObject();
  // Each entry schedules its own swap; two entries swap twice, to the same result.
  if (entering.compareTag("Player") || entering.compareTag("PlayerVehicle")) schedule("st", kDelay);
}

void changeenv::st() {
  if (env1) env1->setActive(false);
  if (env2) env2->setActive(true);
}
