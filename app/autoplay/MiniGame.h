#pragma once
// A mini-game the bot can play: one file per mini-game registers a player with
// LIFESIM_AUTOPLAY_MINIGAME. While a level is played, each frame asks every player whether its
// mini-game is on screen; the first that says so decides the frame instead of the checkpoints.
// A player sees only what a person sees (lit buttons, shown texts, where things stand) and presses
// through the runner with at least the bot's reaction time.

#include "app/autoplay/Bot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls::autoplay {

class MiniGamePlay {
 public:
  virtual ~MiniGamePlay() = default;
  // True while the mini-game is on screen and wants the player's hands.
  virtual bool onScreen(Autoplay::Impl& bot, Play& p) = 0;
  // One frame of play. Write progress lines with bot.say; set p.failure to give up loudly.
  virtual void act(Autoplay::Impl& bot, Play& p) = 0;
};

using MiniGameFactory = std::function<std::unique_ptr<MiniGamePlay>()>;

// Registered players, in name order so that the bot's choices do not depend on link order.
const std::vector<std::pair<std::string, MiniGameFactory>>& miniGames();
bool registerMiniGame(std::string name, MiniGameFactory make);

}  // namespace ls::autoplay

#define LIFESIM_AUTOPLAY_CAT2(a, b) a##b
#define LIFESIM_AUTOPLAY_CAT(a, b) LIFESIM_AUTOPLAY_CAT2(a, b)
#define LIFESIM_AUTOPLAY_MINIGAME(name, Type)                                                   \
  static const bool LIFESIM_AUTOPLAY_CAT(autoplayRegistered_, __COUNTER__) =                    \
      ::ls::autoplay::registerMiniGame(name, [] { return std::unique_ptr<::ls::autoplay::MiniGamePlay>(new Type()); })
