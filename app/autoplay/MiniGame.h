#pragma once
// A mini-game the bot can play: one file per mini-game registers a player with
// LIFESIM_AUTOPLAY_MINIGAME. While a level is played, each frame asks every player whether its
// mini-game is on screen; the first that says so decides the frame instead of the checkpoints.
// A player sees only what a person sees (lit buttons, shown texts, where things stand) and presses
// through the runner with at least the bot's reaction time.

#include "app/autoplay/Bot.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

namespace ls {
class Button;
}

namespace ls::autoplay {

class MiniGamePlay {
 public:
  virtual ~MiniGamePlay() = default;
  // True while the mini-game is on screen and wants the player's hands.
  virtual bool onScreen(Autoplay::Impl& bot, Play& p) = 0;
  // One frame of play. Write progress lines with bot.say; set p.failure to give up loudly.
  virtual void act(Autoplay::Impl& bot, Play& p) = 0;
};

// Made for each level played, with a seed of its own drawn from the run's seed and the level.
using MiniGameFactory = std::function<std::unique_ptr<MiniGamePlay>(uint64_t seed)>;

// ---- what a player of a mini-game sees and does ----

// Buttons a person could press now (shown, on a shown canvas, interactable) whose click runs `op`
// (any operation when empty) of a `component`, in scene order.
std::vector<Button*> pressableButtons(Autoplay::Impl& bot, std::string_view component, std::string_view op = {});
// The first button shown whose click runs `op` of `component`, pressable or not; nullptr if none.
Button* shownButton(Autoplay::Impl& bot, std::string_view component, std::string_view op);
// The components of type T on shown objects, enabled or not, in scene order: what the engine's
// findObjectOfType<T>() looks through, from the bot's one look at the screen.
template <class T>
const std::vector<void*>& ofType(Autoplay::Impl& bot) {
  autoplay::Seen& seen = bot.sight();
  const std::size_t slot = autoplay::Seen::slotOf<T>();
  if (slot >= seen.ofType.size()) seen.ofType.resize(slot + 1);
  autoplay::Seen::OfType& at = seen.ofType[slot];
  if (!at.found) {
    at.found = true;
    for (Component* c : seen.components)
      if (T* t = componentAs<T>(c)) at.list.push_back(t);
  }
  return at.list;
}
// The first of them (as findObjectOfType<T>() finds it), nullptr when none is shown.
template <class T>
T* firstShown(Autoplay::Impl& bot) {
  const std::vector<void*>& all = ofType<T>(bot);
  return all.empty() ? nullptr : static_cast<T*>(all.front());
}
// The enabled components of type T on shown objects.
template <class T>
std::vector<T*> shown(Autoplay::Impl& bot) {
  std::vector<T*> out;
  for (void* p : ofType<T>(bot))
    if (T* t = static_cast<T*>(p); t->enabled()) out.push_back(t);
  return out;
}
// The label a person reads on a widget's object ("" when it shows no text).
std::string label(const GameObject& o);

// A person's hand on the buttons: a press comes at least the reaction time after what it answers
// first showed, and now and then somewhat later. `answering` names what is being answered (a new
// light, a new question); a new one restarts the wait.
class Hand {
 public:
  explicit Hand(uint64_t seed) : rng_(seed) {}
  // Press `b` once `answering` has been on screen long enough; true when pressed now.
  bool press(Autoplay::Impl& bot, Button* b, const void* answering);
  // Get true with probability `p`: a quick player's slip.
  bool slip(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
  const void* answering_ = nullptr;
  double seenAt_ = -1, wait_ = 0;
};

// Registered players, in name order so that the bot's choices do not depend on link order.
const std::vector<std::pair<std::string, MiniGameFactory>>& miniGames();
bool registerMiniGame(std::string name, MiniGameFactory make);

}  // namespace ls::autoplay

#define LIFESIM_AUTOPLAY_CAT2(a, b) a##b
#define LIFESIM_AUTOPLAY_CAT(a, b) LIFESIM_AUTOPLAY_CAT2(a, b)
#define LIFESIM_AUTOPLAY_MINIGAME(name, Type)                                                   \
  static const bool LIFESIM_AUTOPLAY_CAT(autoplayRegistered_, __COUNTER__) =                    \
      ::ls::autoplay::registerMiniGame(name, [](uint64_t seed) { return std::unique_ptr<::ls::autoplay::MiniGamePlay>(new Type(seed)); })
