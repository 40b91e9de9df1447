#pragma once
// The keyboard and the gamepad, fed to the game as InputEvents. Keys go in under the game's names
// ("A".."Z", "Alpha0".."Alpha9", "Space", "Return", "Escape", "UpArrow", ...). WASD and the arrow
// keys, and a gamepad's left stick, are the "Horizontal" and "Vertical" axes that walk the player
// and steer the car; the gamepad's right and left triggers are the gas and the brake (the vertical
// axis while the stick rests). Space, Enter and the pad's A press the focused button, or the
// action button when nothing has the focus; B is the Back key ("Escape"); Start presses the pause
// button (or Resume while paused); the d-pad moves the event system's focus ("DPadUp", ...).

#include "window/EventHandler.h"

#include <map>
#include <string>

typedef struct _SDL_GameController SDL_GameController;

namespace ls::window {

class KeyPadInput final : public EventHandler {
 public:
  explicit KeyPadInput(GameWindow& window);
  ~KeyPadInput() override;
  [[nodiscard]] bool handleEvent(const SDL_Event& event, GameWindow& window) override;

  // Check if the focus frame should show: the pad or the keyboard moved or used the focus.
  [[nodiscard]] bool focusVisible() const { return focusVisible_; }
  // Get the game's name of an SDL key, or "" for keys the game does not name.
  [[nodiscard]] static std::string keyName(int sdlKey);

 private:
  void feedAxes();
  void submit();          // A, Space, Enter
  bool pressNamed(const char* name);  // Press the first usable button of that name; false: none.
  void key(const std::string& name, bool down);

  GameWindow& window_;
  SDL_GameController* pad_ = nullptr;
  std::map<std::string, bool> held_;
  float stickX_ = 0, stickY_ = 0, gas_ = 0, brake_ = 0;
  bool focusVisible_ = false;
  bool padSupport_ = false;
};

}  // namespace ls::window
