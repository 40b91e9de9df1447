#pragma once
// The mouse and the touch screen on the canvases. A press goes where CanvasLayout's hit test says
// (the topmost widget under the point; nothing when a panel covers it) and becomes the same
// InputEvent a scenario's `press` feeds, on release over the same widget, so a widget a person could
// not press does not react. Joysticks, sliders and pedals follow a drag; a dropdown opens its list
// in the window and a tap on an entry feeds InputEvent::choose. The pointer's own state (what is
// under it, what is held, which list is open) is the window's, read by the canvas layer to draw
// hover and pressed states; the game sees only the events.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/CanvasLayout.h"
#include "window/EventHandler.h"

#include <string>

namespace ls {
class Dropdown;
class GameObject;
}  // namespace ls

namespace ls::window {

class PointerInput final : public EventHandler {
 public:
  explicit PointerInput(GameWindow& window) : window_(window) {}
  [[nodiscard]] bool handleEvent(const SDL_Event& event, GameWindow& window) override;

  // what the canvas layer draws
  [[nodiscard]] GameObject* hovered() const { return hovered_.get(); }
  [[nodiscard]] GameObject* held() const { return held_.get(); }
  [[nodiscard]] Dropdown* openList() const { return openList_.get(); }
  // Get the rectangle of entry `i` of the open list under the dropdown's rectangle `box`.
  [[nodiscard]] static PixelRect listEntry(const PixelRect& box, int i);

  // Press, drag or release at a point in drawable pixels (the bot's taps in the window use it too).
  void down(Vec2 at);
  void move(Vec2 at);
  void up(Vec2 at);

 private:
  [[nodiscard]] Vec2 toPixels(float x, float y) const;
  void layout();
  void dragTo(Vec2 at);
  void releaseDrag();

  GameWindow& window_;
  CanvasLayout layout_;
  Ref<GameObject> hovered_, held_;
  Ref<Dropdown> openList_;
  std::string heldPath_;   // the widget's path when it was pressed (it may move or go)
  PixelRect heldRect_;
  int fingers_ = 0;
};

}  // namespace ls::window
