/*
 * Picks one of two pairs of cell size and constraint count for the grid layout on the same object.
 * The check runs on waking and once per frame, so a turned or resized screen is picked up without
 * an event.
 */
#include "quiz/PZBDynamicGrid.h"

#include "platform/core/Engine.h"
#include "platform/ui/GridLayoutGroup.h"

namespace Puzzlebox {

void PZBDynamicGrid::reflect(ls::TypeBuilder<PZBDynamicGrid>& t) {
  t.field("horizontalCellSize", &PZBDynamicGrid::horizontalCellSize)
      .field("horizontalGridSize", &PZBDynamicGrid::horizontalGridSize)
      .field("verticalCellSize", &PZBDynamicGrid::verticalCellSize)
      .field("verticalGridSize", &PZBDynamicGrid::verticalGridSize)
      .field("currentAspectRatio", &PZBDynamicGrid::currentAspectRatio)
      .op("UpdateGrid", &PZBDynamicGrid::UpdateGrid);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBDynamicGrid);

void PZBDynamicGrid::UpdateGrid() {
  const ls::Screen& screen = engine().screen();
  // Whole-number division: 1920 by 1080 gives 1 and 1080 by 1920 gives 0, so the test below splits
  // landscape and square from portrait. A height of 0 counts as landscape.
  const int ratio = screen.height() > 0 ? screen.width() / screen.height() : 1;
  if (auto* grid = getComponent<ls::GridLayoutGroup>()) {
    const bool wide = ratio >= 1;
    grid->cellSize = wide ? horizontalCellSize : verticalCellSize;
    grid->constraintCount = wide ? horizontalGridSize : verticalGridSize;
  }
  currentAspectRatio = static_cast<float>(ratio);
}

}  // namespace Puzzlebox
