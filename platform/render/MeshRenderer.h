#pragma once
// A mesh drawn with a material. The material is shared: changing its main texture or colour shows
// on every renderer that uses it (a texture swap re-skins every wall that shares the material).

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace ls {

class MeshRenderer final : public Component {
 public:
  static void reflect(TypeBuilder<MeshRenderer>& t);

  MaterialRef material;  // shared with every renderer naming the same material
};

}  // namespace ls
