#include "window/input/PointerInput.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchPedal.h"
#include "window/GameWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace ls::window {
namespace {

const Registrar<EventHandler> kPointer("pointer", HandlerOrder::kGameInput,
                                       [](GameWindow& w) { return std::make_unique<PointerInput>(w); });

}  // namespace

PixelRect PointerInput::listEntry(const PixelRect& box, int i) {
  return {box.x, box.y + box.h * static_cast<float>(i + 1), box.w, box.h};
}

Vec2 PointerInput::toPixels(float x, float y) const {
  // Mouse coordinates are in window points; the layout is in drawable pixels (they differ on HiDPI).
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.sdlWindow(), &ww, &wh);
  float sx = ww > 0 ? static_cast<float>(window_.width()) / static_cast<float>(ww) : 1;
  float sy = wh > 0 ? static_cast<float>(window_.height()) / static_cast<float>(wh) : 1;
  return {x * sx, y * sy};
}

void PointerInput::layout() { layout_.build(window_.engine(), window_.width(), window_.height()); }

bool PointerInput::handleEvent(const SDL_Event& e, GameWindow&) {
  Input& in = window_.engine().input();
  switch (e.type) {
    case SDL_MOUSEMOTION: move(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool isDown = e.type == SDL_MOUSEBUTTONDOWN;
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      Vec2 at = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      in.feed(InputEvent::pointer(at.x, at.y));
      in.feed(InputEvent::mouseButton(button, isDown));
      if (button == 0) isDown ? down(at) : up(at);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      // SDL also turns the first finger into mouse events, which press the widgets; here the
      // game learns how many fingers there are.
      fingers_ = std::max(0, fingers_ + (e.type == SDL_FINGERDOWN ? 1 : -1));
      in.feed(InputEvent::touches(fingers_));
      return true;
    default: return false;
  }
}

void PointerInput::move(Vec2 at) {
  layout();
  Component* w = layout_.pressTarget(at);
  hovered_ = w ? &w->gameObject() : nullptr;
  window_.engine().input().feed(InputEvent::pointer(at.x, at.y));
  if (held_) dragTo(at);
}

void PointerInput::down(Vec2 at) {
  layout();
  // An open list takes the tap first: on an entry it chooses it, anywhere else it closes.
  if (Dropdown* d = openList_.get()) {
    openList_ = nullptr;
    const LaidOutElement* box = layout_.find(d->gameObject());
    if (box) {
      for (int i = 0; i < static_cast<int>(d->options().size()); ++i)
        if (listEntry(box->rect, i).contains(at)) {
          window_.engine().input().feed(InputEvent::choose(d->gameObject().path(), i));
          return;
        }
      if (box->rect.contains(at)) return;  // a tap on the box closes it
    }
  }
  Component* w = layout_.pressTarget(at);
  if (!w) return;
  held_ = &w->gameObject();
  heldPath_ = w->gameObject().path();
  heldRect_ = layout_.find(w->gameObject())->rect;
  if (auto* d = dynamic_cast<Dropdown*>(w)) {
    held_ = nullptr;
    if (d->canBeUsed()) openList_ = d;
    return;
  }
  dragTo(at);
}

void PointerInput::dragTo(Vec2 at) {
  GameObject* o = held_.get();
  if (!o) return;
  Input& in = window_.engine().input();
  if (o->getComponent<Joystick>()) {
    // The stick's reach is half the base's size; y grows upwards for the game.
    Vec2 c = heldRect_.centre();
    float reach = std::max(1.0f, std::min(heldRect_.w, heldRect_.h) / 2);
    Vec2 s{(at.x - c.x) / reach, (c.y - at.y) / reach};
    float m = s.magnitude();
    if (m > 1) s = s * (1 / m);
    in.feed(InputEvent::drag(heldPath_, "stick", s.x, s.y));
  } else if (auto* slider = o->getComponent<Slider>()) {
    float f = heldRect_.w > 0 ? std::clamp((at.x - heldRect_.x) / heldRect_.w, 0.0f, 1.0f) : 0;
    in.feed(InputEvent::drag(heldPath_, "value", slider->minValue() + f * (slider->maxValue() - slider->minValue())));
  } else if (auto* pedal = o->getComponent<TouchPedal>()) {
    // A finger that slides off the pedal lets go of it.
    bool on = heldRect_.contains(at);
    if (pedal->vehicle) in.feed(InputEvent::drag(pedal->vehicle->path(), pedal->control, on ? pedal->value : 0));
  }
}

void PointerInput::releaseDrag() {
  GameObject* o = held_.get();
  if (!o) return;
  Input& in = window_.engine().input();
  if (o->getComponent<Joystick>()) in.feed(InputEvent::drag(heldPath_, "stick", 0, 0));
  if (auto* pedal = o->getComponent<TouchPedal>(); pedal && pedal->vehicle)
    in.feed(InputEvent::drag(pedal->vehicle->path(), pedal->control, 0));
}

void PointerInput::up(Vec2 at) {
  if (!held_) return;
  layout();
  releaseDrag();
  // A click is a press and a release on the same button, as on a phone.
  if (held_->getComponent<Button>()) {
    Component* w = layout_.pressTarget(at);
    if (w && &w->gameObject() == held_.get()) window_.engine().input().feed(InputEvent::press(heldPath_));
  }
  held_ = nullptr;
}

}  // namespace ls::window
