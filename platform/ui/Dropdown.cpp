/*
 * Keeps a selected index in step with a list of option texts and mirrors the chosen text into a
 * caption. Selection changes made in code go through setValueWithoutNotify, which clamps and
 * refreshes the caption; setValue adds the notifications on top. A Choose event runs Show,
 * setValue and Hide in turn.
 */
#include "platform/ui/Dropdown.h"

#include "platform/ui/Interaction.h"
#include "platform/core/Input.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace ls {

void Dropdown::reflect(TypeBuilder<Dropdown>& t) {
  t.field("interactable", &Dropdown::interactable)
      .field("options", &Dropdown::options_)
      .field("value", &Dropdown::value_)
      .field("captionText", &Dropdown::captionText)
      .field("itemText", &Dropdown::itemText)
      .field("onValueChanged", &Dropdown::onValueChanged, valueBindingListType())
      .op("Show", &Dropdown::Show)
      .op("Hide", &Dropdown::Hide)
      .op("ClearOptions", &Dropdown::ClearOptions)
      .op("AddOption", &Dropdown::AddOption)
      .op("RefreshShownValue", &Dropdown::RefreshShownValue);
}
LS_REGISTER_COMPONENT(Dropdown);

int Dropdown::clamped(int index) const {
  if (options_.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::onWake() {
  // The scene may give a value past its options.
  value_ = clamped(value_);
  RefreshShownValue();
}

void Dropdown::onDisable() { Hide(); }

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  options_.insert(options_.end(), texts.begin(), texts.end());
  RefreshShownValue();
}

void Dropdown::AddOption(const std::string& text) { AddOptions({text}); }

void Dropdown::setValueWithoutNotify(int index) {
  value_ = clamped(index);
  RefreshShownValue();
}

void Dropdown::setValue(int index) {
  // Both sides of the comparison are clamped indices, so a request past the end that lands on the
  // current entry notifies nobody: with 3 options and entry 2 selected, setValue(7) stores 2 and
  // returns.
  int before = value();
  setValueWithoutNotify(index);
  if (value_ == before) return;
  // A scene binding may destroy this dropdown, so the reference is tested before the listeners
  // run. They receive value_ as the bindings left it, which differs from the bindings' own
  // argument if one of them selected another entry.
  Ref<Dropdown> self(this);
  invokeValueBindings(*this, onValueChanged, Value(value_));
  if (self) valueChanged.invoke(value_);
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  captionText->text = options_.empty() ? std::string() : options_[static_cast<std::size_t>(clamped(value_))];
}

bool Dropdown::canBeUsed(std::string* why) const { return canBeUsedByPerson(*this, interactable, why); }

void Dropdown::Show() {
  if (canBeUsed()) expanded_ = true;
}

void Dropdown::Hide() { expanded_ = false; }

void Dropdown::onInputEvent(const InputEvent& e) {
  if (e.kind != InputEvent::Kind::Choose || !canBeUsed()) return;
  Ref<Dropdown> self(this);
  Show();
  setValue(e.number);
  if (self) Hide();
}

}  // namespace ls
