#pragma once
// The walking player's side of getting into a vehicle: it looks ahead for a vehicle, offers the
// HUD's sit-in button while one is in front, and seats the player with a fade when it is pressed.
// The level also uses it to start with the player already seated.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <vector>

namespace ls {
class Button;
class Collider;
struct Bounds;
}
class GameManager;

// Kind of walking player: decides the height of the look-ahead ray.
enum class PlayerType : int32_t { FPS = 0, TPS = 1 };
LS_ENUM(PlayerType, {"FPS", PlayerType::FPS}, {"TPS", PlayerType::TPS});

class Kart_EnterExitPlayer : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Kart_EnterExitPlayer>& t);

  PlayerType playerType = PlayerType::FPS;
  ls::Ref<ls::GameObject> rootOfPlayer;  // the object seated in a vehicle; the own root when unset
  float maxRayDistance = 2;              // length of the look-ahead ray
  float rayHeight = 1;                   // height of the ray above the player (TPS only)
  ls::Ref<ls::GameObject> TPSCamera;     // the walking camera rig: on exactly while this is enabled
  ls::Ref<GameManager> gameManager;      // found through the tag "GameManager" when unset

  // lifecycle
  void onStart() override;    // called once: references, vehicle camera off, sit-in button bound
  void onEnable() override;   // called when shown: the walking camera comes on
  void onDisable() override;  // called when switched off (the player is seated): camera off
  void onUpdate() override;   // called each frame: the look-ahead

  // getting in
  void Sitin();                           // Seat the player in the vehicle in front (the sit-in button).
  void startSitIn(ls::Ref<ls::GameObject> Mycar);  // Seat the player in Mycar at once, without a fade.

 private:
  ls::Routine SitCar(ls::Ref<ls::GameObject> car);
  void findGameManager();
  [[nodiscard]] ls::GameObject* vehicleHit() const;  // the vehicle of the last look-ahead hit, or nullptr
  // Whether a collider of a vehicle's objects meets `span` (the box round the look-ahead).
  [[nodiscard]] bool vehicleWithin(const ls::Bounds& span);

  ls::Ref<ls::Button> SitInCar;    // the HUD's sit-in button
  ls::Ref<ls::GameObject> hit2;    // what the last look-ahead hit; empty when nothing or no vehicle
  // The colliders of every active vehicle's objects, found again when the hierarchy changes.
  std::vector<ls::Ref<ls::Collider>> vehicleColliders_;
  uint64_t vehiclesFoundAt_ = 0;  // the hierarchy version they were found at
};
