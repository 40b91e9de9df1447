/*
 * Keeps the name-sorted list of mini-game players and supplies what they see and press with. The
 * button searches filter the one list that sight() gathers from the active objects and reuses
 * until the hierarchy version changes. Hand::press then holds a chosen button back for a drawn
 * delay before passing it to the bot.
 */
#include "app/autoplay/MiniGame.h"

#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace ls::autoplay {

const std::vector<std::pair<std::string, MiniGameFactory>>& miniGames() {
  // Built on the first call, so registrations made during static initialisation find a ready list
  // in whatever order the files start up.
  static std::vector<std::pair<std::string, MiniGameFactory>> list;
  return list;
}

bool registerMiniGame(std::string name, MiniGameFactory make) {
  auto& list = const_cast<std::vector<std::pair<std::string, MiniGameFactory>>&>(miniGames());
  // A name already in the list is not replaced: the newcomer goes in just ahead of it.
  auto at = std::lower_bound(list.begin(), list.end(), name, [](const auto& e, const std::string& n) { return e.first < n; });
  list.insert(at, {std::move(name), std::move(make)});
  return true;
}

namespace {
bool runs(const Button& b, std::string_view component, std::string_view op) {
  for (const ButtonBinding& binding : b.onClick)
    if (binding.component == component && (op.empty() || binding.op == op)) return true;
  return false;
}
}  // namespace

std::vector<Button*> pressableButtons(Autoplay::Impl& bot, std::string_view component, std::string_view op) {
  std::vector<Button*> out;
  // Whether a button can be pressed is asked on each call, not stored with the gathered list.
  for (Button* b : bot.sight().buttons)
    if (runs(*b, component, op) && b->canBePressed()) out.push_back(b);
  return out;
}

Button* shownButton(Autoplay::Impl& bot, std::string_view component, std::string_view op) {
  for (Button* b : bot.sight().buttons)
    if (runs(*b, component, op)) return b;
  return nullptr;
}

std::string label(const GameObject& o) {
  const Text* t = o.getComponent<Text>();
  return t ? t->text : std::string();
}

bool Hand::press(Autoplay::Impl& bot, Button* b, const void* answering) {
  if (!b) return false;
  // A negative seenAt_ means no wait is running, so answering the same thing again after a press
  // waits afresh.
  if (answering != answering_ || seenAt_ < 0) {
    answering_ = answering;
    seenAt_ = bot.now();
    // Mostly a quick press; now and then a slower one.
    wait_ = kReaction + std::uniform_real_distribution<double>(0, 0.25)(rng_);
  }
  if (bot.now() - seenAt_ < wait_) return false;
  seenAt_ = -1;
  answering_ = nullptr;
  return bot.press(b);
}

}  // namespace ls::autoplay

namespace ls {

namespace {
void gather(GameObject& o, autoplay::Seen& s) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    s.components.push_back(c.get());
    if (auto* b = componentAs<Button>(c.get())) s.buttons.push_back(b);
  }
  // Parents come before their children, which gives the lists their scene order.
  for (std::size_t i = 0; i < o.childCount(); ++i) gather(*o.child(i), s);
}
}  // namespace

autoplay::Seen& Autoplay::Impl::sight() {
  // What is shown changes only with the hierarchy: objects and components coming and going or
  // being switched on and off.
  if (seen.version != eng.hierarchyVersion()) {
    seen.version = eng.hierarchyVersion();
    seen.buttons.clear();
    seen.components.clear();
    // The slots stay, as each type keeps its index; ofType() refills a list when next asked.
    for (auto& t : seen.ofType) {
      t.found = false;
      t.list.clear();
    }
    for (GameObject* r : eng.roots()) gather(*r, seen);
  }
  return seen;
}

}  // namespace ls
