// The scenario commands of the services: `ads` drives the ad service as the tests' ad network,
// `joystick` and `agent` drag and check; a wrong command stops the script with what was wrong.
#include "app/Scenario.h"
#include "platform/services/AdService.h"
#include "platform/core/Reflection.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ls::test {

// Asks the ad service as the game does, and writes the watched videos it hears of.
class AdProbe : public Component {
 public:
  static void reflect(TypeBuilder<AdProbe>& t);
  void onStart() override {
    // The logged line is what the script's `expect log "probe: watched 2"` looks for, so the two
    // texts must change together.
    engine().service<AdService>().rewardedWatched.add(*this, [this](int p) { log().infof("probe: watched {}", p); });
  }
  // The answer is dropped on purpose: the script checks the "ads: rewarded-available" line in the
  // log instead.
  void Ask(int p) { (void)engine().service<AdService>().isRewardedAvailable(p); }
  void Show(int p) { engine().service<AdService>().showRewarded(p); }
};
// These names are the ones scripts use, as in `call Probe AdProbe Ask 2`.
void AdProbe::reflect(TypeBuilder<AdProbe>& t) { t.op("Ask", &AdProbe::Ask).op("Show", &AdProbe::Show); }
LS_REGISTER_COMPONENT(AdProbe);

namespace {

class ServiceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    writeBytes(dir_.path() / "scene.json", R"({"objects": [
      {"name": "Probe", "components": [{"type": "AdProbe"}]},
      {"name": "Stick", "components": [{"type": "Joystick"}]}]})");
  }
  ScenarioResult play(const std::string& body) {
    writeBytes(dir_.path() / "test.scn", "scene scene.json\nframes 1\n" + body);
    // Empties what an earlier play left, since one test may play several scripts and searches the
    // output of the last.
    out_.str("");
    return runScenario(dir_.path() / "test.scn", RunnerOptions{}, out_);
  }
  SettingsStoreTempDir dir_;
  std::ostringstream out_;
};

TEST_F(ServiceCommands, AdsMakeAVideoReadyAndReportItWatched) {
  // Availability is asked anew before each check of it, as the log line comes from the asking. The
  // four passes are the four expect lines.
  ScenarioResult r = play(R"(call Probe AdProbe Ask 2
expect log "ads: rewarded-available 2 no"
ads rewarded 2 available
call Probe AdProbe Ask 2
expect log "ads: rewarded-available 2 yes"
call Probe AdProbe Show 2
ads complete-rewarded
expect log "probe: watched 2"
ads rewarded 2 unavailable
call Probe AdProbe Ask 2
expect log "ads: rewarded-available 2 no"
)");
  EXPECT_FALSE(r.error) << out_.str();
  EXPECT_EQ(r.passed, 4);
  EXPECT_EQ(r.failed, 0) << out_.str();
}

TEST_F(ServiceCommands, AWrongCheckFailsWithWhatWasSeen) {
  ScenarioResult r = play("joystick drag Stick 0.5 0\njoystick expect Stick 0 0.5\n");
  // A check that does not hold counts as failed but is no script error; only a wrong command sets
  // error.
  EXPECT_FALSE(r.error) << out_.str();
  EXPECT_EQ(r.failed, 1);
  EXPECT_NE(out_.str().find("joystick expect Stick 0 0.5: saw 0.5 0"), std::string::npos) << out_.str();
}

TEST_F(ServiceCommands, AWrongCommandStopsTheScriptSayingWhy) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each line gets a script of its own, because the first error ends the run. Placement 5 is the
  // first past the range, and Probe carries just an AdProbe, so asking for its agent must fail.
  for (const Case& c : {
           Case{"ads complete-rewarded", "ads complete-rewarded: no rewarded video is on screen"},
           Case{"ads rewarded 5 available", "ads rewarded: no placement \"5\" (placements are 0 to 4)"},
           Case{"ads rewarded 1 maybe", "usage: ads rewarded PLACEMENT available|unavailable"},
           Case{"joystick drag Nowhere 0 0", "no object at \"Nowhere\""},
           Case{"joystick drag Stick x 0", "joystick: not a number: \"x\""},
           Case{"agent expect Probe remaining 1", "\"Probe\" has no NavMeshAgent component"},
           Case{"agent expect Probe", "usage: agent expect PATH position X Y Z"},
       }) {
    SCOPED_TRACE(c.line);
    ScenarioResult r = play(std::string(c.line) + "\n");
    EXPECT_TRUE(r.error);
    // Looks for file, line number and message as one piece, so an error reported at the wrong line
    // fails too.
    EXPECT_NE(out_.str().find(std::string("test.scn:3: error: ") + c.message), std::string::npos) << out_.str();
  }
}

}  // namespace
}  // namespace ls::test
