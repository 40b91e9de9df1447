/*
 * Plays one clip by hand against the real-time clock. PlayAnimation rewinds the position and
 * raises isAnimating; while that flag stands, onUpdate poses the clip at animationTime and then
 * advances it by the clock difference since the frame before. onWake has to run first, as it finds
 * the animation component that pose writes to.
 */
#include "quiz/PZBAnimateUI.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

void PZBAnimateUI::reflect(ls::TypeBuilder<PZBAnimateUI>& t) {
  t.field("currentTime", &PZBAnimateUI::currentTime)
      .field("previousTime", &PZBAnimateUI::previousTime)
      .field("deltaTime", &PZBAnimateUI::deltaTime)
      .field("introAnimation", &PZBAnimateUI::introAnimation)
      .field("animationObject", &PZBAnimateUI::animationObject)
      .field("animationTime", &PZBAnimateUI::animationTime)
      .field("isAnimating", &PZBAnimateUI::isAnimating)
      .field("playOnEnabled", &PZBAnimateUI::playOnEnabled)
      .op("PlayAnimation", &PZBAnimateUI::PlayAnimation);
}
LS_REGISTER_COMPONENT(PZBAnimateUI);

float PZBAnimateUI::now() const { return static_cast<float>(time().realtimeSinceStartup()); }

void PZBAnimateUI::onWake() {
  currentTime = previousTime = now();
  animationObject = getComponent<ls::Animation>();
}

void PZBAnimateUI::onEnable() {
  if (playOnEnabled) PlayAnimation();
}

void PZBAnimateUI::PlayAnimation() {
  if (!introAnimation) return;
  animationTime = 0;
  // Without a fresh reading, the time since the last update would count as the first step and the
  // intro would jump ahead.
  currentTime = previousTime = now();
  isAnimating = true;
  if (animationObject && animationObject->clip) animationObject->Play();
}

void PZBAnimateUI::pose(float at) {
  ls::Animation* anim = animationObject.get();
  if (!anim) return;
  anim->AddClip(introAnimation);
  ls::AnimationState* s = anim->state(introAnimation->name);
  if (!s) return;
  // The state is switched on just for Sample and then gets its former flag back.
  const bool was = s->enabled;
  s->time = at;
  s->enabled = true;
  anim->Sample();
  s->enabled = was;
}

void PZBAnimateUI::onUpdate() {
  if (!introAnimation || !isAnimating) return;
  currentTime = now();
  deltaTime = currentTime - previousTime;
  previousTime = currentTime;
  pose(animationTime);
  animationTime += deltaTime;
  const float length = animationObject && animationObject->clip ? animationObject->clip->length : introAnimation->length;
  if (animationTime >= length) {
    // The steps rarely land on the end: with a length of 1 and frames of 0.4 the poses are 0, 0.4,
    // 0.8 and then this one at 1.
    pose(length);
    isAnimating = false;
  }
}
