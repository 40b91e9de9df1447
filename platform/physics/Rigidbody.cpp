/*
 * Ties a body to the physics world: enabling adds it, disabling or destroying removes it, and
 * forces and kind changes are reported only while world_ is set.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/core/Reflection.h"

namespace ls {

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("velocity", &Rigidbody::velocity)
      .op("AddForce", &Rigidbody::addForce);
}
LS_REGISTER_COMPONENT(Rigidbody);

Rigidbody::~Rigidbody() {
  if (world_) world_->remove(*this);
}

void Rigidbody::onEnable() { engine().service<Physics>().add(*this); }

void Rigidbody::onDisable() {
  if (world_) world_->remove(*this);
}

// Forces add up: two calls with (0, 5, 0) leave (0, 10, 0) in force_, even outside a world.
void Rigidbody::addForce(Vec3 force) {
  force_ += force;
  if (world_) world_->noteForce(*this);
}

void Rigidbody::watchedFieldChanged() {
  if (world_) world_->bodyKindChanged();
}

}  // namespace ls
