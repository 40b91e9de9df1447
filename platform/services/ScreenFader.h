#pragma once
// The full-screen fader: a fade in covers the screen, a fade out uncovers it, each over a time in
// seconds of game time. Fades asked while one plays wait their turn and play in the order asked,
// so a sequence "cover for 1 s, then uncover over 2 s" needs no timing of its own.
//
// Headless, the fader keeps its coverage (0: clear, 1: covered) as the player would see it; the
// window draws a full-screen quad with that opacity. Each fade writes "fade: in SECONDS" or
// "fade: out SECONDS" when it starts playing.

#include "platform/core/Component.h"

#include <deque>

namespace ls {

class ScreenFader final : public Component {
 public:
  static void reflect(TypeBuilder<ScreenFader>& t);

  float coverage = 0;  // 0 clear .. 1 covered; the template sets how a new fader begins

  // fading
  void FadeIn(float seconds);   // Queue a fade to covered.
  void FadeOut(float seconds);  // Queue a fade to clear.
  [[nodiscard]] bool isFading() const { return playing_ || !queue_.empty(); }  // Check if a fade plays or waits.
  [[nodiscard]] std::size_t queuedFades() const { return queue_.size(); }     // Get the fades waiting their turn.

  // Get the scene's fader (active objects only), or make one from `templateObject`, an inactive
  // template that carries a ScreenFader. A second fader is never made while one is in the scene.
  static ScreenFader* findOrCreate(Engine& engine, const GameObject* templateObject);
  static ScreenFader* findOrCreate(Engine& engine, const ScreenFader* prefab);

  void onUpdate() override;

 private:
  struct Fade {
    float target;
    float seconds;
  };
  void enqueue(float target, float seconds);
  void advance(double now);  // play the queue up to `now`
  void begin(Fade fade, double at);

  std::deque<Fade> queue_;
  bool playing_ = false;
  Fade current_{0, 0};
  float from_ = 0;
  double startedAt_ = 0;
};

}  // namespace ls
