#pragma once
// The UI event system: which on-screen object has the focus (the selected object, shown
// highlighted and used by keyboard play), and the object that takes the focus when it starts.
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

  void onStart() override;

 private:
  Ref<GameObject> selected_;
};

}  // namespace ls
