// The bathing sequence: the bot picks the item whose button is live (shampoo, soap, towel in turn)
// and presses Done after each to bring the menu back, until the towel is on. Then it chooses how
// the bath ends: mostly it scrubs the tub (the tap race has a player of its own), now and then it
// relaxes in the steam and waits for the timed win.
#include "app/autoplay/MiniGame.h"
#include "activities/OnclickBoutton.h"
#include "activities/progressexample.h"
#include "platform/ui/Button.h"

namespace ls::autoplay {
namespace {

class BathPlay final : public MiniGamePlay {
 public:
  explicit BathPlay(uint64_t seed) : hand_(seed), relax_(hand_.slip(kRelaxChance)) {}
  // The scrubbing race takes over once it is on screen.
  bool onScreen(Autoplay::Impl& bot, Play&) override {
    return firstShown<OnclickBoutton>(bot) != nullptr && shown<progressexample>(bot).empty();
  }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    auto* bath = firstShown<OnclickBoutton>(bot);
    if (bath->Towel && bath->Towel->activeInHierarchy()) {
      if (!dry_) bot.say(p, "bath: towel on, dry");
      dry_ = true;
      chooseTheEnd(bot, p);
      return;  // relaxing: the level ends on its own
    }
    if (bath->BtnMenuPanel && bath->BtnMenuPanel->activeInHierarchy()) {
      static const char* const kItems[] = {"shampoo", "soap", "towel"};
      GameObject* buttons[] = {bath->ShampoBtn.get(), bath->SoapBtn.get(), bath->TowelBtn.get()};
      for (int k = 0; k < 3; ++k) {
        auto* b = buttons[k] ? buttons[k]->getComponent<Button>() : nullptr;
        // The shampoo button stays live all along; after the shampoo the next live one is the step.
        if (!b || !b->canBePressed() || (k == 0 && picked_ > 0)) continue;
        if (bot.pressAfterReaction(p, b)) {
          ++picked_;
          bot.say(p, std::string("bath: ") + kItems[k]);
        }
        return;
      }
      return;
    }
    // The menu is away after a pick: Done brings it back.
    for (Button* done : pressableButtons(bot, "changeenv", "st"))
      if (label(done->gameObject()) == "Done") {
        bot.pressAfterReaction(p, done);
        return;
      }
  }

 private:
  static constexpr double kRelaxChance = 0.25;

  // The finish panel offers "Scrub the tub" and "Relax"; a person reads the labels.
  void chooseTheEnd(Autoplay::Impl& bot, Play& p) {
    const char* want = relax_ ? "Relax" : "Scrub the tub";
    for (Button* b : pressableButtons(bot, "changeenv", "st"))
      if (label(b->gameObject()) == want) {
        if (hand_.press(bot, b, b)) bot.say(p, std::string("bath: chose \"") + want + "\"");
        return;
      }
  }

  Hand hand_;
  bool relax_;
  int picked_ = 0;
  bool dry_ = false;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("bath", BathPlay);

}  // namespace ls::autoplay
