#pragma once
// The level's objective catalogue: its fixed, ordered list of objectives as the designer wrote it.
// The level controller reads it once at start for the HUD's list, then one objective's name and
// time each time it moves on. Read-only at run time; it holds no progress.

#include "platform/core/Component.h"

#include <optional>
#include <string>
#include <vector>

class ObjectiveManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<ObjectiveManager>& t);

  // One objective. Its name is the key a checkpoint reports when the task is done.
  struct Objectives {
    std::optional<std::string> ObjectiveName;         // absent (null) reads as not found
    std::optional<std::string> ObjectiveDescription;  // one entry of the HUD's objective list
    float ObjectiveTime = 0;                          // seconds; only values above 0 count as set
    bool ObjectiveStatus = false;                     // kept with the scene; nothing reads it
  };

  // reading (a lookup past the end, or an unset value, logs "No Objective Found" and gives ""/0)
  [[nodiscard]] std::string getObjectiveName(int ObjectiveValue);         // Get the objective's name.
  [[nodiscard]] std::string getObjectiveDescription(int ObjectiveValue);  // Get its description.
  [[nodiscard]] float getObjectiveTime(int ObjectiveValue);               // Get its time limit.
  [[nodiscard]] int getObjectivesCount() const;                           // Get the number of objectives.

  // writing
  // Overwrite name, description and time of an existing entry; the list does not grow.
  void setObjective(int ObjectiveValue, std::string Name, std::string Descrition, float time);

 private:
  [[nodiscard]] const Objectives* entry(int ObjectiveValue) const;  // nullptr past either end
  void notFound();

  std::vector<Objectives> objectives;  // authored per level, index 0 first
};
