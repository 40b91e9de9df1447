/*
 * Each notifying setter takes value() first, stores the new state, then calls notifyIfChanged,
 * which clamps again and compares. Drags and normalized writes go through setValue, so they follow
 * the same path. Only onWake and setValueWithoutNotify store a value silently.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Interaction.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace ls {

void Slider::reflect(TypeBuilder<Slider>& t) {
  t.field("interactable", &Slider::interactable)
      .field("minValue", &Slider::min_)
      .field("maxValue", &Slider::max_)
      .field("wholeNumbers", &Slider::whole_)
      .field("value", &Slider::value_)
      .field("onValueChanged", &Slider::onValueChanged, valueBindingListType())
      .op("SetValue", &Slider::setValue);
}
LS_REGISTER_COMPONENT(Slider);

float Slider::clamped(float v) const {
  // NaN fails every comparison, so std::clamp would hand it back unchanged.
  if (std::isnan(v)) v = min_;
  // The ends may be crossed, for example after setMinValue(5) with a maximum of 1, and std::clamp
  // needs lo <= hi.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return whole_ ? roundHalfEven(v) : v;
}

void Slider::onWake() {
  // The scene's value may lie outside its range.
  value_ = clamped(value_);
}

void Slider::onInputEvent(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Drag && e.control == "value" && canBeUsed()) setValue(e.x);
}

void Slider::setValueWithoutNotify(float v) { value_ = clamped(v); }

void Slider::setValue(float v) {
  float before = value();
  value_ = clamped(v);
  notifyIfChanged(before);
}

void Slider::notifyIfChanged(float before) {
  value_ = clamped(value_);
  if (value_ == before) return;
  // A binding may destroy this slider, so the Ref is tested before valueChanged is touched.
  Ref<Slider> self(this);
  invokeValueBindings(*this, onValueChanged, Value(value_));
  if (self) valueChanged.invoke(value_);
}

// A change of the range moves the value into it, and that is a change of the value.
void Slider::setMinValue(float v) {
  // Read before min_ changes, since value() clamps to the current range. With value 2 in 0 to 10,
  // a new minimum of 5 compares 2 with 5 and notifies.
  float before = value();
  min_ = v;
  notifyIfChanged(before);
}

void Slider::setMaxValue(float v) {
  float before = value();
  max_ = v;
  notifyIfChanged(before);
}

void Slider::setWholeNumbers(bool on) {
  float before = value();
  whole_ = on;
  notifyIfChanged(before);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  return (value() - min_) / (max_ - min_);
}

void Slider::setNormalizedValue(float fraction) { setValue(min_ + (max_ - min_) * clamp01(fraction)); }

bool Slider::canBeUsed(std::string* why) const { return canBeUsedByPerson(*this, interactable, why); }

}  // namespace ls
