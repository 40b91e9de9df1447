#pragma once
// Work done every window frame around the engine's frame: a recorder writes down what the frame
// received, a replay feeds the recorded input, hot reload swaps the scene between frames, the bot
// in the window presses its buttons. Order of a window frame:
//   poll events (the handler chain) -> the clock picks dt -> beforeFrame hooks -> engine.frame(dt)
//   -> afterFrame hooks -> draw the world, the screen effect, the overlay layers -> present.

#include "window/FrameContext.h"
#include "window/Registry.h"

namespace ls::window {

class FrameHook {
 public:
  virtual ~FrameHook() = default;
  // Called before the engine's frame, with the dt it is about to run (input fed here is the frame's).
  virtual void beforeFrame(const FrameContext& frame) {}
  // Called after the engine's frame, before anything is drawn.
  virtual void afterFrame(const FrameContext& frame) {}
};

}  // namespace ls::window
