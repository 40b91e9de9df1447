// The main job (`lifesim` with no command): the bot plays the game from the menu on a fresh
// player, so that a newcomer sees every level played through at once. The player's own progress
// is left alone: the run keeps its progress in a temporary folder, removed at the end.
#include "app/Autoplay.h"
#include "app/Commands.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ls::app {
namespace {

const CommandRegistration reg("main", "", [](CLI::App&) {
  return []() -> int {
    std::string pattern = (std::filesystem::temp_directory_path() / "lifesim-play-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "lifesim: could not make a temporary data folder under "
                << std::filesystem::temp_directory_path().string() << "\n";
      return 2;
    }
    std::cout << "lifesim: the bot plays a new game (progress kept in " << pattern << " for this run)\n\n";
    PlayOptions o;
    o.autoplay = true;
    o.dataDir = pattern;
    int rc = play(o);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return rc;
  };
});

}  // namespace
}  // namespace ls::app
