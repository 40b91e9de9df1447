// The main job (`lifesim` with no command): plays the demo scene through the runner and prints
// what happened, until the levels can be played through by the bot.
#include "app/Commands.h"
#include "app/Runner.h"
#include "platform/Button.h"

#include <iostream>

namespace ls::app {
namespace {

const CommandRegistration reg("main", "", [](CLI::App&) {
  return []() -> int {
    RunnerOptions o;
    Runner run(o);
    LoadResult r = run.loadScene("demo");
    if (!r.ok()) {
      for (auto& e : r.errors) std::cerr << e << "\n";
      return 2;
    }
    run.engine().log().setSink([](const LogLine& l) { std::cout << Log::format(l) << "\n"; });
    std::cout << "lifesim: playing the demo scene\n";
    run.seconds(1);
    std::string why;
    if (!run.press("Canvas/Hello", &why)) std::cout << "could not press Canvas/Hello: " << why << "\n";
    run.seconds(1);
    std::cout << "lifesim: " << run.engine().time().frameCount() << " frames played\n";
    return 0;
  };
});

}  // namespace
}  // namespace ls::app
