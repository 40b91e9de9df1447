#pragma once
// Per-frame input state. Keys are named as the game names them: "Escape", "Alpha0", "Alpha1",
// "Space", "F", "UpArrow", ...
//
// One way in. Everything a person, the bot or a scenario does to the game between frames is an
// InputEvent handed to Input::feed(): keys, axes (a gamepad's sticks are axes, its buttons keys),
// mouse buttons, the pointer, the touch count, and what a finger does to an on-screen widget (a
// button press, a joystick drag, a pedal). The setters below are shorthands for feed(). The state
// takes effect when the next frame begins: the engine turns held keys into this frame's edges
// (went down, went up), then hands each widget event, in feed order, to the components of the
// object on its path (Component::onInputEvent), so a press obeys the same rule whoever made it.
//
//   engine.input().feed(InputEvent::key("Space", true));
//   engine.input().feed(InputEvent::press("Canvas/Play"));
//
// The observer sees every event as it is fed, before it takes effect: a recorder attaches there,
// and a replay feeds the same events back before the same frames.

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

struct InputEvent {
  enum class Kind : uint8_t {
    Key,          // name: the key; down
    Axis,         // name: the axis; x: its value
    MouseButton,  // number: the button (0 left, 1 right, 2 middle); down
    Pointer,      // x, y: where the mouse or the finger is, in screen pixels from the top left
    Touches,      // number: how many fingers are on the screen
    Press,        // name: the widget object's path; a tap or click that lands on it
    Drag,         // name: the widget object's path; control: which part; x, y: where it is held
    Choose,       // name: a dropdown's path; number: the entry tapped in its opened list
  };
  Kind kind = Kind::Key;
  std::string name;
  std::string control;
  bool down = false;
  int number = 0;
  float x = 0, y = 0;

  static InputEvent key(std::string name, bool down);
  static InputEvent axis(std::string name, float value);
  static InputEvent mouseButton(int button, bool down);
  static InputEvent pointer(float x, float y);
  static InputEvent touches(int count);
  static InputEvent press(std::string path);
  // The controls the game's widgets take: "stick" (Joystick, x and y in -1..1), "throttle",
  // "steer" and "brake" (CarController, the value in x),
  // "value" (Slider, the value in x).
  static InputEvent drag(std::string path, std::string control, float x, float y = 0);
  static InputEvent choose(std::string path, int index);

  [[nodiscard]] bool isWidgetEvent() const { return kind == Kind::Press || kind == Kind::Drag || kind == Kind::Choose; }
  bool operator==(const InputEvent&) const = default;
};

// Describe an event in one line for reports: key "Space" down, press "Canvas/Play", ...
[[nodiscard]] std::string describe(const InputEvent& e);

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

  [[nodiscard]] Vec2 pointerPosition() const { return pointer_; }

  // feeding (runner, bot, window, replay): the one way in; takes effect when the next frame begins
  void feed(const InputEvent& e);
  void setKey(std::string key, bool down) { feed(InputEvent::key(std::move(key), down)); }
  void setAxis(std::string name, float value) { feed(InputEvent::axis(std::move(name), value)); }
  void setMouseButton(int button, bool down) { feed(InputEvent::mouseButton(button, down)); }
  void setTouchCount(int count) { feed(InputEvent::touches(count)); }

  // Set the function that sees every fed event (nullptr: none). One observer: the recorder.
  void setObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }

  // engine side, when a frame begins: turn the fed state into this frame's edges, then take the
  // widget events fed since the last frame, in order.
  void beginFrame();
  [[nodiscard]] std::vector<InputEvent> takeWidgetEvents();

 private:
  std::set<std::string, std::less<>> fed_, held_, down_, up_;
  std::map<std::string, float, std::less<>> axes_;
  std::set<int> fedMouse_, heldMouse_, downMouse_;
  int touchCount_ = 0;
  Vec2 pointer_;
  std::vector<InputEvent> widgetEvents_;
  std::function<void(const InputEvent&)> observer_;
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
