// The mini-games played with the buttons alone: the coach's workout (press the exercise button
// while it is lit), the dance (press the button that lights up) and folding the laundry (press
// until the basket is full). Each press comes with a person's reaction time.
#include "activities/Lvl7scr.h"
#include "activities/forcePT.h"
#include "app/autoplay/MiniGame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace ls::autoplay {
namespace {

// ---- the workout ----

class WorkoutPlay final : public MiniGamePlay {
 public:
  explicit WorkoutPlay(uint64_t seed) : hand_(seed) {}

  bool onScreen(Autoplay::Impl& bot, Play&) override { return shownButton(bot, "forcePT", {}) != nullptr; }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    showPoints(bot, p);
    if (auto start = pressableButtons(bot, "forcePT", "btnchkinvoke"); !start.empty()) {
      if (hand_.press(bot, start.front(), start.front())) bot.say(p, "workout: started");
      return;
    }
    // The lit exercise is the one button that can be pressed.
    for (const char* op : {"situpss", "pushups", "circless", "bellys"})
      if (auto lit = pressableButtons(bot, "forcePT", op); !lit.empty()) {
        if (lit.front() != pressed_ && hand_.press(bot, lit.front(), lit.front())) {
          pressed_ = lit.front();
          bot.say(p, "workout: " + label(lit.front()->gameObject()));
        }
        return;
      }
    pressed_ = nullptr;  // the light is out: the next one is a new press
  }

 private:
  // The points as the score on screen shows them, each time they change.
  void showPoints(Autoplay::Impl& bot, Play& p) {
    for (void* shownOne : ofType<forcePT>(bot))
      if (auto* f = static_cast<forcePT*>(shownOne); f->score && f->score->text != points_) {
        points_ = f->score->text;
        bot.say(p, "workout: " + points_ + " points");
      }
  }

  Hand hand_;
  Button* pressed_ = nullptr;
  std::string points_ = "0";
};

// ---- the dance ----

constexpr double kDanceSlip = 0.08;

bool lit(const Button& b) {
  const Image* img = b.gameObject().getComponent<Image>();
  return img && img->color.a > 0.99f;  // the dim buttons are half see-through
}

class DancePlay final : public MiniGamePlay {
 public:
  explicit DancePlay(uint64_t seed) : hand_(seed) {}

  bool onScreen(Autoplay::Impl& bot, Play&) override { return !pressableButtons(bot, "Lvl7scr").empty(); }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    showLivesAndScore(bot, p);
    std::vector<Button*> buttons = pressableButtons(bot, "Lvl7scr");
    Button* on = nullptr;
    for (Button* b : buttons)
      if (lit(*b)) on = b;
    if (!on) {  // dark: the next light is a new one, even on the same button
      aim_ = lightSeen_ = nullptr;
      return;
    }
    if (on != lightSeen_) {  // a new light: decide where the hand goes
      lightSeen_ = on;
      aim_ = on;
      if (slips_ == 0 && buttons.size() > 1 && hand_.slip(kDanceSlip)) {
        aim_ = buttons[(std::find(buttons.begin(), buttons.end(), on) - buttons.begin() + 1) % buttons.size()];
        ++slips_;
      }
    }
    if (aim_ && hand_.press(bot, aim_, lightSeen_)) {
      if (aim_ != on) bot.say(p, "dance: pressed \"" + label(aim_->gameObject()) + "\" for \"" + label(on->gameObject()) + "\"");
      aim_ = nullptr;
    }
  }

 private:
  void showLivesAndScore(Autoplay::Impl& bot, Play& p) {
    for (void* shownOne : ofType<Lvl7scr>(bot)) {
      auto* d = static_cast<Lvl7scr*>(shownOne);
      if (d->livesnscore.size() < 2 || !d->livesnscore[0] || !d->livesnscore[1]) continue;
      std::string now = d->livesnscore[1]->text + " points, " + d->livesnscore[0]->text + " lives";
      if (now != shown_) {
        shown_ = now;
        bot.say(p, "dance: " + now);
      }
    }
  }

  Hand hand_;
  Button* lightSeen_ = nullptr;  // the button whose light the hand answers
  Button* aim_ = nullptr;        // where the hand goes; nullptr once pressed
  int slips_ = 0;
  std::string shown_;
};

// ---- folding the laundry ----

class PressToFillPlay final : public MiniGamePlay {
 public:
  explicit PressToFillPlay(uint64_t seed) : hand_(seed) {}

  bool onScreen(Autoplay::Impl& bot, Play&) override {
    return !pressableButtons(bot, "levelthingsworking", "starttask").empty();
  }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    Button* b = pressableButtons(bot, "levelthingsworking", "starttask").front();
    if (!hand_.press(bot, b, &presses_)) return;
    ++presses_;
    std::vector<Slider*> basket = b->gameObject().parent()->getComponentsInChildren<Slider>(false);
    if (basket.empty())  // the task put its controls away: done
      bot.say(p, "laundry: folded in " + std::to_string(presses_) + " presses");
    else if (presses_ % 5 == 0)
      bot.say(p, "laundry: " + std::to_string(presses_) + " presses, basket " +
                     std::to_string(static_cast<int>(std::lround(basket.front()->value() * 100))) + "% full");
  }

 private:
  Hand hand_;
  int presses_ = 0;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("dance", DancePlay);
LIFESIM_AUTOPLAY_MINIGAME("laundry", PressToFillPlay);
LIFESIM_AUTOPLAY_MINIGAME("workout", WorkoutPlay);

}  // namespace ls::autoplay
