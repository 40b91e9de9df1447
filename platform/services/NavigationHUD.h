#pragma once
// The navigation HUD's minimap: it centres on the player transform and turns with the player
// camera. The level and the vehicle hand it the walking or the driving camera as the player
// changes between them. Map markers sit on the things the map shows (checkpoints keep one).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// ---- the minimap ----

class NavigationHUD final : public Component {
 public:
  static void reflect(TypeBuilder<NavigationHUD>& t);

  // The camera the map turns with: the camera's object for now, the Camera component once the
  // widgets have it.
  Ref<GameObject> playerCamera;
  Ref<GameObject> playerTransform;  // the map's centre

  [[nodiscard]] Vec3 mapCentre() const;   // Get the world point under the map's centre.
  [[nodiscard]] float mapHeading() const;  // Get the map's turn in degrees about y (0: north up).
};

// ---- a thing shown on the minimap ----

class MapMarker final : public Component {
 public:
  static void reflect(TypeBuilder<MapMarker>& t);
};

}  // namespace ls
