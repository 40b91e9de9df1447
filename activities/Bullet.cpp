/*
 * Schedules the object's removal at start, and asks for it at once when something is hit.
 */
#include "activities/Bullet.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/core/Reflection.h"

void Bullet::reflect(ls::TypeBuilder<Bullet>& t) { t.field("lifeTime", &Bullet::lifeTime); }
LS_REGISTER_COMPONENT(Bullet);

void Bullet::onStart() { engine().destroy(&gameObject(), lifeTime); }

void Bullet::onCollisionEnter(ls::Collision&) {
  // A second contact asks for nothing more once removal is pending.
  if (!gameObject().destroyPending()) engine().destroy(&gameObject());
}
