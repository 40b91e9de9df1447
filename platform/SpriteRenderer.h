#pragma once
// A sprite drawn in the scene (not on a canvas), tinted by a colour.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

class SpriteRenderer final : public Component {
 public:
  static void reflect(TypeBuilder<SpriteRenderer>& t);

  SpriteRef sprite;
  Color color;  // white by default
};

}  // namespace ls
