#pragma once
// The vehicle's side of getting in and out: it seats the player, hands the cameras, the minimap
// and the control canvases over to the vehicle, reports the change to the level, and reverses all
// of it on the way out. It sits beside the vehicle controller's car component.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <string>

namespace ls {
class Button;
class CarController;
}  // namespace ls
class GameManager;
class LevelManager;

class Kart_EnterExitCar : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<Kart_EnterExitCar>& t);

  ls::Ref<ls::GameObject> getOutPosition;  // where the player gets out; made 1.5 units left when unset
  ls::Ref<ls::GameObject> Driver;          // driver figure, shown while the player drives
  bool isPlayerIn = false;                 // the player sits in this vehicle
  float waitTime = 1;                      // seconds after getting in before getting out is accepted
  std::string sitInObjectiveName = "SitInCar";
  std::string GetOutObjectiveName = "GetOutofCar";

  // lifecycle
  void onWake() override;    // called once: references, the get-out button bound
  void onStart() override;   // called once: the dashboard goes off at the end of the frame
  void onUpdate() override;  // called each frame: the key path, the get-out button

  // getting in and out
  ls::Routine Act(ls::Ref<ls::GameObject> fpsplayer);  // Get the player in (the message "Act").
  void GetOutofCar();  // Get out with fades and reports (the get-out button).
  void GetIn();        // Seat the player and hand everything over to the vehicle.
  void GetOut();       // Put the player back on its feet beside the vehicle.

 private:
  ls::Routine DashboardOff();
  void findReferences();
  [[nodiscard]] LevelManager* level() const;
  [[nodiscard]] float speed() const;

  ls::Ref<ls::CarController> carController;
  ls::Ref<ls::GameObject> carCamera;  // the scene's vehicle camera
  ls::Ref<ls::GameObject> player;     // the player being carried
  ls::Ref<ls::GameObject> dashboard;
  ls::Ref<GameManager> gameManager;
  ls::Ref<ls::Button> GetOutCar;      // the HUD's get-out button
  bool opened = false;                // got in, and no get-out started yet
  bool temp = false;                  // within waitTime after getting in
};
