/*
 * Places the arrow over the player first and aims it afterwards, so the direction is taken from
 * the new position.
 */
#include "checkpoints/ArrowPointer.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void ArrowPointer::reflect(ls::TypeBuilder<ArrowPointer>& t) {
  t.field("followPlayer", &ArrowPointer::followPlayer).field("height", &ArrowPointer::height);
}
LS_REGISTER_COMPONENT(ArrowPointer);

void ArrowPointer::onUpdate() {
  if (followPlayer) {
    // The walking player is switched off while driving: then the car is the player.
    ls::GameObject* player = engine().findWithTag("Player");
    if (!player) player = engine().findWithTag("PlayerVehicle");
    // With the default height, a player at y 1 puts the arrow at y 3.4.
    if (player) gameObject().setPosition(player->position() + ls::Vec3{0, height, 0});
  }
  ls::GameObject* current = engine().findWithTag("CP");
  if (!current) return;
  gameObject().lookAt(current->position(), ls::Vec3::up());
}
