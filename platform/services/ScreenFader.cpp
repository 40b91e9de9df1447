#include "platform/services/ScreenFader.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/NumberText.h"

namespace ls {
namespace {
constexpr double kTimeEpsilon = 1e-6;  // a fade ends at its time, not a rounding later
}  // namespace

void ScreenFader::reflect(TypeBuilder<ScreenFader>& t) {
  t.field("coverage", &ScreenFader::coverage)
      .op("FadeIn", &ScreenFader::FadeIn)
      .op("FadeOut", &ScreenFader::FadeOut);
}
LS_REGISTER_COMPONENT(ScreenFader);

void ScreenFader::FadeIn(float seconds) { enqueue(1, seconds); }
void ScreenFader::FadeOut(float seconds) { enqueue(0, seconds); }

void ScreenFader::enqueue(float target, float seconds) {
  if (!(seconds >= 0)) {
    log().warningf("fade: [{}] fade time {} is not a positive number; fading at once", gameObject().path(),
                   formatNumber(seconds));
    seconds = 0;
  }
  queue_.push_back({target, seconds});
  advance(time().time());
}

void ScreenFader::begin(Fade fade, double at) {
  current_ = fade;
  from_ = coverage;
  startedAt_ = at;
  playing_ = true;
  log().infof("fade: {} {}", fade.target > 0.5f ? "in" : "out", formatNumber(fade.seconds));
}

void ScreenFader::advance(double now) {
  // A fade that ends mid-frame hands its remaining time to the next one, so a sequence of fades
  // takes the sum of their times whatever the frame rate.
  double nextStart = now;
  while (true) {
    if (!playing_) {
      if (queue_.empty()) return;
      Fade next = queue_.front();
      queue_.pop_front();
      begin(next, nextStart);
    }
    double elapsed = now - startedAt_;
    if (elapsed + kTimeEpsilon < current_.seconds) {
      coverage = lerp(from_, current_.target, static_cast<float>(elapsed / current_.seconds));
      return;
    }
    // Each fade goes from where the screen is to its end over its whole time: a fade in while
    // covered keeps the screen covered for that time.
    coverage = current_.target;
    playing_ = false;
    nextStart = startedAt_ + current_.seconds;
  }
}

void ScreenFader::onUpdate() { advance(time().time()); }

ScreenFader* ScreenFader::findOrCreate(Engine& engine, const GameObject* templateObject) {
  if (auto* existing = engine.findObjectOfType<ScreenFader>()) return existing;
  if (!templateObject || !templateObject->getComponent<ScreenFader>()) {
    engine.log().warningf("fade: [{}] is not a screen fader template; using a plain fader",
                          templateObject ? templateObject->path() : std::string("no template"));
    return engine.createObject("ScreenFader")->addComponent<ScreenFader>();
  }
  // Templates wait inactive in the scene; the fader made from one is switched on.
  GameObject* copy = engine.instantiate(*templateObject);
  copy->setActive(true);
  return copy->getComponent<ScreenFader>();
}

ScreenFader* ScreenFader::findOrCreate(Engine& engine, const ScreenFader* prefab) {
  return findOrCreate(engine, prefab ? &prefab->gameObject() : nullptr);
}

}  // namespace ls
