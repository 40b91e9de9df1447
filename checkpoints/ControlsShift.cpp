/*
 * Switches the whole object carrying the SitIn button on or off through two operations registered
 * by name; with SitIn unset, both do nothing.
 */
#include "checkpoints/ControlsShift.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Reflection.h"

void ControlsShift::reflect(ls::TypeBuilder<ControlsShift>& t) {
  t.field("SitIn", &ControlsShift::SitIn)
      .field("PersonControl", &ControlsShift::PersonControl)
      .field("VehicleControl", &ControlsShift::VehicleControl)
      .op("ShowButton", &ControlsShift::ShowButton)
      .op("HideButton", &ControlsShift::HideButton);
}
LS_REGISTER_COMPONENT(ControlsShift);

void ControlsShift::ShowButton() {
  if (SitIn) SitIn->gameObject().setActive(true);
}

void ControlsShift::HideButton() {
  if (SitIn) SitIn->gameObject().setActive(false);
}
