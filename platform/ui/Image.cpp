/*
 * Registers the picture's fields for scenes and ties the fill amount to the unit range on both
 * ways in, through clampUnit in the setter and unitFloatType on the scene field.
 */
#include "platform/ui/Image.h"

#include "platform/core/Reflection.h"
#include "platform/core/UnitFloat.h"

using FillMethod = ls::FillMethod;
LS_ENUM(FillMethod, {"None", ls::FillMethod::None}, {"Horizontal", ls::FillMethod::Horizontal},
        {"Vertical", ls::FillMethod::Vertical}, {"Radial360", ls::FillMethod::Radial360});

namespace ls {

void Image::reflect(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("material", &Image::material)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount_, unitFloatType());
}
LS_REGISTER_COMPONENT(Image);

void Image::setFillAmount(float amount) { fillAmount_ = clampUnit(amount); }

// The image's own tint is not multiplied in here.
Color Image::materialColor() const { return material ? material->color : Color::white(); }

}  // namespace ls
