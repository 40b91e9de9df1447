// Replays: a recorded run plays back to the same state at every check; a recording changed by one
// input event, or by one frame time's last bit, goes another way at that very frame and the report
// says where; damaged and cut-off files are refused with what was wrong and where.
#include "app/Autoplay.h"
#include "app/replay/Recorder.h"
#include "app/replay/Replayer.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "tests/app/LifesimProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ls::test {
namespace {

using namespace ls::replay;

struct Prefs {
  const char* key;
  int value;
};

// The bot plays one level from the menu while a recorder writes down what every frame received.
std::string recordBot(uint64_t seed, int level, std::vector<Prefs> prefs, int hashEvery) {
  RunnerOptions ro;
  ro.seed = seed;
  Runner run(ro);
  for (auto& p : prefs) run.engine().settings().setInt(p.key, p.value);
  run.engine().settings().setFloat("volume", 0.3f);
  std::ostringstream file, timeline;
  Recorder rec(run.engine(), file, {hashEvery});
  EXPECT_TRUE(rec.start("Menu").ok());
  AutoplayReport report = Autoplay(run, timeline).play(level);
  EXPECT_TRUE(report.allComplete()) << timeline.str();
  rec.finish();
  return file.str();
}

Recording read(const std::string& bytes) {
  std::string error;
  auto rec = readRecording(bytes, "bot.rec", error);
  EXPECT_TRUE(rec && rec->finished) << error;
  return rec ? *rec : Recording{};
}

struct Replayed {
  ReplayOutcome outcome;
  std::string report;
};

Replayed replayOf(const Recording& rec) {
  RunnerOptions ro;
  ro.seed = rec.seed;
  Runner run(ro);  // a fresh data folder: the store's values come from the recording alone
  std::ostringstream out;
  ReplayOptions opts;
  opts.out = &out;
  Replayer player(run.engine(), rec, opts);
  return {player.run(), out.str()};
}

struct BotCase {
  uint64_t seed;
  int level;
  std::vector<Prefs> prefs;
};

class RecordedBot : public ::testing::TestWithParam<BotCase> {};

// Level 2 is played from a store where it is unlocked: a replay that left the store's starting
// values out would find it locked and go another way.
INSTANTIATE_TEST_SUITE_P(Seeds, RecordedBot,
                         ::testing::Values(BotCase{1, 1, {}}, BotCase{7, 2, {{"openlevel", 2}}}));

// A check of the whole game scene every frame is slow in the sanitizer build (unoptimised and
// instrumented); there the same replays are checked every tenth frame.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCheckEvery = 10;
#else
constexpr int kCheckEvery = 1;
#endif

TEST_P(RecordedBot, ReplaysToTheRecordedStateAtEveryFrame) {
  const BotCase& c = GetParam();
  Recording rec = read(recordBot(c.seed, c.level, c.prefs, kCheckEvery));
  EXPECT_EQ(rec.seed, c.seed);
  ASSERT_GT(rec.frames.size(), 300u);
  // The start, then after every frame (the last one too).
  ASSERT_EQ(rec.checks.size(), (rec.frames.size() + kCheckEvery - 1) / kCheckEvery + 1);
  Replayed r = replayOf(rec);
  EXPECT_TRUE(r.outcome.matched) << r.report;
  EXPECT_EQ(r.outcome.framesPlayed, rec.frames.size());
  EXPECT_EQ(r.outcome.checksPassed, static_cast<int>(rec.checks.size()));
  EXPECT_EQ(r.outcome.finalHash, rec.checks.back().hash);
}

// One edit of a recorded level-1 run, made at the first frame whose input `pick` accepts.
struct Edit {
  const char* what;
  std::function<bool(std::vector<InputEvent>&)> apply;
  const char* reported;  // the report's line about the frame's input (nullptr: the frame has none left)
  const char* differs;   // a key the report names as differing
};

class EditedRecording : public ::testing::TestWithParam<Edit> {
 protected:
  static void SetUpTestSuite() { recorded_ = new Recording(read(recordBot(1, 1, {}, 1))); }
  static void TearDownTestSuite() { delete recorded_; }
  static Recording* recorded_;
};
Recording* EditedRecording::recorded_ = nullptr;

INSTANTIATE_TEST_SUITE_P(
    OneEvent, EditedRecording,
    ::testing::Values(
        // The first press: the menu's play button. Without it the menu stays.
        Edit{"a press dropped",
             [](std::vector<InputEvent>& ev) {
               return std::erase_if(ev, [](const InputEvent& e) { return e.kind == InputEvent::Kind::Press; }) > 0;
             },
             nullptr, "#scene"},
        // A stick pushed the other way while the player walks.
        Edit{"a drag reversed",
             [](std::vector<InputEvent>& ev) {
               for (auto& e : ev)
                 if (e.kind == InputEvent::Kind::Drag && e.control == "stick" && std::fabs(e.y) > 0.5f) {
                   e.y = -e.y;
                   return true;
                 }
               return false;
             },
             "drag \"", "ThirdPersonController.move"}),
    [](const auto& info) {
      std::string n = info.param.what;
      std::erase(n, ' ');
      return n;
    });

TEST_P(EditedRecording, DivergesAtTheEditedFrameAndTheReportNamesIt) {
  Recording rec = *recorded_;
  std::size_t edited = rec.frames.size();
  for (std::size_t i = 0; i < rec.frames.size(); ++i)
    if (GetParam().apply(rec.frames[i].events)) {
      edited = i;
      break;
    }
  ASSERT_LT(edited, rec.frames.size()) << "no frame to edit";
  // Written out and read back: the edit survives the file format.
  std::ostringstream file;
  writeRecording(rec, file);
  Replayed r = replayOf(read(file.str()));
  EXPECT_FALSE(r.outcome.matched);
  ASSERT_TRUE(r.outcome.firstDifferentFrame);
  EXPECT_EQ(*r.outcome.firstDifferentFrame, edited + 1);
  EXPECT_EQ(r.outcome.checksPassed, static_cast<int>(edited + 1));  // the start and every frame before
  std::string frame = "frame " + std::to_string(edited + 1);
  EXPECT_NE(r.report.find("differs from the recording at " + frame), std::string::npos) << r.report;
  if (GetParam().reported) {
    EXPECT_NE(r.report.find("input of " + frame + ": " + GetParam().reported), std::string::npos) << r.report;
  }
  EXPECT_NE(r.report.find(GetParam().differs), std::string::npos) << r.report;
  bool named = false;
  for (auto& d : r.outcome.differences) named |= d.key.find(GetParam().differs) != std::string::npos;
  EXPECT_TRUE(named);
}

// The window's clock gives every frame its own time step; a replay must run the very same floats.
TEST(ReplayClock, VariableFrameTimesReplayBitForBit) {
  std::vector<float> dts;
  float dt = 1.0f / 60.0f;
  for (int i = 0; i < 240; ++i) {
    // Irregular steps, most of them without a short decimal form, and a stall clamped as a window does.
    dt = std::nextafter(dt + (i % 7 == 0 ? 0.0031f : -0.0007f), 1.0f);
    if (dt < 0.001f) dt = 0.0173f;
    dts.push_back(i == 100 ? 0.1f : dt);
  }
  std::ostringstream file;
  {
    Runner run;
    Recorder rec(run.engine(), file, {1});
    ASSERT_TRUE(rec.start("Menu").ok());
    for (std::size_t i = 0; i < dts.size(); ++i) {
      if (i == 30) run.engine().input().feed(InputEvent::press("Canvas/Play"));
      if (i == 50) run.engine().input().setKey("Escape", true);
      run.engine().frame(dts[i]);
    }
    rec.finish();
  }
  Recording rec = read(file.str());
  ASSERT_EQ(rec.frames.size(), dts.size());
  for (std::size_t i = 0; i < dts.size(); ++i) ASSERT_EQ(std::bit_cast<uint32_t>(rec.frames[i].dt), std::bit_cast<uint32_t>(dts[i])) << i;
  Replayed r = replayOf(rec);
  EXPECT_TRUE(r.outcome.matched) << r.report;
  // One frame's time one bit off is another run from that frame on.
  rec.frames[120].dt = std::nextafter(rec.frames[120].dt, 1.0f);
  Replayed off = replayOf(rec);
  ASSERT_TRUE(off.outcome.firstDifferentFrame);
  EXPECT_EQ(*off.outcome.firstDifferentFrame, 121u);
  EXPECT_NE(off.report.find("#clock: differs"), std::string::npos) << off.report;
}

// ---- the file ----

class RecordingFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Runner run;
    std::ostringstream file;
    Recorder rec(run.engine(), file, {10});
    ASSERT_TRUE(rec.start("Menu").ok());
    run.frames(25);
    run.engine().input().setKey("Space", true);
    run.frames(5);
    rec.finish();
    bytes_ = new std::string(file.str());
  }
  static void TearDownTestSuite() { delete bytes_; }
  static std::optional<Recording> read(const std::string& b, std::string& error) {
    return readRecording(b, "bug.rec", error);
  }
  static std::string* bytes_;
};
std::string* RecordingFile::bytes_ = nullptr;

