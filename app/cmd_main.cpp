// The main job (`lifesim` with no command): the bot plays a new game from the menu, so that a
// newcomer sees every level played through at once. The player's own progress is left alone.
#include "app/Autoplay.h"
#include "app/Commands.h"

namespace ls::app {
namespace {

const CommandRegistration mainJob("main", "", [](CLI::App&) {
  return []() -> int {
    PlayOptions o;
    o.autoplay = true;
    o.newGame = true;
    return play(o);
  };
});

}  // namespace
}  // namespace ls::app
