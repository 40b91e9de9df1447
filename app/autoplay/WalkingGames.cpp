// The mini-games played on foot: sweeping the dust spots (stand on each until it is gone, the
// nearest first) and teasing the cat (walk right up to it wherever it rests; it runs off to a new
// spot each time, and after the fifth tease walks away).
#include "activities/cat_teasing.h"
#include "activities/garbagDistance.h"
#include "app/autoplay/MiniGame.h"
#include "platform/anim/Animator.h"

namespace ls::autoplay {
namespace {

constexpr float kNoticed = 25;  // a spot or the cat this near the player is in sight

template <class T>
std::vector<T*> inSight(Autoplay::Impl& bot, Play& p) {
  std::vector<T*> out;
  GameObject* pl = bot.player(p);
  if (!pl || !pl->activeInHierarchy() || p.lm->getPlayerState() != PlayerState::onFoot) return out;
  for (T* c : shown<T>(bot))
    if (distance(flat(c->gameObject().position()), flat(pl->position())) < kNoticed) out.push_back(c);
  return out;
}

class DustPlay final : public MiniGamePlay {
 public:
  explicit DustPlay(uint64_t) {}

  bool onScreen(Autoplay::Impl& bot, Play& p) override {
    std::size_t left = inSight<garbagDistance>(bot, p).size();
    if (left < seen_ && seen_ != SIZE_MAX) bot.say(p, "dust: a spot swept, " + std::to_string(left) + " left");
    if (left == 0 && seen_ != SIZE_MAX && seen_ > 0) seen_ = SIZE_MAX;  // all swept: said once
    else if (left > 0) seen_ = left;
    return left > 0;
  }

  void act(Autoplay::Impl& bot, Play& p) override {
    Vec3 at = bot.player(p)->position();
    GameObject* nearest = nullptr;
    for (garbagDistance* g : inSight<garbagDistance>(bot, p))
      if (!nearest || distance(flat(g->gameObject().position()), flat(at)) < distance(flat(nearest->position()), flat(at)))
        nearest = &g->gameObject();
    if (nearest) bot.walkTo(p, nearest->position(), 0.08f);
  }

 private:
  std::size_t seen_ = SIZE_MAX;
};

class CatPlay final : public MiniGamePlay {
 public:
  explicit CatPlay(uint64_t) {}

  bool onScreen(Autoplay::Impl& bot, Play& p) override {
    auto cats = inSight<cat_teasing>(bot, p);
    cat_ = cats.empty() ? nullptr : &cats.front()->gameObject();
    return cat_ != nullptr && teases_ < cat_teasing::kTeases;
  }

  void act(Autoplay::Impl& bot, Play& p) override {
    // Each tease shows as the player's teasing gesture; the cat then runs off to a new spot.
    if (auto* anim = bot.player(p)->getComponent<Animator>()) {
      bool teasing = false;
      for (int layer = 0; layer < anim->layerCount(); ++layer)
        teasing = teasing || anim->currentState(layer) == "Tease" || anim->nextState(layer) == "Tease";
      if (teasing && !wasTeasing_) {
        ++teases_;
        bot.say(p, "cat: teased " + std::to_string(teases_) + " of " + std::to_string(cat_teasing::kTeases));
      }
      wasTeasing_ = teasing;
    }
    Vec3 now = cat_->position();
    bool running = distance(now, last_) > 1e-4f;
    last_ = now;
    if (running) {
      bot.setStick(p, 0, 0);  // let it settle, then go after it
      return;
    }
    bot.walkTo(p, now, 0.5f);
  }

 private:
  GameObject* cat_ = nullptr;
  Vec3 last_;
  bool wasTeasing_ = false;
  int teases_ = 0;
};

}  // namespace

LIFESIM_AUTOPLAY_MINIGAME("cat", CatPlay);
LIFESIM_AUTOPLAY_MINIGAME("dust", DustPlay);

}  // namespace ls::autoplay
