#pragma once
// Where the bot touches the screen, shown as a person's finger would be: a ring that shrinks and
// fades where it pressed a button or picked a list entry, and a dot that follows its joystick drag.
// The play command hands it every event the bot feeds (the input's observer); it draws over
// everything and changes nothing.

#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "window/OverlayLayer.h"

#include <string>

namespace ls::window {

class BotPointer final : public OverlayLayer {
 public:
  explicit BotPointer(GameWindow& window) : window_(window) {}
  // Note an event the bot fed; presses, choices and stick drags are shown.
  void show(const InputEvent& e);
  void draw(const FrameContext& frame) override;

  [[nodiscard]] bool visible() const { return left_ > 0; }
  [[nodiscard]] Vec2 where() const { return at_; }

 private:
  GameWindow& window_;
  Vec2 at_;
  int left_ = 0;  // window frames it stays on the screen
  bool drag_ = false;
};

}  // namespace ls::window
