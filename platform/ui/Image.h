#pragma once
// An on-screen picture: a sprite tinted by a colour, filled to a fraction (a progress bar, a
// timer ring, a wheel slice). The fill amount is kept within 0..1 whoever sets it.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

// How much of the picture a fill amount below 1 shows: none (the whole picture), a bar growing
// from the left or the bottom, or a clock hand sweeping clockwise from twelve o'clock.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image final : public Component {
 public:
  static void reflect(TypeBuilder<Image>& t);

  SpriteRef sprite;       // empty: a plain rectangle of `color`
  Color color;            // tint, white by default
  MaterialRef material;   // empty: the default UI material (white)
  FillMethod fillMethod = FillMethod::None;

  // fill
  [[nodiscard]] float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);  // Set the filled fraction, clamped to 0..1.

  // Get the colour of its material (white for the default material).
  [[nodiscard]] Color materialColor() const;

 private:
  float fillAmount_ = 1;
};

}  // namespace ls
