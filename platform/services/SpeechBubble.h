#pragma once
// Speech bubbles for dialogues: a text shown over a character for a time. The service holds the
// bubble on screen (one at a time: a new line replaces the last) and writes
// `speech: [Character/Path] "text"` for each line shown. A SpeechBubble component in a dialogue's
// scene content says its line when it is shown.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <optional>
#include <string>

namespace ls {

// ---- the bubble on screen ----

struct SpeechLine {
  Ref<GameObject> character;
  std::string text;
  double until = 0;  // game time at which it goes
};

class SpeechBubbleService final : public Service {
 public:
  explicit SpeechBubbleService(Engine& engine) : engine_(engine) {}

  // Show `text` over `character` for `seconds` of game time, replacing the bubble shown now.
  void show(GameObject& character, std::string text, float seconds);
  void hide();  // Take the bubble away now.
  // Get the bubble on screen: none once its time is over or its character is gone.
  [[nodiscard]] std::optional<SpeechLine> current() const;

  void onSceneUnloading() override { line_.reset(); }

 private:
  Engine& engine_;
  std::optional<SpeechLine> line_;
};

// ---- a line of a dialogue, said when its object is shown ----

class SpeechBubble final : public Component {
 public:
  static void reflect(TypeBuilder<SpeechBubble>& t);

  Ref<GameObject> character;  // who says it; empty: this object
  std::string text;
  float duration = 2;  // seconds on screen
  float delay = 0;     // seconds after being shown before it is said

  void Show();  // Say the line now.
  void onEnable() override;

 private:
  Routine sayLater();
};

}  // namespace ls
