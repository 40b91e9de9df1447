#pragma once
// Text shown in the 3D scene (a label over a character, a score on a board), not on a canvas.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace ls {

class TextMesh final : public Component {
 public:
  static void reflect(TypeBuilder<TextMesh>& t);

  std::string text;
  Color color;  // white by default
};

}  // namespace ls
