/*
 * Turns the speed of the assigned car into a displayed number each frame. Without a car, the last
 * number stays.
 */
#include "platform/vehicle/Dashboard.h"

#include "platform/core/Math.h"
#include "platform/vehicle/CarController.h"
#include "platform/core/Reflection.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace ls {

void Dashboard::reflect(TypeBuilder<Dashboard>& t) {
  t.field("vehicle", &Dashboard::vehicle)
      .field("speedText", &Dashboard::speedText)
      .field("shownSpeed", &Dashboard::shownSpeed)
      .op("SetVehicle", &Dashboard::SetVehicle);
}
LS_REGISTER_COMPONENT(Dashboard);

void Dashboard::SetVehicle(Ref<CarController> car) { vehicle = std::move(car); }

void Dashboard::onUpdate() {
  if (!vehicle) return;
  constexpr float kKmhPerUnitPerSecond = 3.6f;
  // The sign is dropped, so reversing at 5 units per second shows 18. The number is kept even when
  // there is no text to write to.
  shownSpeed = toIntSaturated(std::round(std::fabs(vehicle->speed) * kKmhPerUnitPerSecond));
  if (speedText) speedText->text = formatNumber(shownSpeed);
}

}  // namespace ls
