/*
 * Swaps a button for a pop-up while time stands still, then routes each of the three choices
 * through choose(), which stores two steering flags and reverses the swap.
 */
#include "activities/switchcontrols.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/vehicle/VehicleSettings.h"

void switchcontrols::reflect(ls::TypeBuilder<switchcontrols>& t) {
  t.field("btn", &switchcontrols::btn)
      .field("controlpopup", &switchcontrols::controlpopup)
      .field("car", &switchcontrols::car)
      .op("controls", &switchcontrols::controls)
      .op("ChangeControl1", &switchcontrols::ChangeControl1)
      .op("ChangeControl2", &switchcontrols::ChangeControl2)
      .op("ChangeControl3", &switchcontrols::ChangeControl3);
}
LS_REGISTER_COMPONENT(switchcontrols);

void switchcontrols::controls() {
  if (btn) btn->setActive(false);
  if (controlpopup) controlpopup->setActive(true);
  time().setTimeScale(0);
}

// Writes both flags every time, so the previous choice never lingers: tilt followed by wheel goes
// from (true, false) to (false, true).
void switchcontrols::choose(bool tilt, bool wheel) {
  auto& settings = engine().service<ls::VehicleSettings>();
  settings.useTiltSteering = tilt;
  settings.useSteeringWheel = wheel;
  if (controlpopup) controlpopup->setActive(false);
  if (btn) btn->setActive(true);
  // Sets normal speed outright; the scale in force before controls() is not remembered.
  time().setTimeScale(1);
}

void switchcontrols::ChangeControl1() { choose(false, false); }
void switchcontrols::ChangeControl2() { choose(true, false); }
void switchcontrols::ChangeControl3() { choose(false, true); }
