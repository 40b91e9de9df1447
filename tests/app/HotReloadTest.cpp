// Hot reload of a level while it is played: a save that checks clean reloads the game scene with
// the player kept at their checkpoint, a broken save keeps the level running and holds the
// checker's messages, and a save that drops the player's checkpoint starts the level over.
#include "app/Runner.h"
#include "tests/app/EditableContent.h"
#include "app/reload/HotReload.h"
#include "checkpoints/CheckPointSystem.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ls::test {
namespace {

namespace fs = std::filesystem;
using reload::HotReload;
using reload::ReloadOutcome;

class HotReloadTest : public ::testing::Test, protected EditableContent {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open("reload"));
    playToTheSink();
  }
  void TearDown() override { close(); }

  LevelManager* level() {
    GameObject* root = run->engine().findWithTag("LevelManager");
    return root ? root->getComponent<LevelManager>() : nullptr;
  }
  GameObject* player() { return run->engine().findWithTag("Player"); }

  // Start level 1 and get to its third checkpoint, the sink, with the first objective done.
  void playToTheSink() {
    run->frames(1);  // the level starts its opening
    LevelManager* lm = level();
    ASSERT_TRUE(lm);
    lm->EndCutscene();
    std::string why;
    for (int i = 0; i < 3000 && !run->canPress("GameManager/PopCanvas/StartOKButton"); ++i) run->frames(1);
    ASSERT_TRUE(run->press("GameManager/PopCanvas/StartOKButton", &why)) << why;
    lm->TaskCompleted("WakeUp");
    GameObject* chain = lm->gameObject().find("Checkpoints");
    handOverInChain(*chain->find("OutOfBed"));
    run->frames(1);
    handOverInChain(*chain->find("BathroomDoor"));
    player()->setPosition({3.1f, 0, 3.1f});
    run->frames(120);
    timeLeft = lm->ObjectiveTimer;
    at = player()->position();
    ASSERT_EQ(lm->ObjectiveName, "WashFace");
    ASSERT_LT(timeLeft, 59.0f);
  }

  // Save as an editor does: a new file renamed over the old one.
  void save(const std::string& text) {
    fs::path tmp = levelFile;
    tmp += ".swp";
    std::ofstream(tmp) << text;
    fs::rename(tmp, levelFile);
  }
  std::string levelWith(const std::string& from, const std::string& to) {
    std::string t = levelText;
    auto pos = t.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    return t.replace(pos, from.size(), to);
  }

  // Play frames with the reload polled before each, as the window does; the outcome and the game
  // seconds it took.
  std::optional<ReloadOutcome> playUntilReload(HotReload& hot, double seconds, double* took = nullptr) {
    Engine& eng = run->engine();
    double start = eng.time().time();
    while (eng.time().time() - start < seconds) {
      // The reload opens the level again as a person would, which runs frames of its own: the
      // time taken is until the reload begins.
      double before = eng.time().time();
      if (auto o = hot.update(eng.config().frameTime)) {
        if (took) *took = before - start;
        return o;
      }
      run->frames(1);
    }
    return std::nullopt;
  }

  CheckPointSystem* currentCheckpoint() {
    for (auto* cp : level()->gameObject().getComponentsInChildren<CheckPointSystem>(false))
      if (!cp->gameObject().destroyPending()) return cp;
    return nullptr;
  }

  float timeLeft = 0;
  Vec3 at;
};

