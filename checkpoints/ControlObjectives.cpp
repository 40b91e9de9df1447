/*
 * Puts the sprite on the list's item once at start, then calls Show on the list there and again on
 * each update. The closeObjectivePopUp operation, registered by name for bindings, deactivates the
 * whole object.
 */
#include "checkpoints/ControlObjectives.h"

#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

void ControlObjectives::reflect(ls::TypeBuilder<ControlObjectives>& t) {
  t.field("ObjectiveList", &ControlObjectives::ObjectiveList)
      .field("sp", &ControlObjectives::sp)
      .field("objectivesList", &ControlObjectives::objectivesList)
      .field("objectives", &ControlObjectives::objectives)
      .op("closeObjectivePopUp", &ControlObjectives::closeObjectivePopUp);
}
LS_REGISTER_COMPONENT(ControlObjectives);

void ControlObjectives::onStart() {
  if (!ObjectiveList) {
    log().errorf("objectives: [{}] ObjectiveList is not set; there is no list to keep open", gameObject().path());
    return;
  }
  // The item that holds the item text; its child 0 carries the item's picture.
  ls::GameObject* item = ObjectiveList->itemText ? ObjectiveList->itemText->gameObject().parent() : nullptr;
  ls::GameObject* picture = item ? item->child(0) : nullptr;
  // A missing item text, parent, child 0 or Image each ends in a null image here, so one warning
  // covers all four cases and the list still opens.
  if (auto* image = picture ? picture->getComponent<ls::Image>() : nullptr)
    image->sprite = sp;
  else
    log().warningf("objectives: [{}] the list's item text has no parent whose child 0 carries an Image; no picture set",
                   gameObject().path());
  ObjectiveList->Show();
}

void ControlObjectives::onUpdate() {
  // The null check is silent because onStart has already logged the unset list.
  if (ObjectiveList) ObjectiveList->Show();
}

void ControlObjectives::closeObjectivePopUp() { gameObject().setActive(false); }
