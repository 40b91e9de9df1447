// Two pop-ups a level may open with: today's jobs (the objective list kept open until OK) and the
// steering choice before a race, where the bot picks a mode by its seed and then drives with it.
#include "app/autoplay/MiniGame.h"
#include "activities/switchcontrols.h"
#include "checkpoints/ControlObjectives.h"
#include "platform/ui/Button.h"

namespace ls::autoplay {
namespace {

class ObjectivesPopupPlay final : public MiniGamePlay {
 public:
  explicit ObjectivesPopupPlay(uint64_t) {}
  bool onScreen(Autoplay::Impl& bot, Play& p) override {
    // Asked every frame of every level: the pop-up's controller (from the bot's look at the
    // screen) before its button (a walk of every button, shown or not).
    if (!firstShown<ControlObjectives>(bot)) return false;
    Button* b = bot.boundButton("closeObjectivePopUp");
    return b && b->canBePressed();
  }
  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    if (bot.pressAfterReaction(p, bot.boundButton("closeObjectivePopUp"))) bot.say(p, "read today's jobs: OK");
  }
};

class SteeringPlay final : public MiniGamePlay {
 public:
  explicit SteeringPlay(uint64_t seed) : seed_(seed) {}
  bool onScreen(Autoplay::Impl& bot, Play& p) override {
    auto* steer = firstShown<switchcontrols>(bot);
    if (!steer || chosen_) return false;
    return (steer->btn && steer->btn->activeInHierarchy()) || (steer->controlpopup && steer->controlpopup->activeInHierarchy());
  }
  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setPedals(p, 0, 0, 1);
    auto* steer = firstShown<switchcontrols>(bot);
    static const char* const kModes[] = {"ChangeControl1", "ChangeControl2", "ChangeControl3"};
    static const char* const kNames[] = {"the steering buttons", "tilt steering", "the steering wheel"};
    if (steer->controlpopup && steer->controlpopup->activeInHierarchy()) {
      int mode = static_cast<int>(seed_ % 3);
      Button* b = bot.boundButton(kModes[mode]);
      if (b && b->canBePressed() && bot.pressAfterReaction(p, b)) {
        chosen_ = true;
        bot.say(p, std::string("steering with ") + kNames[mode]);
      }
      return;
    }
    if (Button* open = steer->btn ? steer->btn->getComponent<Button>() : nullptr; open && open->canBePressed())
      bot.pressAfterReaction(p, open);
  }

 private:
  uint64_t seed_;
  bool chosen_ = false;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("objectives pop-up", ObjectivesPopupPlay);
LIFESIM_AUTOPLAY_MINIGAME("steering choice", SteeringPlay);

}  // namespace ls::autoplay
