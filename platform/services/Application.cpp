/*
 * Logs requests to open an address or quit, and passes an address to the desktop only when the
 * environment switch is "1" and the scheme is http or https. openURL filters, startHandler spawns
 * the handler without waiting and keeps its process id, and reapHandlers collects those that have
 * exited.
 */
#include "platform/services/Application.h"

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ls {
namespace {

bool hasControlCharacters(const std::string& s) {
  // Read as unsigned: a signed char would make UTF-8 bytes from 0x80 up negative, and so refused
  // as control characters.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

Application::~Application() { reapHandlers(); }

void Application::openURL(const std::string& address) {
  if (address.empty()) {
    engine_.log().error("url: [] cannot open an empty address");
    return;
  }
  if (hasControlCharacters(address)) {
    engine_.log().error("url: [" + address.substr(0, 80) + "] cannot open an address with control characters");
    return;
  }
  engine_.log().info("url: open " + address);
  const char* enabled = std::getenv("LIFESIM_OPEN_URLS");
  if (!enabled || std::strcmp(enabled, "1") != 0) return;
  // Only web addresses go to the desktop's handler: it would take "-x" for an option and open
  // local files for "file:".
  if (!startsWith(address, "http://") && !startsWith(address, "https://")) {
    engine_.log().warningf("url: [{}] not opened: the desktop opens http and https addresses only", address);
    return;
  }
  startHandler(address);
}

void Application::startHandler(const std::string& address) {
  std::string program = "xdg-open";
  std::string arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror takes rc, not errno.
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine_.log().errorf("url: [{}] xdg-open could not be started: {}", address, std::strerror(rc));
    return;
  }
  handlers_.push_back(pid);
}

void Application::reapHandlers() {
  std::erase_if(handlers_, [](pid_t pid) {
    int status = 0;
    // WNOHANG gives 0 for a handler still running, which stays listed; its own pid or an error
    // drops it.
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || r < 0;
  });
}

void Application::quit() {
  engine_.log().info("app: quit");
  quitRequested_ = true;
}

}  // namespace ls
