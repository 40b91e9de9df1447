// The navigation bakes committed in content/navigation/ against the levels as they stand: the bot
// plays levels 1 to 4 as the autoplay benchmark does without a single bake of its own, and every
// shipped bake is what this build's bake makes from its key. A level edited or the bake changed
// since fails here, with what to run: the shipped game would still play, baking at load time.
#include "app/Autoplay.h"
#include "app/Runner.h"
#include "platform/nav/NavBakeStore.h"
#include "platform/nav/Navigation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace ls::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRebake =
    "; run `build/lifesim bake` and commit content/navigation/ (docs/navigation-bakes.md)";

TEST(ShippedNavigation, LevelsOneToFourAsTheBenchmarkPlaysThemBakeNothing) {
  Navigation::forgetProcessBakes();  // only what the content ships counts
  fs::path data = fs::temp_directory_path() / ("lifesim-shipped-nav-" + std::to_string(::getpid()));
  fs::remove_all(data);
  int loaded = Navigation::storeBakes();
  for (int level = 1; level <= 4; ++level) {
    int recast = Navigation::recastBakes();
    RunnerOptions o;
    o.dataDir = data;  // the progress carries over, level to level
    Runner run(o);
    std::ostringstream timeline;
    AutoplayReport r = Autoplay(run, timeline).play(level);
    ASSERT_TRUE(r.allComplete()) << "level " << level << ":\n" << timeline.str();
    EXPECT_EQ(Navigation::recastBakes(), recast)
        << "level " << level << " met a layout content/navigation/ does not hold (a level's solids changed)"
        << kRebake;
    for (const LogLine& l : run.engine().log().lines())
      EXPECT_NE(l.text.rfind("nav: ", 0), 0u) << l.text << kRebake;
  }
  EXPECT_GT(Navigation::storeBakes(), loaded);
  fs::remove_all(data);
}

TEST(ShippedNavigation, EveryShippedBakeIsWhatThisBuildBakesFromItsKey) {
  fs::path store = fs::path(LIFESIM_DEFAULT_CONTENT_DIR) / "navigation";
  ASSERT_TRUE(fs::is_directory(store)) << store.string() << " is missing" << kRebake;
  int files = 0;
  for (const auto& f : fs::directory_iterator(store)) {
    if (f.path().extension() != ".navbake") continue;
    ++files;
    SCOPED_TRACE(f.path().string());
    std::string error;
    auto entries = readNavBakeFile(f.path(), error);
    ASSERT_TRUE(entries) << error << kRebake;
    for (const NavBakeEntry& e : *entries) {
      EXPECT_EQ(navBakeFile(store, e.key.hash()), f.path()) << "kept under another key's name" << kRebake;
      NavBakeData fresh = NavMesh::bakeData(e.key.shapes(), e.key.shape, e.key.area ? &*e.key.area : nullptr);
      EXPECT_EQ(fresh.error, e.baked.error) << kRebake;
      EXPECT_EQ(fresh.polygons, e.baked.polygons) << kRebake;
      EXPECT_TRUE(fresh.bytes == e.baked.bytes) << "the bake makes other bytes now (raise NavMesh::kBakeVersion)"
                                                << kRebake;
    }
  }
  EXPECT_GT(files, 0) << "no bakes shipped" << kRebake;
}

}  // namespace
}  // namespace ls::test