TEST_F(HotReloadTest, ASavedLevelReloadsWithinASecondWithThePlayerKeptAtTheCheckpoint) {
  HotReload hot(run->engine(), dir / "content", true);
  ASSERT_TRUE(hot.watching()) << hot.watchError();
  Ref<LevelManager> before(level());
  save(levelWith("Good morning! Breakfast is on the table.", "Morning, love! Breakfast is ready."));
  double took = 0;
  auto o = playUntilReload(hot, 1.0, &took);
  ASSERT_TRUE(o) << "no reload within a second of game time";
  EXPECT_EQ(o->result, ReloadOutcome::Result::Reloaded) << o->note;
  EXPECT_EQ(o->changed, std::set<std::string>{"levels/level1.json"});
  EXPECT_TRUE(o->placeKept) << o->note;
  EXPECT_LE(took, 1.0);
  EXPECT_FALSE(before) << "the level was not loaded again";

  LevelManager* lm = level();
  ASSERT_TRUE(lm);
  EXPECT_EQ(lm->ObjectiveCompleted, 1);
  EXPECT_EQ(lm->ObjectiveName, "WashFace");
  // The countdown ran on while the save settled, and stood still while the level reopened.
  EXPECT_NEAR(lm->ObjectiveTimer, timeLeft - HotReload::kSettleSeconds, 0.02);
  EXPECT_TRUE(lm->UseTimer);
  ASSERT_TRUE(currentCheckpoint());
  EXPECT_EQ(currentCheckpoint()->gameObject().name(), "Sink");
  EXPECT_LT(distance(player()->position(), at), 1e-4f);
  // The save itself is what runs now.
  GameObject* talk = lm->gameObject().find("Props/Mum/Talk");
  ASSERT_TRUE(talk);
  Component* bubble = talk->components().front().get();
  const FieldInfo* text = bubble->type().field("text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->type->show(text->address(bubble)), "Morning, love! Breakfast is ready.");
  EXPECT_TRUE(run->engine().log().contains("reload: [1] reloaded after saving levels/level1.json; the player is back"));
  // The countdown goes on from where it was.
  run->frames(60);
  EXPECT_NEAR(level()->ObjectiveTimer, timeLeft - HotReload::kSettleSeconds - 1.0f, 0.05f);
}

TEST_F(HotReloadTest, ABrokenSaveKeepsTheLevelRunningAndHoldsTheCheckersMessages) {
  HotReload hot(run->engine(), dir / "content", true);
  Ref<LevelManager> before(level());
  save(levelWith("\"name\": \"Sink\"", "\"name\": \"Sink\",,"));
  auto o = playUntilReload(hot, 1.0);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->result, ReloadOutcome::Result::Refused);
  ASSERT_FALSE(o->errors.empty());
  EXPECT_EQ(o->errors.front().file, "levels/level1.json");
  EXPECT_NE(o->errors.front().message.find("malformed JSON"), std::string::npos) << o->errors.front().message;
  EXPECT_TRUE(before) << "the running level was replaced";
  EXPECT_EQ(level()->ObjectiveName, "WashFace");
  ASSERT_TRUE(hot.showingErrors());
  EXPECT_NE(hot.errorText().find("levels/level1.json: line "), std::string::npos) << hot.errorText();
  hot.closeErrors();
  EXPECT_FALSE(hot.showingErrors());

  // Mended, it reloads and the messages are gone.
  save(levelText);
  o = playUntilReload(hot, 1.0);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->result, ReloadOutcome::Result::Reloaded);
  EXPECT_TRUE(o->placeKept) << o->note;
  EXPECT_TRUE(hot.errors().empty());
}

TEST_F(HotReloadTest, ALevelWithoutThePlayersCheckpointStartsOver) {
  HotReload hot(run->engine(), dir / "content", true);
  save(levelWith("\"name\": \"Sink\"", "\"name\": \"Basin\""));
  auto o = playUntilReload(hot, 1.0);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->result, ReloadOutcome::Result::Reloaded);
  EXPECT_FALSE(o->placeKept);
  EXPECT_NE(o->note.find("no checkpoint \"Sink\""), std::string::npos) << o->note;
  EXPECT_EQ(level()->ObjectiveCompleted, 0);
  EXPECT_FALSE(player()) << "the player waits for the start button again";
}

TEST_F(HotReloadTest, WithoutTheWatcherOnlyAReloadByHandReloads) {
  HotReload hot(run->engine(), dir / "content", false);
  save(levelWith("Good morning! Breakfast is on the table.", "Morning!"));
  EXPECT_FALSE(playUntilReload(hot, 1.0));
  ReloadOutcome o = hot.reloadNow();
  EXPECT_EQ(o.result, ReloadOutcome::Result::Reloaded);
  EXPECT_TRUE(o.placeKept) << o.note;
  EXPECT_EQ(currentCheckpoint()->gameObject().name(), "Sink");
}

}  // namespace
}  // namespace ls::test
