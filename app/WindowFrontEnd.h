#pragma once
// The door from the command line to the desktop window. The window library fills it in from a
// static initialiser when it is linked into the executable; the headless build (tests, the runner,
// the bot) leaves it empty, so nothing here depends on SDL or GL.

#include "app/Autoplay.h"

#include <string>

namespace ls::app {

struct WindowRequest {
  PlayOptions play;
  std::string screenshot;  // non-empty: write this PNG after `after` seconds of game time and exit
  double after = 0;
  int width = 1280, height = 720;
  // replays (app/replay/): record the game played by hand, or watch a recording play back
  std::string record;
  int hashEvery = 60;
  std::string replay;
  bool force = false;
  std::string scene;       // non-empty: start at this scene instead of the menu (a screen's picture)
  int speed = 1;           // the bot in the window plays this many frames for each one shown
};

// Run the game in the window; the exit code (2: no display to open a window on).
using WindowFrontEnd = int (*)(const WindowRequest& request);

void setWindowFrontEnd(WindowFrontEnd frontEnd);  // Install the window (at static initialisation).
[[nodiscard]] WindowFrontEnd windowFrontEnd();    // Get the installed window, or nullptr headless.

}  // namespace ls::app
