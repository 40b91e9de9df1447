/*
 * Events passed to feed() change a pending set of keys and buttons, and beginFrame() compares that
 * set with the previous frame's to work out what is held and what just changed. The key and mouse
 * button getters read only the results of that comparison, so they stay constant between two
 * beginFrame() calls. Axis, pointer and touch values have no pending copy: the last one fed
 * replaces the one before. Widget events wait in a queue until takeWidgetEvents() empties it.
 */
#include "platform/core/Input.h"

#include "platform/core/NumberText.h"

#include <algorithm>

namespace ls {

bool Input::getKey(std::string_view key) const { return held_.count(key) > 0; }
bool Input::getKeyDown(std::string_view key) const { return down_.count(key) > 0; }
bool Input::getKeyUp(std::string_view key) const { return up_.count(key) > 0; }

// An axis keeps its last value across frames, since beginFrame() does not reset it; whoever feeds
// a stick must feed 0 when it is let go.
float Input::getAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool Input::getMouseButton(int button) const { return heldMouse_.count(button) > 0; }
bool Input::getMouseButtonDown(int button) const { return downMouse_.count(button) > 0; }

InputEvent InputEvent::key(std::string name, bool down) {
  InputEvent e;
  e.kind = Kind::Key;
  e.name = std::move(name);
  e.down = down;
  return e;
}

InputEvent InputEvent::axis(std::string name, float value) {
  InputEvent e;
  e.kind = Kind::Axis;
  e.name = std::move(name);
  e.x = value;
  return e;
}

InputEvent InputEvent::mouseButton(int button, bool down) {
  InputEvent e;
  e.kind = Kind::MouseButton;
  e.number = button;
  e.down = down;
  return e;
}

InputEvent InputEvent::pointer(float x, float y) {
  InputEvent e;
  e.kind = Kind::Pointer;
  e.x = x;
  e.y = y;
  return e;
}

InputEvent InputEvent::touches(int count) {
  InputEvent e;
  e.kind = Kind::Touches;
  e.number = count < 0 ? 0 : count;
  return e;
}

InputEvent InputEvent::press(std::string path) {
  InputEvent e;
  e.kind = Kind::Press;
  e.name = std::move(path);
  return e;
}

InputEvent InputEvent::drag(std::string path, std::string control, float x, float y) {
  InputEvent e;
  e.kind = Kind::Drag;
  e.name = std::move(path);
  e.control = std::move(control);
  e.x = x;
  e.y = y;
  return e;
}

InputEvent InputEvent::choose(std::string path, int index) {
  InputEvent e;
  e.kind = Kind::Choose;
  e.name = std::move(path);
  e.number = index;
  return e;
}

std::string describe(const InputEvent& e) {
  auto q = [](const std::string& s) { return "\"" + s + "\""; };
  switch (e.kind) {
    case InputEvent::Kind::Key: return "key " + q(e.name) + (e.down ? " down" : " up");
    case InputEvent::Kind::Axis: return "axis " + q(e.name) + " " + formatNumber(e.x);
    case InputEvent::Kind::MouseButton: return "mouse button " + std::to_string(e.number) + (e.down ? " down" : " up");
    case InputEvent::Kind::Pointer: return "pointer " + formatNumber(e.x) + " " + formatNumber(e.y);
    case InputEvent::Kind::Touches: return "touches " + std::to_string(e.number);
    case InputEvent::Kind::Press: return "press " + q(e.name);
    case InputEvent::Kind::Drag:
      return "drag " + q(e.name) + " " + e.control + " " + formatNumber(e.x) + " " + formatNumber(e.y);
    case InputEvent::Kind::Choose: return "choose " + q(e.name) + " " + std::to_string(e.number);
  }
  // Reached only by a kind outside the enum, since each listed one returns above.
  return "?";
}

void Input::feed(const InputEvent& e) {
  // The observer runs before the event is applied and gets it exactly as fed, so a hand-built
  // touch count of -1 reaches it as -1.
  if (observer_) observer_(e);
  switch (e.kind) {
    // Sets make repeats harmless: feeding a held key down again creates no second edge. Only the
    // state left when beginFrame() runs counts.
    case InputEvent::Kind::Key:
      if (e.down)
        fed_.insert(e.name);
      else
        fed_.erase(e.name);
      break;
    case InputEvent::Kind::Axis: axes_[e.name] = e.x; break;
    case InputEvent::Kind::MouseButton:
      if (e.down)
        fedMouse_.insert(e.number);
      else
        fedMouse_.erase(e.number);
      break;
    case InputEvent::Kind::Pointer: pointer_ = {e.x, e.y}; break;
    // Clamped here as well as in touches(), because an event can be filled in without that
    // factory.
    case InputEvent::Kind::Touches: touchCount_ = e.number < 0 ? 0 : e.number; break;
    case InputEvent::Kind::Press:
    case InputEvent::Kind::Drag:
    case InputEvent::Kind::Choose: widgetEvents_.push_back(e); break;
  }
}

// Swapping leaves the queue empty before the caller handles the result, so an event fed during
// that handling waits for the next call.
std::vector<InputEvent> Input::takeWidgetEvents() {
  std::vector<InputEvent> out;
  out.swap(widgetEvents_);
  return out;
}

void Input::beginFrame() {
  down_.clear();
  up_.clear();
  // Edges must be worked out before held_ is overwritten. With A held and A, B fed, down_ becomes
  // {B}; if A is then released, the next frame has up_ = {A} and an empty down_.
  for (auto& k : fed_)
    if (!held_.count(k)) down_.insert(k);
  for (auto& k : held_)
    if (!fed_.count(k)) up_.insert(k);
  held_ = fed_;
  downMouse_.clear();
  for (int b : fedMouse_)
    if (!heldMouse_.count(b)) downMouse_.insert(b);
  heldMouse_ = fedMouse_;
}

void Screen::setOrientation(ScreenOrientation o) {
  orientation_ = o;
  bool portrait = o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
  // Sorting the sides makes repeated calls harmless: 1280x720 becomes 720x1280 for portrait and
  // stays so if set again. AutoRotation records the orientation but leaves the size alone.
  int lo = std::min(width_, height_), hi = std::max(width_, height_);
  if (portrait)
    setSize(lo, hi);
  else if (o != ScreenOrientation::AutoRotation)
    setSize(hi, lo);
}

const char* orientationName(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::LandscapeLeft: return "landscape-left";
    case ScreenOrientation::LandscapeRight: return "landscape-right";
    case ScreenOrientation::Portrait: return "portrait";
    case ScreenOrientation::PortraitUpsideDown: return "portrait-upside-down";
    case ScreenOrientation::AutoRotation: return "auto-rotation";
  }
  return "?";
}

const char* cursorLockName(CursorLockMode m) {
  switch (m) {
    case CursorLockMode::None: return "none";
    case CursorLockMode::Locked: return "locked";
    case CursorLockMode::Confined: return "confined";
  }
  return "?";
}

}  // namespace ls
