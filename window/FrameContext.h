#pragma once
// What every extension of the window is handed each frame.

#include <cstdint>

namespace ls {
class Engine;
}

namespace ls::window {

class GameWindow;

struct FrameContext {
  GameWindow& window;
  Engine& engine;
  int width = 0, height = 0;  // the drawable size in pixels (it changes with resizes and F11)
  float dt = 0;               // unscaled seconds this frame advances the game, as the clock chose
  uint64_t frame = 0;         // window frames since it opened
};

}  // namespace ls::window
