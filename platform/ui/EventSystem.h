#pragma once
// The UI event system: which on-screen object has the focus (the selected object, shown
// highlighted and used by keyboard play), and the object that takes the focus when it starts.
//
// A gamepad's d-pad moves the focus: the keys "DPadUp", "DPadDown", "DPadLeft" and "DPadRight" give
// it to the nearest button a person could press in that direction (one drawn under a popup is
// skipped), so every screen can be played with a pad alone; the window presses the focused button.
//
// StandaloneInputModule, on the event system's object, serves keyboard and mouse; switching it off
// (on a handheld device) leaves touch presses working, so a person's press follows the one widget
// rule either way.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Engine;
class GameObject;

class StandaloneInputModule final : public Component {
 public:
  static void reflect(TypeBuilder<StandaloneInputModule>& t);
};

class EventSystem final : public Component {
 public:
  static void reflect(TypeBuilder<EventSystem>& t);

  Ref<GameObject> firstSelected;  // takes the focus when the event system starts (optional)

  // focus
  [[nodiscard]] GameObject* currentSelected() const { return selected_.get(); }  // nullptr: no focus
  void setSelected(GameObject* object);  // Give the focus to `object` (nullptr: clear it).

  // Get the keyboard-and-mouse module on the same object, or nullptr.
  [[nodiscard]] StandaloneInputModule* standaloneInputModule() const;
  // Get the scene's event system: the first enabled one on an active object, or nullptr.
  [[nodiscard]] static EventSystem* current(const Engine& engine);

  // Give the focus to the nearest pressable button from the focused one in direction (dx, dy)
  // (screen axes, y down); with no usable focus, to the first button from the top left. false:
  // there is none.
  bool moveFocus(int dx, int dy);

  void onStart() override;
  void onUpdate() override;  // the d-pad keys move the focus

 private:
  Ref<GameObject> selected_;
};

}  // namespace ls
