/*
 * Answers lookups into the objective list by index. The getters all go through entry for the range
 * check and fall back to an empty text or 0 with a log line, so callers need no check of their
 * own. setObjective uses the same check but logs an error and changes nothing.
 */
#include "mission/ObjectiveManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

LS_RECORD(ObjectiveManager::Objectives,
          .field("ObjectiveName", &ObjectiveManager::Objectives::ObjectiveName)
              .field("ObjectiveDescription", &ObjectiveManager::Objectives::ObjectiveDescription)
              .field("ObjectiveTime", &ObjectiveManager::Objectives::ObjectiveTime)
              .field("ObjectiveStatus", &ObjectiveManager::Objectives::ObjectiveStatus));

void ObjectiveManager::reflect(ls::TypeBuilder<ObjectiveManager>& t) {
  t.field("objectives", &ObjectiveManager::objectives)
      .op("getObjectiveName", &ObjectiveManager::getObjectiveName)
      .op("getObjectiveDescription", &ObjectiveManager::getObjectiveDescription)
      .op("getObjectiveTime", &ObjectiveManager::getObjectiveTime)
      .op("getObjectivesCount", &ObjectiveManager::getObjectivesCount)
      .op("setObjective", &ObjectiveManager::setObjective);
}
LS_REGISTER_COMPONENT(ObjectiveManager);

// The pointer leads into the vector, so use it at once and don't keep it across a change to the
// list.
const ObjectiveManager::Objectives* ObjectiveManager::entry(int ObjectiveValue) const {
  // Callers never pass a negative index; one is treated as past the end rather than read.
  if (ObjectiveValue < 0 || ObjectiveValue >= getObjectivesCount()) return nullptr;
  return &objectives[static_cast<std::size_t>(ObjectiveValue)];
}

void ObjectiveManager::notFound() { log().info("No Objective Found"); }

std::string ObjectiveManager::getObjectiveName(int ObjectiveValue) {
  const Objectives* o = entry(ObjectiveValue);
  // A name that is present but empty is returned without a log line; only an absent one counts as
  // not found. Descriptions work the same way.
  if (o && o->ObjectiveName) return *o->ObjectiveName;
  notFound();
  return "";
}

std::string ObjectiveManager::getObjectiveDescription(int ObjectiveValue) {
  const Objectives* o = entry(ObjectiveValue);
  if (o && o->ObjectiveDescription) return *o->ObjectiveDescription;
  notFound();
  return "";
}

float ObjectiveManager::getObjectiveTime(int ObjectiveValue) {
  const Objectives* o = entry(ObjectiveValue);
  // Written as "greater than 0" so that 0, negative times and NaN all read as unset.
  if (o && o->ObjectiveTime > 0) return o->ObjectiveTime;
  notFound();
  return 0;
}

int ObjectiveManager::getObjectivesCount() const { return static_cast<int>(objectives.size()); }

// Replaces all three values together and leaves ObjectiveStatus alone. A time of 0 or less is
// stored as given, but getObjectiveTime then reports it as unset.
void ObjectiveManager::setObjective(int ObjectiveValue, std::string Name, std::string Descrition, float time) {
  if (!entry(ObjectiveValue)) {
    log().errorf("objectives: [{}] setObjective: index {} is outside the {} objectives; nothing changed",
                 gameObject().path(), ObjectiveValue, getObjectivesCount());
    return;
  }
  // Indexed again because entry returns a pointer to const.
  Objectives& o = objectives[static_cast<std::size_t>(ObjectiveValue)];
  o.ObjectiveName = std::move(Name);
  o.ObjectiveDescription = std::move(Descrition);
  o.ObjectiveTime = time;
}
