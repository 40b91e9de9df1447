#pragma once
// One music object for the whole run: the first scene's music object survives scene loads, and
// the copy that a later scene brings removes itself so the music plays on without a restart.

#include "platform/core/Component.h"

#include <string>

namespace Puzzlebox {

class PZBGlobalMusic : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBGlobalMusic>& t);

  std::string musicTag = "Music";
  float instanceTime = 0;  // never changed

  void onWake() override;   // called once: removes its object when another music object plays
  void onStart() override;  // called once: keeps its object across scene loads
};

}  // namespace Puzzlebox
