/*
 * Reads and writes the shared vehicle settings by name, as text. The key name is handled on its
 * own, while the on/off settings go through one table that set and get both search.
 */
#include "platform/vehicle/VehicleSettings.h"

#include "platform/core/NumberText.h"

namespace ls {
namespace {
struct Flag {
  const char* name;
  bool VehicleSettings::*member;
};
// A new on/off setting needs an entry here, and its name in the list that set's last error prints.
constexpr Flag kFlags[] = {{"keepEnginesAlive", &VehicleSettings::keepEnginesAlive},
                           {"useTiltSteering", &VehicleSettings::useTiltSteering},
                           {"useSteeringWheel", &VehicleSettings::useSteeringWheel}};
}  // namespace

bool VehicleSettings::set(std::string_view name, std::string_view value, std::string& error) {
  if (name == "enterExitKey") {
    // Trimmed first, so a value of only spaces is refused and the old key stays.
    std::string_view key = trim(value);
    if (key.empty()) {
      error = "enterExitKey needs a key name";
      return false;
    }
    enterExitKey = std::string(key);
    return true;
  }
  for (const Flag& f : kFlags) {
    if (name != f.name) continue;
    auto b = parseBool(value);
    // This asks whether the text could be read, not whether it says true; "false" is a valid
    // value.
    if (!b) {
      error = std::string(name) + " needs true or false, got \"" + std::string(value) + "\"";
      return false;
    }
    this->*f.member = *b;
    return true;
  }
  error = "no vehicle setting \"" + std::string(name) +
          "\" (enterExitKey, keepEnginesAlive, useTiltSteering, useSteeringWheel)";
  return false;
}

std::optional<std::string> VehicleSettings::get(std::string_view name) const {
  if (name == "enterExitKey") return enterExitKey;
  for (const Flag& f : kFlags)
    if (name == f.name) return std::string(this->*f.member ? "true" : "false");
  return std::nullopt;
}

}  // namespace ls
