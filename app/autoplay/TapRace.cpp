// The tap race (scrubbing the tub): the bot taps the button at a person's tapping rate, the first
// tap a reaction time after the race came up, and keeps going while the bar on screen is not full.
// Its timeline gives the bar's fill every quarter and, at the end, what was left of the countdown.
#include "activities/progressexample.h"
#include "app/autoplay/MiniGame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace ls::autoplay {
namespace {

// A person taps 5 to 8 times a second; each player keeps a rate of their own, a little uneven.
constexpr double kSlowestRate = 5.5, kFastestRate = 7.5;
constexpr double kUneven = 0.15;

class TapRacePlay final : public MiniGamePlay {
 public:
  explicit TapRacePlay(uint64_t seed)
      : hand_(seed), rate_(std::uniform_real_distribution<double>(kSlowestRate, kFastestRate)(hand_.rng())) {}

  bool onScreen(Autoplay::Impl& bot, Play&) override {
    return !pressableButtons(bot, "progressexample", "progressBarMaskValue").empty();
  }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    Button* tap = pressableButtons(bot, "progressexample", "progressBarMaskValue").front();
    std::vector<progressexample*> races = shown<progressexample>(bot);
    const Image* bar = races.empty() ? nullptr : races.front()->mask.get();
    const Text* clock = races.empty() ? nullptr : races.front()->timerTxt.get();
    float fill = bar ? bar->fillAmount() : 0;
    if (!started_) {
      started_ = true;
      bot.say(p, "tap race: bar " + percent(fill) + " full, " + (clock ? clock->text : std::string("no clock")));
    }
    if (fill > progressexample::kWinFill) {  // full: the level is won, hands off
      if (!done_) bot.say(p, "tap race: scrubbed clean in " + std::to_string(taps_) + " taps, " + (clock ? clock->text : ""));
      done_ = true;
      return;
    }
    if (int quarter = static_cast<int>(fill * 4); quarter > shownQuarter_) {
      shownQuarter_ = quarter;
      bot.say(p, "tap race: bar " + percent(fill) + " full, " + (clock ? clock->text : ""));
    }
    if (taps_ == 0) {  // the first tap answers the race coming up
      if (!hand_.press(bot, tap, tap)) return;
    } else {
      if (bot.now() < nextTap_ || !bot.press(tap)) return;
    }
    ++taps_;
    double gap = 1 / rate_ * (1 + std::uniform_real_distribution<double>(-kUneven, kUneven)(hand_.rng()));
    nextTap_ = bot.now() + std::max(gap, 1 / 8.0);
  }

 private:
  static std::string percent(float f) { return std::to_string(static_cast<int>(std::lround(f * 100))) + "%"; }

  Hand hand_;
  double rate_;
  double nextTap_ = 0;
  int taps_ = 0;
  int shownQuarter_ = 0;
  bool started_ = false, done_ = false;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("taprace", TapRacePlay);

}  // namespace ls::autoplay
