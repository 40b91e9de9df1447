#pragma once
// The one rule by which a person can use an on-screen widget (drag a slider, open a dropdown): its
// object is active in the hierarchy, the widget is enabled and interactable, and its canvas (if
// any) is enabled. Buttons follow the same rule (Button::canBePressed).

#include <string>

namespace ls {

class Component;

// Check if a person could use `widget` now; `why` says what stops it.
[[nodiscard]] bool canBeUsedByPerson(const Component& widget, bool interactable, std::string* why = nullptr);

}  // namespace ls
