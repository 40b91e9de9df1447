/*
 * Picks the row of a small table that covers the selected level and switches the houses to match.
 */
#include "progress/changehouse.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "progress/levelmanager.h"

#include <array>

void changehouse::reflect(ls::TypeBuilder<changehouse>& t) { t.field("houses", &changehouse::houses); }
LS_REGISTER_COMPONENT(changehouse);

namespace {

// For each variant, the house switched on and the two switched off, in the order they go off.
struct Variant {
  int firstLevel, lastLevel;
  std::size_t on;
  std::array<std::size_t, 2> off;
};
// Both level bounds are inclusive. Level 6 falls in the second row: house 1 goes on, then 0 and 2
// go off.
constexpr std::array kVariants{
    Variant{1, 4, 0, {1, 2}},
    Variant{5, 8, 1, {0, 2}},
    Variant{9, 12, 2, {1, 0}},
};

}  // namespace

void changehouse::onStart() {
  // The table indexes entries 0 to 2, so a shorter list would be read past its end.
  if (houses.size() < 3) {
    log().errorf("progress: [{}] changehouse needs three houses, it has {}; no house is changed", gameObject().path(),
                 houses.size());
    return;
  }
  // Without a running engine this is 0, which matches no row.
  const int key = levelmanager::GetLevel();
  for (const Variant& v : kVariants) {
    if (key < v.firstLevel || key > v.lastLevel) continue;
    if (houses[v.on]) houses[v.on]->setActive(true);
    for (std::size_t i : v.off)
      if (houses[i]) houses[i]->setActive(false);
    return;
  }
}
