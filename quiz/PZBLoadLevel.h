#pragma once
// A button's way out of a quiz screen: after a sound and `loadDelay` seconds, open a web page, load
// a scene or load the running scene again; or start the round.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

#include <string>

namespace Puzzlebox {

class PZBLoadLevel : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<PZBLoadLevel>& t);

  float loadDelay = 1;
  std::string urlName;
  std::string levelName;
  ls::AudioClipRef soundLoad;
  std::string soundSourceTag = "GameController";
  ls::Ref<ls::GameObject> soundSource;     // found by `soundSourceTag` when not set
  ls::Ref<ls::GameObject> gameController;  // tagged "GameController", found

  void onStart() override;  // called once: finds the round controller and the sound source

  // buttons
  void LoadURL();       // Open `urlName` after the delay.
  void LoadLevel();     // Load `levelName` after the delay.
  void RestartLevel();  // Load the running scene again after the delay.
  void StartGame();     // Start the round.

 private:
  enum class Then { OpenURL, Load, Reload };
  void leave(Then then);
  ls::Routine Leave(Then then);
};

}  // namespace Puzzlebox
