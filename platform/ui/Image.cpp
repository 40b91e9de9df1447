#include "platform/ui/Image.h"

#include "platform/core/Reflection.h"
#include "platform/core/UnitFloat.h"

namespace ls {

void Image::reflect(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("material", &Image::material)
      .field("fillAmount", &Image::fillAmount_, unitFloatType());
}
LS_REGISTER_COMPONENT(Image);

void Image::setFillAmount(float amount) { fillAmount_ = clampUnit(amount); }

Color Image::materialColor() const { return material ? material->color : Color::white(); }

}  // namespace ls
