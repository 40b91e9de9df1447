#pragma once
// A by-name argument: nothing, a text from a scenario script or a scene binding, or a typed value
// from code (a question list sent as a message). Operations convert it to their parameter type
// when they are called by name.

#include <any>
#include <string>
#include <typeinfo>

namespace ls {

class Value {
 public:
  Value() = default;
  Value(const char* text) : any_(std::string(text)) {}
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Value>>>
  Value(T value) : any_(std::move(value)) {}

  [[nodiscard]] bool empty() const { return !any_.has_value(); }
  template <class T>
  [[nodiscard]] const T* as() const { return std::any_cast<T>(&any_); }
  [[nodiscard]] const std::type_info& type() const { return any_.type(); }
  [[nodiscard]] const std::any& any() const { return any_; }
  [[nodiscard]] std::string describe() const;  // Say what it holds, for error messages.

 private:
  std::any any_;
};

}  // namespace ls
