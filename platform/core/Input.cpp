#include "platform/core/Input.h"

#include <algorithm>

namespace ls {

bool Input::getKey(std::string_view key) const { return held_.count(key) > 0; }
bool Input::getKeyDown(std::string_view key) const { return down_.count(key) > 0; }
bool Input::getKeyUp(std::string_view key) const { return up_.count(key) > 0; }

float Input::getAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool Input::getMouseButton(int button) const { return heldMouse_.count(button) > 0; }
bool Input::getMouseButtonDown(int button) const { return downMouse_.count(button) > 0; }

void Input::setKey(std::string key, bool down) {
  if (down)
    fed_.insert(std::move(key));
  else
    fed_.erase(key);
}

void Input::setMouseButton(int button, bool down) {
  if (down)
    fedMouse_.insert(button);
  else
    fedMouse_.erase(button);
}

void Input::beginFrame() {
  down_.clear();
  up_.clear();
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
