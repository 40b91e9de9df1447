#pragma once
// A grid layout that follows the screen's shape: wide cells in rows of `horizontalGridSize` on a
// landscape (or square) screen, narrow ones in `verticalGridSize` on a portrait screen.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Puzzlebox {

class PZBDynamicGrid : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBDynamicGrid>& t);

  ls::Vec2 horizontalCellSize{260, 120};
  int horizontalGridSize = 3;
  ls::Vec2 verticalCellSize{180, 80};
  int verticalGridSize = 1;
  float currentAspectRatio = 0;  // screen width ÷ height in whole numbers

  void onWake() override { UpdateGrid(); }    // called once
  void onUpdate() override { UpdateGrid(); }  // called each frame

  void UpdateGrid();  // Set the grid layout's cell size and constraint for the screen's shape.
};

}  // namespace Puzzlebox
