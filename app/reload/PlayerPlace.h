#pragma once
// Where the player is in a level, kept across a hot reload of the game scene: the level, whether
// it had started, the objective index and its name, the countdown's time left, the current
// checkpoint (its chain and its name) and where the player and the car stand.
//
// Put back in a freshly loaded scene, the level is opened as a person opens it (the start
// cut-scene ended, the start button pressed), the objectives before the saved one are reported
// done, the chain is handed over up to the saved checkpoint, and the countdown and the player's
// place are set. What the skipped checkpoints did to the world (objects they switched, a door
// they opened) is not done again. When the level no longer has that objective or that checkpoint,
// the level is left at its start.

#include "platform/core/Math.h"

#include <optional>
#include <string>

namespace ls {
class Engine;
}

namespace ls::reload {

struct PlayerPlace {
  std::string scene;
  int level = 0;
  bool started = false;      // the start button was pressed: the player is in the level
  int objective = 0;         // objectives done
  std::string objectiveName;
  float timeLeft = 0;        // of the current objective's countdown
  std::string chain;         // the checkpoint chain's path under the level root ("Checkpoints")
  std::string checkpoint;    // the current checkpoint's name
  Vec3 playerPosition, carPosition;
  Quat playerRotation, carRotation;
  bool driving = false;
};

// Take the place of the running level; nullopt when no level is being played.
[[nodiscard]] std::optional<PlayerPlace> takePlace(Engine& engine);

// Put the player back at `place` in the scene just loaded; false (with why) when the level no
// longer has that place and stays at its start.
bool restorePlace(Engine& engine, const PlayerPlace& place, std::string& why);

}  // namespace ls::reload
