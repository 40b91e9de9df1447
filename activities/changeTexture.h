#pragma once
// Gives two materials their new textures when it starts: material 0 takes texture 0, material 1
// texture 1. Materials are shared, so the change shows on everything that uses them.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <vector>

class changeTexture : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<changeTexture>& t);
  void onStart() override;  // called once: the two swaps

 private:
  std::vector<ls::MaterialRef> newMat;     // two materials
  std::vector<ls::TextureRef> newTexture;  // the textures they receive
};
