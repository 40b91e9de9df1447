#pragma once
// A sprite drawn in the scene (not on a canvas), tinted by a colour.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class SpriteRenderer final : public Component {
 public:
  static void reflect(TypeBuilder<SpriteRenderer>& t);

  SpriteRef sprite;
  Color color;  // white by default
};

}  // namespace ls