TEST_F(RecordingFile, QuietFramesCostAlmostNothing) {
  std::string error;
  auto rec = read(*bytes_, error);
  ASSERT_TRUE(rec && rec->finished) << error;
  EXPECT_EQ(rec->frames.size(), 30u);
  EXPECT_EQ(rec->frames[25].events, std::vector<InputEvent>{InputEvent::key("Space", true)});
  EXPECT_EQ(rec->checks.size(), 4u);  // the start, frames 10, 20, 30
  // Everything but the checks and the scene file's identity: the header, one record for 25 quiet
  // frames, the key's frame, one record for the 4 quiet frames after it, the end.
  std::ostringstream inputOnly;
  Recording bare = *rec;
  bare.checks.clear();
  bare.content.clear();
  bare.settings.clear();
  writeRecording(bare, inputOnly);
  EXPECT_LT(inputOnly.str().size(), 80u);
}

TEST_F(RecordingFile, ADamagedOrCutOffFileIsRefusedSayingWhatAndWhere) {
  const std::string& good = *bytes_;
  auto flipped = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x10);
    return b;
  };
  std::string newer = good;
  newer[8] = 2;
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
    bool readsAsCutOff;
  };
  for (const Case& c : {
           Case{"another file", "{\"objects\": []}", "bug.rec: not a lifesim recording", false},
           Case{"a newer version", newer, "bug.rec: a recording of version 2; this game reads version 1", false},
           Case{"a byte changed", flipped(good.size() - 1), "its checksum does not match", false},
           Case{"an unknown record", good.substr(0, good.size() - 10) + "X" + good.substr(good.size() - 9),
                "a record of unknown kind 88", false},
           Case{"bytes after the end", good + "Q", "bytes after the end record", false},
           Case{"cut off", good.substr(0, good.size() - 3), "bug.rec: cut off after frame 30", true},
           Case{"cut off in the header", good.substr(0, 12), "bug.rec: cut off before its header", false},
       }) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto rec = read(c.bytes, error);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(rec.has_value(), c.readsAsCutOff);
    if (rec) {
      EXPECT_FALSE(rec->finished);
    }
  }
}

