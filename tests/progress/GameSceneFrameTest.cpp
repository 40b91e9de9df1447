// The level root switch with and without its own key, and with a level it has no root for; a
// house switch missing a house.
#include "app/Runner.h"
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace progress::test {
namespace {

// One row of the table. `ownKey` is written into the scene as the component's own `key`, `stored`
// goes into the settings under "key", and `useMyKey` decides which of the two must win.
struct RootCase {
  const char* name;
  bool useMyKey;
  int ownKey;
  std::optional<int> stored;  // none: never stored
  int shown;                  // the root switched on
  // Matched as a substring of the logged line, so a row may give only the telling part of the
  // message.
  const char* warning;        // a part of the one warning expected; empty: none
};

// Each row runs with its own `Runner`, so a key stored by one case can't reach the next.
class LevelRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(LevelRoot, SwitchesOnExactlyTheSelectedRoot) {
  const RootCase& c = GetParam();
  ls::Runner run;
  // Stored before the scene loads, because the roots are checked right after loading, without a
  // frame being run. An empty `stored` leaves the key absent, which must then be reported as level
  // 0.
  if (c.stored) run.engine().settings().setInt("key", *c.stored);
  // All five roots start inactive, so one found active was switched on by the component and not by
  // the scene.
  const std::string scene = R"({"objects": [{"name": "Levels", "components": [{"type": "lvl",
      "lvls": ["Levels/L1", "Levels/L2", "Levels/L3", "Levels/L4", "Levels/L5"],
      "UseMyKey": )" + std::string(c.useMyKey ? "true" : "false") + R"(, "key": )" + std::to_string(c.ownKey) +
                            R"(}], "children": [
      {"name": "L1", "active": false}, {"name": "L2", "active": false}, {"name": "L3", "active": false},
      {"name": "L4", "active": false}, {"name": "L5", "active": false}]}]})";
  ASSERT_TRUE(run.loadSceneJson(scene).ok());
  // Before the first frame: the root is on before anything of the scene starts.
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(run.find("Levels/L" + std::to_string(n))->activeSelf(), n == c.shown) << "L" << n;
  int warnings = 0;
  for (auto& line : run.engine().log().lines()) {
    if (line.level != ls::LogLevel::Warning) continue;
    ++warnings;
    // An empty `warning` is found in any text, so this check can't fail for rows that expect none;
    // the count below catches an unexpected warning there.
    EXPECT_NE(line.text.find(c.warning), std::string::npos) << line.text;
  }
  EXPECT_EQ(warnings, std::string(c.warning).empty() ? 0 : 1);
  // Expected whenever the stored key is used, even if it is out of range: with 6 stored, both the
  // warning and this line are logged, and L1 is shown.
  EXPECT_EQ(run.engine().log().contains("progress: [Levels] showing L"), !c.useMyKey);
}

// The valid range is 1 to 5 inclusive: 5 shows L5, while 0, 6 and -3 fall back to L1 with a
// warning. The first two rows differ only in `useMyKey`, so 4 and then 2 must be shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelRoot,
    ::testing::Values(RootCase{"OwnKeyOverTheStore", true, 4, 2, 4, ""},
                      RootCase{"StoredKey", false, 4, 2, 2, ""},
                      RootCase{"LastRoot", false, 0, 5, 5, ""},
                      RootCase{"NeverSelected", false, 0, std::nullopt, 1,
                               "progress: [Levels] level 0 is not one of the 5 level roots; showing level 1"},
                      RootCase{"PastTheLastRoot", false, 0, 6, 1, "level 6 is not one of the 5 level roots"},
                      RootCase{"NegativeStored", false, 0, -3, 1, "level -3 is not one of the 5"},
                      RootCase{"OwnKeyOutOfRange", true, 0, 2, 1, "level 0 is not one of the 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// A starts on and B off, so a switch that turned both on or both off despite the wrong count would
// show up in one of the two checks.
TEST(HouseVariant, TwoHousesAreRefusedWithTheirCountAndLeftAsTheyAre) {
  ls::Runner run;
  run.engine().settings().setInt("key", 6);
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Houses",
      "components": [{"type": "changehouse", "houses": ["Houses/A", "Houses/B"]}],
      "children": [{"name": "A"}, {"name": "B", "active": false}]}]})").ok());
  run.frames(1);
  EXPECT_TRUE(run.find("Houses/A")->activeSelf());
  EXPECT_FALSE(run.find("Houses/B")->activeSelf());
  EXPECT_TRUE(run.engine().log().contains("progress: [Houses] changehouse needs three houses, it has 2"));
}

}  // namespace
}  // namespace progress::test
