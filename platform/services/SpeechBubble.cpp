/*
 * Keeps one timed speech line and lets components set it. SpeechBubble turns its scene fields into
 * a show() call, at once or after a delay, and current() judges expiry against game time on
 * reading, so nothing has to tick.
 */
#include "platform/services/SpeechBubble.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace ls {

void SpeechBubbleService::show(GameObject& character, std::string text, float seconds) {
  engine_.log().infof("speech: [{}] {}", character.path(), logQuoted(text));
  // A negative duration counts as 0, so that line is over at once.
  line_ = SpeechLine{Ref<GameObject>(&character), std::move(text), engine_.time().time() + (seconds > 0 ? seconds : 0)};
}

void SpeechBubbleService::hide() { line_.reset(); }

std::optional<SpeechLine> SpeechBubbleService::current() const {
  // With `until` at 12, time 12 is already over; the stale line stays stored until replaced or
  // reset.
  if (!line_ || !line_->character || engine_.time().time() >= line_->until) return std::nullopt;
  return line_;
}

void SpeechBubble::reflect(TypeBuilder<SpeechBubble>& t) {
  t.field("character", &SpeechBubble::character)
      .field("text", &SpeechBubble::text)
      .field("duration", &SpeechBubble::duration)
      .field("delay", &SpeechBubble::delay)
      .op("Show", &SpeechBubble::Show);
}
LS_REGISTER_COMPONENT(SpeechBubble);

void SpeechBubble::Show() {
  GameObject& who = character ? *character : gameObject();
  engine().service<SpeechBubbleService>().show(who, text, duration);
}

void SpeechBubble::onEnable() {
  if (delay > 0)
    startRoutine(sayLater(), "sayLater");
  else
    Show();
}

Routine SpeechBubble::sayLater() {
  co_await wait(delay);
  Show();
}

}  // namespace ls
