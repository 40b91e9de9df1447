#pragma once
// A dropdown: a list of option texts, the selected entry shown in its caption, and a list that a
// person opens and closes. The selected entry stays within the options (0 when there are none).
// A change of the selection runs the scene's value bindings with the new index, then the listeners
// added in code.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/ValueBinding.h"

#include <string>
#include <vector>

namespace ls {

class Text;

class Dropdown final : public Component {
 public:
  static void reflect(TypeBuilder<Dropdown>& t);

  bool interactable = true;
  Ref<Text> captionText;  // shows the selected option
  Ref<Text> itemText;     // the text of the list's item template
  std::vector<ValueBinding> onValueChanged;
  Event<int> valueChanged;  // listeners added in code

  // options
  [[nodiscard]] const std::vector<std::string>& options() const { return options_; }
  void ClearOptions();                                   // Remove every option; the selection goes to 0.
  void AddOptions(const std::vector<std::string>& texts);  // Append options in order.
  void AddOption(const std::string& text);

  // selection
  [[nodiscard]] int value() const { return clamped(value_); }
  void setValue(int index);          // Select an entry (clamped to the options); notifies on a change.
  void setValueWithoutNotify(int index);
  void RefreshShownValue();          // Show the selected option's text in the caption.

  // list
  void Show();                       // Open the list (only while it can be used).
  void Hide();                       // Close the list.
  [[nodiscard]] bool isExpanded() const { return expanded_; }
  // Check if a person could open it now; `why` says what stops it.
  [[nodiscard]] bool canBeUsed(std::string* why = nullptr) const;

  void onWake() override;
  // choose: a person opens the list, taps the entry, and the list closes (when a person could)
  void onInputEvent(const InputEvent& e) override;
  void onDisable() override;

 private:
  [[nodiscard]] int clamped(int index) const;

  std::vector<std::string> options_;
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace ls
