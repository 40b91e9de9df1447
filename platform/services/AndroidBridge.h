#pragma once
// The Android bridge: Java classes' static fields, intents, and the running activity that starts
// them. The share button builds a plain-text send intent with it. On the desktop no activity runs:
// starting an intent writes it in full on one line,
//
//   intent: start action=A type=T extra[KEY]="VALUE" ...
//
// with the extras in the order they were put and their values quoted (\" \\ \n escaped).

#include "platform/core/Engine.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ls {

// ---- a Java class, for its static fields ----

class AndroidClass {
 public:
  explicit AndroidClass(std::string name) : name_(std::move(name)) {}
  [[nodiscard]] const std::string& name() const { return name_; }
  // Get a static text field ("ACTION_SEND" of "android.content.Intent"); an unknown field writes
  // an error naming the class and the field and gives "".
  [[nodiscard]] std::string getStatic(std::string_view field) const;

 private:
  std::string name_;
};

// ---- an intent ----

class AndroidIntent {
 public:
  explicit AndroidIntent(std::string className = "android.content.Intent") : className_(std::move(className)) {}

  void setAction(std::string action) { action_ = std::move(action); }
  void setType(std::string type) { type_ = std::move(type); }
  void putExtra(std::string key, std::string value);  // Set an extra; the same key again replaces it.

  [[nodiscard]] const std::string& className() const { return className_; }
  [[nodiscard]] const std::string& action() const { return action_; }
  [[nodiscard]] const std::string& type() const { return type_; }
  [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
  [[nodiscard]] std::string describe() const;  // Get "action=... type=... extra[K]=\"V\" ...".

 private:
  std::string className_;
  std::string action_, type_;
  std::vector<std::pair<std::string, std::string>> extras_;
};

// ---- the running activity ----

class AndroidActivity {
 public:
  explicit AndroidActivity(Engine& engine) : engine_(&engine) {}
  void startActivity(const AndroidIntent& intent);  // Hand the intent to the system.

 private:
  Engine* engine_;
};

class AndroidBridge final : public Service {
 public:
  explicit AndroidBridge(Engine& engine) : engine_(engine) {}
  // Get the activity the game runs in (the engine's player's "currentActivity").
  [[nodiscard]] AndroidActivity currentActivity() { return AndroidActivity(engine_); }

 private:
  Engine& engine_;
};

}  // namespace ls
