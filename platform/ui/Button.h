#pragma once
// An on-screen button. A click runs the bindings set in the scene (target object, component type,
// operation, optional argument), then the listeners added in code, each tied to the object that
// added it.
//
// A person can press a button only when its object is active in the hierarchy, its canvas is
// enabled and it is interactable. A press fed to the input (InputEvent::press) clicks it in the next
// frame's input phase when canBePressed() holds then; the runner's `press` checks it first too.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace ls {

// One scene binding of a click.
struct ButtonBinding {
  // The component name of a binding on the target object itself: op "SetActive", arg true or
  // false, so that a button can show or hide a panel without a script of its own.
  static constexpr std::string_view kObjectItself = "GameObject";

  Ref<GameObject> target;
  std::string component;  // registered type name on `target`, or kObjectItself
  std::string op;         // operation of that component
  Value arg;              // optional argument
};

class Button final : public Component {
 public:
  static void reflect(TypeBuilder<Button>& t);

  bool interactable = true;
  std::vector<ButtonBinding> onClick;
  Event<> clicked;  // listeners added in code

  // Check if a person could press it now; `why` says what stops it.
  [[nodiscard]] bool canBePressed(std::string* why = nullptr) const;
  // Run the click: bindings, then listeners. The caller checks canBePressed() first.
  void click();
  // Drop every listener added in code; the scene's bindings stay.
  void removeAllListeners();

  void onInputEvent(const InputEvent& e) override;  // a press clicks it when a person could
};

}  // namespace ls
