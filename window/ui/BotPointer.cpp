/*
 * Marks on the screen where an event fed by the bot lands. show() finds the object the event
 * names, lays out the canvas to get its rectangle, and stores a point and a frame count; draw()
 * paints the mark while the count is above zero. A press counts down by itself, while a drag stays
 * until the stick returns to 0, 0 or a press takes over.
 */
#include "window/ui/BotPointer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasLayout.h"
#include "window/GameWindow.h"

#include <algorithm>

namespace ls::window {
namespace {

const Registrar<OverlayLayer> kBotPointer("bot pointer", LayerOrder::kFader + 50,
                                          [](GameWindow& w) { return std::make_unique<BotPointer>(w); });

constexpr int kShownFrames = 24;

}  // namespace

void BotPointer::show(const InputEvent& e) {
  bool press = e.kind == InputEvent::Kind::Press || e.kind == InputEvent::Kind::Choose;
  bool stick = e.kind == InputEvent::Kind::Drag && e.control == "stick";
  if (!press && !stick) return;
  Engine& eng = window_.engine();
  GameObject* o = eng.find(e.name);
  if (!o) return;
  CanvasLayout layout;
  layout.build(eng, window_.width(), window_.height());
  const LaidOutElement* el = layout.find(*o);
  if (!el) return;
  at_ = el->rect.centre();
  drag_ = stick;
  if (stick) {
    if (e.x == 0 && e.y == 0) {
      left_ = 0;  // the finger lifts
      return;
    }
    float reach = std::min(el->rect.w, el->rect.h) / 2;
    // Stick y points up and screen y down, hence the minus: y = 1 on a 200-pixel square puts the
    // dot 100 pixels above the centre.
    at_ = {at_.x + e.x * reach, at_.y - e.y * reach};
  }
  left_ = kShownFrames;
}

void BotPointer::draw(const FrameContext& frame) {
  if (left_ <= 0) return;
  float t = static_cast<float>(left_) / kShownFrames;  // 1 just pressed .. 0 gone
  if (!drag_) --left_;
  Batch2D& b = window_.batch2d();
  TextureCache& tex = window_.textures();
  b.begin(frame.width, frame.height);
  float ring = drag_ ? 46 : 30 + 30 * t;
  b.quad({at_.x - ring / 2, at_.y - ring / 2, ring, ring}, tex.get("Images/ui_ring").id, {0, 0, 1, 1},
         {1, 0.85f, 0.2f, drag_ ? 0.9f : t});
  b.quad({at_.x - 9, at_.y - 9, 18, 18}, tex.get("Images/ui_circle").id, {0, 0, 1, 1}, {1, 1, 1, drag_ ? 0.9f : t});
  b.end();
}

}  // namespace ls::window
