#include "app/check/Checker.h"
#include "platform/nav/NavBakeStore.h"

#include <algorithm>

namespace ls::app::check {
namespace {

// ---- the shipped navigation bakes ----

// A damaged bake is refused by the game, which then bakes that layout itself at load time; whether
// a sound one is stale (its level edited since) is known only by playing: `lifesim bake` does.
void shippedBakesAreReadable(Checker& ck) {
  fs::path folder = ck.contentDir() / "navigation";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;  // nothing shipped: the game bakes every layout
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  auto warn = [&](const fs::path& file, const std::string& message) {
    ck.report().findings.push_back({Finding::Severity::warning, ck.relative(file), "",
                                    message + "; run `lifesim bake` to bake the store again"});
  };
  for (const fs::path& file : files) {
    std::string name = file.filename().string();
    if (name.ends_with(".navbake.partial")) {
      warn(file, "left by a bake that was cut off");
      continue;
    }
    if (file.extension() != ".navbake") continue;
    std::string error;
    std::optional<std::vector<NavBakeEntry>> entries = readNavBakeFile(file, error);
    if (!entries) {
      warn(file, "the game refuses this navigation bake (" + error + ") and bakes that layout itself");
      continue;
    }
    for (std::size_t i = 0; i < entries->size(); ++i)
      if (navBakeFile(folder, (*entries)[i].key.hash()) != file)
        warn(file, "entry " + std::to_string(i + 1) + " is a bake of another key, so the game never finds it");
  }
}

}  // namespace

LIFESIM_CONTENT_CHECK(90, shippedBakesAreReadable);

}  // namespace ls::app::check
