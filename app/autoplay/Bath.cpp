// The bathing sequence: the bot picks the item whose button is live (shampoo, soap, towel in turn)
// and presses Done after each to bring the menu back, until the towel is on.
#include "app/autoplay/MiniGame.h"
#include "activities/OnclickBoutton.h"
#include "platform/ui/Button.h"

namespace ls::autoplay {
namespace {

class BathPlay final : public MiniGamePlay {
 public:
  explicit BathPlay(uint64_t) {}
  bool onScreen(Autoplay::Impl& bot, Play& p) override { return bot.eng.findObjectOfType<OnclickBoutton>() != nullptr; }

  void act(Autoplay::Impl& bot, Play& p) override {
    bot.setStick(p, 0, 0);
    auto* bath = bot.eng.findObjectOfType<OnclickBoutton>();
    if (bath->Towel && bath->Towel->activeInHierarchy()) {
      if (!dry_) bot.say(p, "bath: towel on, drying");
      dry_ = true;
      return;  // the bath is over; the level ends on its own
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
    if (Button* done = bot.boundButton("st"); done && done->canBePressed()) bot.pressAfterReaction(p, done);
  }

 private:
  int picked_ = 0;
  bool dry_ = false;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("bath", BathPlay);

}  // namespace ls::autoplay
