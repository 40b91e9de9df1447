#pragma once
// The application around the game: opening addresses with the platform's handler, quitting, and
// what kind of device it runs on.
//
// Opening an address writes "url: open ADDRESS". The desktop hands http(s) addresses to the
// desktop's handler (xdg-open) only when LIFESIM_OPEN_URLS=1 is set, so tests and scenarios never
// start a browser; the handler gets the address as one argument and never goes through a shell.
// Quitting writes "app: quit" and raises the flag the front ends read to end their loop.

#include "platform/core/Engine.h"

#include <string>
#include <vector>
#include <sys/types.h>

namespace ls {

class Application final : public Service {
 public:
  explicit Application(Engine& engine) : engine_(engine) {}
  ~Application() override;

  // Open an address with the platform's handler (the store app or the browser).
  void openURL(const std::string& address);
  void quit();  // Ask the front end to end the game.
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }
  [[nodiscard]] static bool isHandheld() { return false; }  // Check if it runs on a phone.

  void onFrameEnd() override { reapHandlers(); }

 private:
  void startHandler(const std::string& address);
  void reapHandlers();

  Engine& engine_;
  bool quitRequested_ = false;
  std::vector<pid_t> handlers_;  // started handlers not yet reaped
};

}  // namespace ls
