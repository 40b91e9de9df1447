#pragma once
// Gives a list of materials their new textures when it starts: material i takes texture i.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <vector>

class lvl1scr : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<lvl1scr>& t);

  std::vector<ls::MaterialRef> chmats;  // the materials, in order
  std::vector<ls::TextureRef> chtexts;  // at least as many textures

  void onStart() override;  // called once: every swap, in order
};
