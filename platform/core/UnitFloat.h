#pragma once
// A float field kept within 0..1 (a fill amount, a volume): scene files and scenario scripts that
// give a value outside the range get the nearest end of it, as the widget's own setter does.

#include "platform/core/Reflection.h"

namespace ls {

// Clamp to 0..1; NaN reads as 0.
[[nodiscard]] float clampUnit(float v);
// Get the value type of a float field kept within 0..1.
[[nodiscard]] const ValueType& unitFloatType();

}  // namespace ls
