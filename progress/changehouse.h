#pragma once
// The house variant of the game scene: levels 1 to 4 play in the first house, 5 to 8 in the
// second, 9 to 12 in the third. Chosen once, when the component starts, by the selected level;
// for any other level every house keeps the state the scene gave it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class changehouse : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<changehouse>& t);

  std::vector<ls::Ref<ls::GameObject>> houses;  // the three variants, entries 0, 1 and 2

  void onStart() override;  // called once: one house on, the other two off
};
