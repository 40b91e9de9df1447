#pragma once
// A grid layout: places the active children that have a RectTransform in cells of one size, row
// by row from the upper-left corner, with a spacing between cells. The number of columns is fixed,
// follows from a fixed number of rows, or (flexible) is as many as fit in the grid's width. Each
// frame it lays its children out again, so children added or shown join the grid.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstddef>

namespace ls {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup final : public Component {
 public:
  static void reflect(TypeBuilder<GridLayoutGroup>& t);

  Vec2 cellSize{100, 100};
  Vec2 spacing;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;  // columns or rows, as `constraint` says (at least 1)

  // Get the number of columns the grid uses for `children` cells.
  [[nodiscard]] int columnCount(std::size_t children) const;
  void layout();  // Place the children in their cells now.

  void onUpdate() override { layout(); }
};

}  // namespace ls
