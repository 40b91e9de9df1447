#include "platform/ui/Interaction.h"

#include "platform/ui/Canvas.h"
#include "platform/core/GameObject.h"

namespace ls {

bool canBeUsedByPerson(const Component& widget, bool interactable, std::string* why) {
  auto say = [&](std::string s) {
    if (why) *why = std::move(s);
    return false;
  };
  if (!widget.gameObject().activeInHierarchy()) return say("its object is inactive");
  if (!widget.enabled()) return say("the " + widget.type().name + " is disabled");
  if (!interactable) return say("it is not interactable");
  Canvas* canvas = canvasOf(widget.gameObject());
  if (canvas && !canvas->enabled()) return say("its canvas " + canvas->gameObject().path() + " is disabled");
  return true;
}

}  // namespace ls
