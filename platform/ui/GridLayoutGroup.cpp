/*
 * Arranges a grid by rewriting the anchors, size and position of its active children that have a
 * RectTransform. layout() collects them in child order, asks columnCount() how many go in a row,
 * and derives each row and column from the index. An inactive child takes no cell, so hiding one
 * closes its gap at the next layout.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Scene-file messages name the type without the namespace.
using GridConstraint = ls::GridConstraint;
LS_ENUM(GridConstraint, {"Flexible", ls::GridConstraint::Flexible},
        {"FixedColumnCount", ls::GridConstraint::FixedColumnCount}, {"FixedRowCount", ls::GridConstraint::FixedRowCount});

namespace ls {

void GridLayoutGroup::reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.field("cellSize", &GridLayoutGroup::cellSize)
      .field("spacing", &GridLayoutGroup::spacing)
      .field("constraint", &GridLayoutGroup::constraint)
      .field("constraintCount", &GridLayoutGroup::constraintCount);
}
LS_REGISTER_COMPONENT(GridLayoutGroup);

int GridLayoutGroup::columnCount(std::size_t children) const {
  int n = static_cast<int>(children);
  int count = std::max(constraintCount, 1);
  switch (constraint) {
    case GridConstraint::FixedColumnCount: return count;
    // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2) / 3
    // = 3 columns.
    case GridConstraint::FixedRowCount: return std::max(1, (n + count - 1) / count);
    case GridConstraint::Flexible: break;
  }
  auto* rect = getComponent<RectTransform>();
  float step = cellSize.x + spacing.x;
  if (!rect || step <= 0) return std::max(n, 1);
  // A row of n cells has n - 1 gaps, so one spacing is added to the width: 320 wide with cells of
  // 100 and spacing 10 gives 330 / 110 = 3.
  int fit = toIntSaturated(std::floor((rect->size().x + spacing.x) / step));
  return std::max(fit, 1);
}

void GridLayoutGroup::layout() {
  std::vector<RectTransform*> cells;
  for (std::size_t i = 0; i < gameObject().childCount(); ++i) {
    GameObject* c = gameObject().child(i);
    if (!c->activeSelf()) continue;
    if (auto* r = c->getComponent<RectTransform>()) cells.push_back(r);
  }
  int columns = columnCount(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    RectTransform& r = *cells[i];
    int col = static_cast<int>(i) % columns;
    int row = static_cast<int>(i) / columns;
    // Cells hang from the upper-left corner of the grid's rectangle.
    r.anchorMin = r.anchorMax = Vec2{0, 1};
    r.sizeDelta = cellSize;
    // The position refers to the pivot, hence the pivot's share of the cell. With cells of 100,
    // spacing 10, a centred pivot and 3 columns, index 4 is column 1, row 1, and lands at (160,
    // -160).
    float x = static_cast<float>(col) * (cellSize.x + spacing.x) + cellSize.x * r.pivot.x;
    float y = static_cast<float>(row) * (cellSize.y + spacing.y) + cellSize.y * (1 - r.pivot.y);
    // This comes after the anchors are set because setAnchoredPosition measures from them.
    r.setAnchoredPosition({x, -y});
  }
}

}  // namespace ls
