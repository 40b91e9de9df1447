#pragma once
// On-screen text (registered as "Text").

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace ls {

class Text final : public Component {
 public:
  static void reflect(TypeBuilder<Text>& t);

  std::string text;
  Color color;
};

}  // namespace ls
