#pragma once
// Per-frame input state. The runner (and later the window) feeds it between frames; the engine
// turns the fed state into this frame's edges (went down, went up) when a frame begins. Keys are
// named as the game names them: "Escape", "Alpha0", "Alpha1", "Space", "F", "UpArrow", ...

#include "platform/core/Math.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ls {

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown, AutoRotation };
enum class CursorLockMode { None, Locked, Confined };

class Input {
 public:
  // reading: keys
  [[nodiscard]] bool getKey(std::string_view key) const;      // Check if a key is held.
  [[nodiscard]] bool getKeyDown(std::string_view key) const;  // Check if a key went down this frame.
  [[nodiscard]] bool getKeyUp(std::string_view key) const;    // Check if a key went up this frame.
  // reading: axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), 0 when not fed
  [[nodiscard]] float getAxis(std::string_view name) const;
  [[nodiscard]] float getAxisRaw(std::string_view name) const { return getAxis(name); }
  // reading: mouse and touches
  [[nodiscard]] bool getMouseButton(int button) const;
  [[nodiscard]] bool getMouseButtonDown(int button) const;
  [[nodiscard]] int touchCount() const { return touchCount_; }
  [[nodiscard]] bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
  void setSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

  // feeding (runner, window): the state takes effect when the next frame begins
  void setKey(std::string key, bool down);
  void setAxis(std::string name, float value) { axes_[std::move(name)] = value; }
  void setMouseButton(int button, bool down);
  void setTouchCount(int count) { touchCount_ = count < 0 ? 0 : count; }

  // Turn the fed state into this frame's edges; called by the engine when a frame begins.
  void beginFrame();

 private:
  std::set<std::string, std::less<>> fed_, held_, down_, up_;
  std::map<std::string, float, std::less<>> axes_;
  std::set<int> fedMouse_, heldMouse_, downMouse_;
  int touchCount_ = 0;
  bool simulateMouseWithTouches_ = true;
};

// The screen and the pointer, as the game sets and reads them.
class Screen {
 public:
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  void setSize(int w, int h) { width_ = w; height_ = h; }
  [[nodiscard]] ScreenOrientation orientation() const { return orientation_; }
  void setOrientation(ScreenOrientation o);  // Portrait swaps to a taller-than-wide size.
  [[nodiscard]] CursorLockMode cursorLock() const { return lock_; }
  void setCursorLock(CursorLockMode m) { lock_ = m; }
  [[nodiscard]] bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool v) { cursorVisible_ = v; }
  [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  int width_ = 1280, height_ = 720;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  CursorLockMode lock_ = CursorLockMode::None;
  bool cursorVisible_ = true;
  int targetFrameRate_ = -1;
};

const char* orientationName(ScreenOrientation o);
const char* cursorLockName(CursorLockMode m);

}  // namespace ls
