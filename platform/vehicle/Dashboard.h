#pragma once
// The vehicle package's dashboard: a display handed the car being driven. Each frame it shows the
// car's speed in km/h as a whole number (in its speed text, when it has one).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class CarController;
class Text;

class Dashboard final : public Component {
 public:
  static void reflect(TypeBuilder<Dashboard>& t);

  Ref<CarController> vehicle;
  Ref<Text> speedText;  // optional
  int shownSpeed = 0;   // km/h, as shown

  void SetVehicle(Ref<CarController> car);  // Show this car from now on.
  void onUpdate() override;                  // refreshes the display
};

}  // namespace ls
