// lifesim run: play scenario scripts headlessly.
#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "app/Scenario.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace ls::app {
namespace {

struct RunOptions {
  std::string content;
  std::string dataDir;
  float dt = 1.0f / 60.0f;
  uint64_t seed = 1;
  bool verbose = false;
  std::vector<std::string> scripts;
};

const CommandRegistration runCommand("run", "Play scenario scripts headlessly and report their checks", [](CLI::App& sub) {
  // Shared with the returned callback: the parser fills these fields after this function has
  // returned, so a local struct would be gone by then.
  auto o = std::make_shared<RunOptions>();
  sub.add_option("--content", o->content, "Content folder (default: the project's content/)");
  // When given, every script gets this same folder, in command-line order, rather than a fresh one
  // each.
  sub.add_option("--data-dir", o->dataDir, "Settings folder (default: a fresh temporary one per script)")->check(folderName());
  // A frame of 0.1 ms to 1 s: below that a float frame time loses the time it counts.
  sub.add_option("--dt", o->dt, "Frame time in seconds")->check(numberFromTo(0.0001, 1, "seconds"));
  sub.add_option("--seed", o->seed, "Seed of the random source");
  sub.add_flag("--verbose", o->verbose, "Print the game's log as it goes");
  sub.add_option("SCRIPT", o->scripts, "Scenario scripts")->required();
  return [o]() -> int {
    int passed = 0, failed = 0;
    bool error = false;
    for (auto& s : o->scripts) {
      // Built anew for each script, so that a data folder left unset here stays unset for the next
      // one too.
      RunnerOptions ro;
      ro.contentDir = o->content.empty() ? defaultContentDir() : o->content;
      if (!o->dataDir.empty()) ro.dataDir = o->dataDir;
      ro.frameTime = o->dt;
      ro.seed = o->seed;
      ro.verbose = o->verbose;
      ScenarioResult r = runScenario(s, ro, std::cout);
      passed += r.passed;
      failed += r.failed;
      // Sticky, and the loop goes on: a script that errors does not keep later ones from running.
      error = error || r.error;
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    // An error outranks failed checks: 3 failed checks and one script error exit with 2, not 1.
    if (error) return 2;
    return failed > 0 ? 1 : 0;
  };
});

}  // namespace
}  // namespace ls::app
