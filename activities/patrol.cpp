/*
 * Draws one spot index at start and steps toward that spot on each update.
 */
#include "activities/patrol.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void patrol::reflect(ls::TypeBuilder<patrol>& t) {
  t.field("speed", &patrol::speed).field("movespots", &patrol::movespots).field("randomspot", &patrol::randomspot);
}
LS_REGISTER_COMPONENT(patrol);

void patrol::onStart() {
  if (movespots.empty()) log().warningf("patrol: [{}] has no spots to move to", gameObject().path());
  randomspot = random().rangeInclusive(0, static_cast<int>(movespots.size()) - 1);
}

void patrol::onUpdate() {
  // Covers an empty list, where no index is valid, before the list is read.
  if (randomspot < 0 || randomspot >= static_cast<int>(movespots.size())) return;
  const auto& spot = movespots[static_cast<std::size_t>(randomspot)];
  if (!spot) return;
  // The step is taken in the x-y plane: depth is dropped on both ends.
  ls::Vec3 from = gameObject().position();
  ls::Vec3 to = spot->position();
  // moveTowards stops at the target: at speed 3 a 0.02 s frame moves at most 0.06 units, less when
  // the spot is nearer.
  gameObject().setPosition(ls::moveTowards({from.x, from.y, 0}, {to.x, to.y, 0}, speed * time().deltaTime()));
}
