#include "platform/services/NavigationHUD.h"

#include "platform/core/Reflection.h"

namespace ls {

void NavigationHUD::reflect(TypeBuilder<NavigationHUD>& t) {
  t.field("playerCamera", &NavigationHUD::playerCamera).field("playerTransform", &NavigationHUD::playerTransform);
}
LS_REGISTER_COMPONENT(NavigationHUD);

Vec3 NavigationHUD::mapCentre() const { return playerTransform ? playerTransform->position() : Vec3::zero(); }

float NavigationHUD::mapHeading() const {
  // The map turns with the view; without a camera it follows the player's own facing.
  const GameObject* facing = playerCamera ? playerCamera.get() : playerTransform.get();
  return facing ? facing->eulerAngles().y : 0.0f;
}

void MapMarker::reflect(TypeBuilder<MapMarker>&) {}
LS_REGISTER_COMPONENT(MapMarker);

}  // namespace ls
