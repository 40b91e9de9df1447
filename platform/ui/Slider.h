#pragma once
// A slider: a value within a range (whole numbers only, if asked). The value is kept within the
// range whoever sets it, and follows when the range changes. A change of the value runs the
// scene's value bindings with the new value, then the listeners added in code.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ValueBinding.h"

#include <string>
#include <vector>

namespace ls {

class Slider final : public Component {
 public:
  static void reflect(TypeBuilder<Slider>& t);

  bool interactable = true;
  std::vector<ValueBinding> onValueChanged;
  Event<float> valueChanged;  // listeners added in code

  // range
  [[nodiscard]] float minValue() const { return min_; }
  [[nodiscard]] float maxValue() const { return max_; }
  [[nodiscard]] bool wholeNumbers() const { return whole_; }
  void setMinValue(float v);   // Set the lower end; the value follows into the range (and notifies).
  void setMaxValue(float v);   // Set the upper end; the value follows into the range (and notifies).
  void setWholeNumbers(bool on);

  // value
  [[nodiscard]] float value() const { return clamped(value_); }
  void setValue(float v);      // Set the value (clamped, rounded for whole numbers); notifies on a change.
  void setValueWithoutNotify(float v);
  [[nodiscard]] float normalizedValue() const;  // Get the value as a fraction of the range (0 for an empty range).
  void setNormalizedValue(float fraction);

  // Check if a person could drag it now; `why` says what stops it.
  [[nodiscard]] bool canBeUsed(std::string* why = nullptr) const;

  void onWake() override;
  void onInputEvent(const InputEvent& e) override;  // drag "value": setValue(x) when a person could

 private:
  [[nodiscard]] float clamped(float v) const;
  void notifyIfChanged(float before);

  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  float value_ = 0;
};

}  // namespace ls
