// `lifesim bake [--content DIR] [--seeds N]`: bake the navigation meshes the game ships with. The
// bot plays a new game through every level (so it meets every layout a level takes: furniture
// switched on, a house swapped, the ground widened to where walkers asked), every mesh is baked
// afresh, and the content's navigation/ folder is replaced by exactly those bakes. Running it
// twice writes the same bytes. See docs/navigation-bakes.md.

#include "app/Autoplay.h"
#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "platform/core/FileText.h"
#include "platform/nav/Navigation.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

namespace ls::app {
namespace {

// The store's bake files by name, with their bytes.
std::map<std::string, std::string> bakeFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(folder, ec)) {
    if (f.path().extension() != ".navbake") continue;
    std::string& bytes = out[f.path().filename().string()];
    std::string unread;
    if (!readFileText(f.path(), bytes, unread)) bytes.clear();  // counted as changed once it is written
  }
  return out;
}

struct BakeOptions {
  std::string content;
  int seeds = 1;
  bool verbose = false;
};

int runBake(const BakeOptions& o) {
  std::filesystem::path content = o.content.empty() ? defaultContentDir() : o.content;
  if (!std::filesystem::is_directory(content / "scenes")) {
    std::cout << content.string() << ": error: no scenes/ folder: is this a content folder?\n";
    return 2;
  }
  Navigation::keepEveryBake(true);
  for (int seed = 1; seed <= o.seeds; ++seed) {
    RunnerOptions ro;
    ro.contentDir = content;
    ro.seed = static_cast<uint64_t>(seed);
    ro.verbose = o.verbose;
    Runner run(ro);  // a fresh temporary data folder: a new game
    std::ostringstream quiet;
    Autoplay bot(run, o.verbose ? std::cout : quiet);
    AutoplayReport r = bot.play(std::nullopt);
    if (!r.allComplete()) {
      // A level the bot could not finish leaves its later layouts unmet: the store would lack them.
      std::cout << quiet.str() << "\nlifesim bake: the bot did not finish every level (seed " << seed
                << "), so not every layout was met; nothing written.\n";
      return 1;
    }
    std::cout << fmt::format("lifesim bake: seed {}: the bot played levels 1 to {}\n", seed,
                             r.levels.empty() ? 0 : r.levels.back().level);
  }
  std::vector<NavBakeEntry> bakes = Navigation::everyBake();
  std::filesystem::path folder = content / "navigation";
  std::map<std::string, std::string> before = bakeFiles(folder);
  std::string error;
  int files = writeNavBakeStore(folder, bakes, error);
  if (files < 0) {
    std::cout << "lifesim bake: " << error << "; the store may be incomplete: run it again\n";
    return 1;
  }
  std::map<std::string, std::string> after = bakeFiles(folder);
  std::size_t bytes = 0;
  int added = 0, changed = 0, same = 0;
  for (const auto& [name, text] : after) {
    bytes += text.size();
    auto was = before.find(name);
    (was == before.end() ? added : was->second == text ? same : changed) += 1;
  }
  int gone = static_cast<int>(before.size()) - same - changed;
  std::cout << fmt::format("lifesim bake: {} bakes in {} files, {:.1f} KB, written to {} ({} new, {} changed, {} gone, {} "
                           "as they were)\n",
                           bakes.size(), files, static_cast<double>(bytes) / 1024, folder.string(), added, changed,
                           gone, same);
  return 0;
}

const CommandRegistration bakeCommand{
    "bake", "Bake the navigation meshes of every level into the content's navigation/ folder",
    [](CLI::App& sub) -> std::function<int()> {
      auto o = std::make_shared<BakeOptions>();
      sub.add_option("--content", o->content, "Content folder (default: the project's content/)");
      sub.add_option("--seeds", o->seeds, "Play the game with seeds 1 to N, to meet the layouts of each (default 1)")
          ->check(wholeNumberFromTo(1, 100));
      sub.add_flag("--verbose", o->verbose, "Print the bot's timeline and the game's log as it goes");
      return [o] { return runBake(*o); };
    }};

}  // namespace
}  // namespace ls::app
