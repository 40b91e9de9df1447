// The chase: the bot runs at the chased target (the object tagged "criminal") where it will be,
// aiming a little ahead along its run; after each catch it steps back so that the next run-in
// counts again. The timeline counts the catches as the target's bar goes down.
#include "app/autoplay/MiniGame.h"
#include "activities/collisionchase.h"
#include "platform/ui/Slider.h"

namespace ls::autoplay {
namespace {

class ChasePlay final : public MiniGamePlay {
 public:
  explicit ChasePlay(uint64_t) {}
  bool onScreen(Autoplay::Impl& bot, Play& p) override { return firstShown<collisionchase>(bot) != nullptr; }

  void act(Autoplay::Impl& bot, Play& p) override {
    auto* chase = firstShown<collisionchase>(bot);
    GameObject* target = bot.eng.findWithTag("criminal");
    GameObject* me = bot.player(p);
    if (!target || !me) {
      bot.setStick(p, 0, 0);
      return;
    }
    // What a person sees: the bar of the chased target.
    float bar = chase->slid ? chase->slid->value() : 100;
    if (bar < lastBar_) {
      int left = static_cast<int>(bar / 20 + 0.5f);
      bot.say(p, fmt::format("chase: caught! {} to go", left));
      backOffUntil_ = bot.now() + 0.8;
    }
    lastBar_ = bar;
    Vec3 at = target->position();
    Vec3 moved = at - lastSeen_;
    double dt = bot.now() - lastSeenAt_;
    Vec3 velocity = dt > 0 && dt < 0.5 ? moved * static_cast<float>(1 / dt) : Vec3::zero();
    lastSeen_ = at;
    lastSeenAt_ = bot.now();
    if (bot.now() < backOffUntil_) {
      Vec3 away = flat(me->position() - at);
      if (away.sqrMagnitude() < 1e-4f) away = Vec3{1, 0, 0};
      bot.walkTo(p, me->position() + away.normalized() * 2.0f, 0.1f);
      return;
    }
    // Aim where it will be in half a second.
    bot.walkTo(p, at + velocity * 0.5f, 0.05f);
  }

 private:
  float lastBar_ = 100;
  double backOffUntil_ = -1;
  Vec3 lastSeen_;
  double lastSeenAt_ = -100;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("chase", ChasePlay);

}  // namespace ls::autoplay
