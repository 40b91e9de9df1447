#include "app/autoplay/Bot.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace ls {

namespace {

bool lockShown(GameObject& levelButton) {
  // The selection screen hides a locked level's first child: what a person sees as the lock.
  return levelButton.childCount() > 0 && !levelButton.child(0)->activeSelf();
}

}  // namespace

void Autoplay::Impl::step() {
  double before = eng.time().time();
  run.frames(1);
  gameSeconds += eng.time().time() - before;
}

bool Autoplay::Impl::press(Button* b) {
  if (!b) return false;
  double before = eng.time().time();
  bool ok = run.press(b->gameObject().path());
  gameSeconds += eng.time().time() - before;
  return ok;
}

Button* Autoplay::Impl::boundButton(const std::string& op, std::optional<int> arg) {
  for (GameObject* r : eng.roots())
    for (Button* b : r->getComponentsInChildren<Button>(true))
      for (auto& binding : b->onClick)
        if (binding.op == op && (!arg || (binding.arg.as<int>() && *binding.arg.as<int>() == *arg))) return b;
  return nullptr;
}

bool Autoplay::Impl::pressWhenPossible(const std::string& op, std::optional<int> arg, double seconds) {
  Button* b = nullptr;
  if (!waitFor([&] { b = boundButton(op, arg); return b && b->canBePressed(); }, seconds)) return false;
  double until = now() + autoplay::kReaction;
  waitFor([&] { return now() >= until; }, 1);
  return press(boundButton(op, arg));
}

bool Autoplay::Impl::toLevelSelection() {
  if (eng.activeSceneName() == "levelselecion") {
    step();
    return true;
  }
  if (eng.activeSceneName() != "Menu") return false;
  if (!pressWhenPossible("play")) return false;
  if (!waitFor([&] { return eng.activeSceneName() == "levelselecion"; }, autoplay::kMaxMenuSeconds)) return false;
  step();  // the selection screen sets itself up when it starts
  return true;
}

// On the level selection: press level n's button if it is unlocked; then wait for the game scene.
std::string Autoplay::Impl::startLevel(int n) {
  if (!waitFor([&] { return boundButton("setupLevel", n) != nullptr; }, 2)) return "no level";
  step();  // the screen has set its locks up
  Button* b = boundButton("setupLevel", n);
  if (!b) return "no level";
  if (lockShown(b->gameObject())) return "not unlocked";
  if (!pressWhenPossible("setupLevel", n)) return "not unlocked";
  std::size_t logFrom = eng.log().lines().size();
  if (!waitFor([&] { return eng.activeSceneName() == "1"; }, autoplay::kMaxMenuSeconds)) {
    // A broken or missing level file stops the game scene from loading: say what the loader said.
    std::string why;
    const auto& lines = eng.log().lines();
    for (std::size_t i = logFrom; i < lines.size(); ++i)
      if (lines[i].level == LogLevel::Error && lines[i].text.starts_with("scene: ")) why += "\n  " + lines[i].text;
    return why.empty() ? "stuck" : "stuck: the game scene could not be loaded:" + why;
  }
  return {};
}

}  // namespace ls
