/*
 * Tints whichever of a text mesh, sprite renderer and image the object has, using a list of
 * colours. A countdown steps the list position, and each unpaused frame eases the current colours
 * toward the entry there. Starting and pausing go through SetColor, which sets a colour outright.
 * An empty list changes nothing.
 */
#include "quiz/PZBAnimateColors.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Puzzlebox {

void PZBAnimateColors::reflect(ls::TypeBuilder<PZBAnimateColors>& t) {
  t.field("colorList", &PZBAnimateColors::colorList)
      .field("colorIndex", &PZBAnimateColors::colorIndex)
      .field("changeTime", &PZBAnimateColors::changeTime)
      .field("changeTimeCount", &PZBAnimateColors::changeTimeCount)
      .field("changeSpeed", &PZBAnimateColors::changeSpeed)
      .field("isPaused", &PZBAnimateColors::isPaused)
      .field("isLooping", &PZBAnimateColors::isLooping)
      .field("randomColor", &PZBAnimateColors::randomColor)
      .op("SetColor", &PZBAnimateColors::SetColor)
      .op("Pause", &PZBAnimateColors::Pause);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBAnimateColors);

void PZBAnimateColors::onStart() { SetColor(); }

void PZBAnimateColors::SetColor() {
  if (colorList.empty()) return;
  const int count = static_cast<int>(colorList.size());
  int k = 0;
  // A draw of exactly 1 would be one past the last colour.
  if (randomColor) k = std::min(static_cast<int>(std::floor(random().value() * static_cast<float>(count))), count - 1);
  const ls::Color c = colorList[k];
  if (auto* text = getComponent<ls::TextMesh>()) text->color = c;
  if (auto* sprite = getComponent<ls::SpriteRenderer>()) sprite->color = c;
  if (auto* image = getComponent<ls::Image>()) image->color = c;
}

void PZBAnimateColors::onUpdate() {
  // The position and countdown are left alone here, so the sequence resumes where it stopped.
  if (isPaused) {
    SetColor();
    return;
  }
  if (colorList.empty()) return;
  const float dt = time().deltaTime();
  const int count = static_cast<int>(colorList.size());
  if (changeTime > 0) {
    // A countdown at 0 or below steps at once and reloads; other frames only subtract. Without
    // looping the position rests on the last colour, and a changeTime of 0 or less never steps it.
    if (changeTimeCount <= 0) {
      changeTimeCount = changeTime;
      if (colorIndex < count - 1)
        ++colorIndex;
      else if (isLooping)
        colorIndex = 0;
    } else {
      changeTimeCount -= dt;
    }
  }
  // The position is a settable field and the list may be shorter: 7 with three colours becomes 2.
  colorIndex = std::clamp(colorIndex, 0, count - 1);
  const ls::Color target = colorList[colorIndex];
  // This is a share of the remaining distance, so the change slows near the target: speed 2 with a
  // 0.02 s frame covers 4% of what is left.
  const float t = changeSpeed * dt;
  if (auto* text = getComponent<ls::TextMesh>()) text->color = ls::lerp(text->color, target, t);
  if (auto* sprite = getComponent<ls::SpriteRenderer>()) sprite->color = ls::lerp(sprite->color, target, t);
  if (auto* image = getComponent<ls::Image>()) image->color = ls::lerp(image->color, target, t);
}

void PZBAnimateColors::Pause(bool pauseState) { isPaused = pauseState; }

}  // namespace Puzzlebox
