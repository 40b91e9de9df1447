#include "platform/ui/Interaction.h"

#include "platform/ui/Canvas.h"
#include "platform/core/GameObject.h"

namespace ls {

bool canBeUsedByPerson(const Component& widget, bool interactable, std::string* why) {
  // The reason is written only for a caller that asks for it: the bot and the controls ask
  // whether a widget can be used every frame.
  auto say = [&](auto reason) {
    if (why) *why = reason();
    return false;
  };
  if (!widget.gameObject().activeInHierarchy()) return say([] { return std::string("its object is inactive"); });
  if (!widget.enabled()) return say([&] { return "the " + widget.type().name + " is disabled"; });
  if (!interactable) return say([] { return std::string("it is not interactable"); });
  Canvas* canvas = canvasOf(widget.gameObject());
  if (canvas && !canvas->enabled())
    return say([&] { return "its canvas " + canvas->gameObject().path() + " is disabled"; });
  return true;
}

}  // namespace ls
