#pragma once
// The window's SDL events pass down a chain of handlers in order; the first that consumes an event
// ends its way. The window's own keys come first (F11 fullscreen), then an open overlay that must
// catch what falls on it (the reload errors), then the game's input (pointer, keys, gamepad into
// Input::feed). The window itself sees a quit and every resize before the chain, whatever it does.

#include "window/FrameContext.h"
#include "window/Registry.h"

#include <SDL2/SDL_events.h>

namespace ls::window {

class EventHandler {
 public:
  virtual ~EventHandler() = default;
  // Handle one event; true consumes it (no later handler sees it). Called while the window polls,
  // before the frame's hooks and the engine frame.
  [[nodiscard]] virtual bool handleEvent(const SDL_Event& event, GameWindow& window) = 0;
};

namespace HandlerOrder {
inline constexpr int kWindowKeys = 0;      // F11 and the window's own shortcuts
inline constexpr int kOverlay = 100;       // an overlay that is open catches clicks and keys
inline constexpr int kGameInput = 500;     // everything a person does to play
}  // namespace HandlerOrder

}  // namespace ls::window
