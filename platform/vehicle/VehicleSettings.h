#pragma once
// The vehicle package's shared settings: one set for every vehicle of the run, kept across scene
// loads (engine.service<VehicleSettings>()).
//
// Steering on a phone comes from the on-screen buttons, the device's tilt or an on-screen steering
// wheel. The buttons and the wheel both write CarController::steerInput; with tilt steering the car
// reads the "Tilt" input axis (the sideways lean of the device, -1 to 1) instead.

#include "platform/core/Engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace ls {

class VehicleSettings final : public Service {
 public:
  explicit VehicleSettings(Engine&) {}

  std::string enterExitKey = "F";  // the keyboard key that gets the player in and out
  bool keepEnginesAlive = false;   // engines keep running when the driver leaves
  bool useTiltSteering = false;    // steer by leaning the device
  bool useSteeringWheel = false;   // steer with the on-screen wheel instead of the buttons

  // by name, for scenario scripts and checks ("enterExitKey", "keepEnginesAlive", ...)
  // Set a setting from text; false with `error` set when the name or the value does not fit.
  bool set(std::string_view name, std::string_view value, std::string& error);
  // Get a setting as text ("F", "true"), or nothing for an unknown name.
  [[nodiscard]] std::optional<std::string> get(std::string_view name) const;
};

}  // namespace ls
