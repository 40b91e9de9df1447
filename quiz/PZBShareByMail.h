#pragma once
// A note to the designer on a share button; it does nothing in the game.

#include "platform/core/Component.h"

#include <string>

namespace Puzzlebox {

class PZBShareByMail : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBShareByMail>& t);

  std::string Warning;
};

}  // namespace Puzzlebox