// ---- the command ----

// A designer's content folder that changes after the recording: the replay says which file and
// stops, unless told to go on.
TEST(PlayReplayCommand, ContentChangedSinceTheRecordingIsRefusedUnlessForced) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("lifesim-replay-cmd-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(LIFESIM_DEFAULT_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  std::string content = " --content " + (dir / "content").string();
  std::string file = (dir / "bug.rec").string();

  ProcessResult rec = runLifesim("play --autoplay --level 1 --data-dir " + (dir / "data").string() + content +
                                 " --record " + file);
  ASSERT_EQ(rec.exitCode, 0) << rec.out;
  EXPECT_NE(rec.out.find("recorded "), std::string::npos) << rec.out;
  ProcessResult same = runLifesim("play --replay " + file + content);
  EXPECT_EQ(same.exitCode, 0) << same.out;
  EXPECT_NE(same.out.find("the state matched the recording at all"), std::string::npos) << same.out;

  // Whitespace only: the game plays the same, but the file is not the one recorded against.
  std::ofstream(dir / "content/levels/level1.json", std::ios::app) << "\n";
  ProcessResult refused = runLifesim("play --replay " + file + content);
  EXPECT_EQ(refused.exitCode, 2) << refused.out;
  EXPECT_NE(refused.out.find("levels/level1.json: changed since the recording"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("--force"), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("frames played"), std::string::npos) << refused.out;
  ProcessResult forced = runLifesim("play --replay " + file + content + " --force");
  EXPECT_EQ(forced.exitCode, 0) << forced.out;

  ProcessResult missing = runLifesim("play --replay " + (dir / "none.rec").string());
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.out.find("cannot read the recording"), std::string::npos) << missing.out;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ls::test
