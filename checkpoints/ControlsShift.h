#pragma once
// Holds the sit-in button so that scene bindings can show or hide it.

#include "platform/core/Component.h"

namespace ls {
class Button;
class Canvas;
}  // namespace ls

class ControlsShift : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<ControlsShift>& t);

  ls::Ref<ls::Button> SitIn;            // the get-into-the-vehicle button
  ls::Ref<ls::Canvas> PersonControl;    // kept with the scene; nothing reads it
  ls::Ref<ls::Canvas> VehicleControl;   // kept with the scene; nothing reads it

  void ShowButton();  // Show the sit-in button.
  void HideButton();  // Hide the sit-in button.
};
