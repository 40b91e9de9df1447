#pragma once
// Scene bindings of a value change (a slider moved, a dropdown entry chosen): each names a target
// object, a component type on it and an operation that takes one argument; the new value is that
// argument, as a designer binds a "dynamic" value change in an editor.

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Value.h"

#include <string>
#include <vector>

namespace ls {

class Component;
class GameObject;

struct ValueBinding {
  Ref<GameObject> target;
  std::string component;  // registered type name on `target`
  std::string op;         // operation of that component taking the new value
};

template <>
struct TypeOf<ValueBinding> {
  static const ValueType& get();
};

// Get the value type of a binding list: read like an array of records, then checked once every
// object of the scene exists (the component is on the target and its operation takes one value).
[[nodiscard]] const ValueType& valueBindingListType();

// Call every binding with `value`; a binding whose target is gone is skipped, a failed call logged
// under the source widget's path.
void invokeValueBindings(const Component& source, const std::vector<ValueBinding>& bindings, const Value& value);

}  // namespace ls
