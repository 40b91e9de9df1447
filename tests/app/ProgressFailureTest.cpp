// When progress cannot be kept, the player is told plainly and the command's exit says so; a store
// the player may not open is left where it is, never set aside as damaged.
#include "tests/app/LifesimProcess.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace ls::test {
namespace {

namespace fs = std::filesystem;

// Seeds a data folder with `openlevel` 3 through the real executable, keeps a byte copy of the
// store, then upsets the folder differently in each test: permissions, a plain file in its place,
// an emptied store, bad arguments. The permission tests set the modes first, run commands as an
// unprivileged user, and at the end compare the store with the copy. Exit codes tell the failures
// apart: 1 when a prefs command cannot do its work, 2 for a usage mistake, 3 when play cannot keep
// progress.
class ProgressFailure : public ::testing::Test {
 protected:
  ProgressFailure() {
    // Under root the commands run as "nobody", who must be able to pass through this folder to
    // reach the data inside it.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    data = dir.path() / "data";
    EXPECT_EQ(runLifesim("prefs set openlevel int 3 --data-dir " + data.string()).exitCode, 0);
    stored = readBytes(store());
  }
  // Runs before the members are destroyed, so `dir` still exists here; the error code overload
  // keeps a failed change from throwing out of a destructor.
  ~ProgressFailure() override {
    std::error_code ec;
    fs::permissions(data, fs::perms::owner_all, ec);  // so that the folder can be removed
  }
  fs::path store() const { return data / "settings.sqlite3"; }
  // The store is where it was, as it was, with nothing set aside beside it.
  void expectStoreUntouched() {
    // Reads with the test's own rights, so a test that took away read permission must give it back
    // before calling this.
    EXPECT_EQ(readBytes(store()), stored);
    for (auto& e : fs::directory_iterator(data)) EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << e.path();
  }
  static bool has(const ProcessResult& r, const std::string& what) { return r.out.find(what) != std::string::npos; }

  SettingsStoreTempDir dir;
  fs::path data;
  std::string stored;
};

TEST_F(ProgressFailure, AStoreThePlayerMayNotReadIsReportedAsSuchAndLeftInPlace) {
  // With no permission bits even the owner is refused, so this also works when the tests do not
  // run as root.
  fs::permissions(store(), fs::perms::none);
  ProcessResult list = runLifesimAsPlayer("prefs list --data-dir " + data.string());
  EXPECT_EQ(list.exitCode, 1) << list.out;
  EXPECT_TRUE(has(list, "settings: [" + store().string() + "] cannot be opened (unable to open database file (Permission denied)); it is left as it is"))
      << list.out;
  EXPECT_FALSE(has(list, "unreadable")) << list.out;

  ProcessResult play = runLifesimAsPlayer("play --autoplay --level 1 --data-dir " + data.string());
  EXPECT_EQ(play.exitCode, 3) << play.out;
  EXPECT_TRUE(has(play, "lifesim: your progress cannot be saved; the game goes on and keeps it for this run only.")) << play.out;
  EXPECT_TRUE(has(play, "change(s) to your progress could not be saved")) << play.out;
  // The stored 3 could not be read, so the run starts as a new game and winning level 1 gives 2.
  EXPECT_TRUE(has(play, "\"openlevel\" is 2 for this run only: it could not be saved")) << play.out;
  fs::permissions(store(), fs::perms::owner_read | fs::perms::owner_write);
  expectStoreUntouched();
}

TEST_F(ProgressFailure, AReadOnlyFolderShowsTheProgressAndRefusesChanges) {
  // The folder loses its write bit while the store keeps its owner's: SQLite needs to create a
  // journal beside the database, so the folder alone is enough to prevent a save.
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(store(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ProcessResult list = runLifesimAsPlayer("prefs list --data-dir " + data.string());
  EXPECT_EQ(list.exitCode, 0) << list.out;
  EXPECT_TRUE(has(list, "openlevel\tint\t3")) << list.out;
  EXPECT_TRUE(has(list, "is read-only; changes are kept for this run only")) << list.out;
  ProcessResult set = runLifesimAsPlayer("prefs set openlevel int 4 --data-dir " + data.string());
  EXPECT_EQ(set.exitCode, 1) << set.out;
  EXPECT_TRUE(has(set, "could not save \"openlevel\"")) << set.out;
  expectStoreUntouched();
}

TEST_F(ProgressFailure, ADataFolderThatIsAFileStopsPlayWithTheReason) {
  // A file where a folder is needed stops root as well, so plain runLifesim will do here.
  writeBytes(dir.path() / "plain", "not a folder");
  ProcessResult play = runLifesim("play --autoplay --level 1 --data-dir " + (dir.path() / "plain").string());
  EXPECT_EQ(play.exitCode, 3) << play.out;
  EXPECT_TRUE(has(play, "cannot create its folder")) << play.out;
  ProcessResult list = runLifesim("prefs list --data-dir " + (dir.path() / "plain").string());
  EXPECT_EQ(list.exitCode, 1) << list.out;
}

TEST_F(ProgressFailure, AnEmptyStoreIsSilentlyEmptyAndSaidSoWithVerbose) {
  writeBytes(store(), "");
  ProcessResult list = runLifesim("prefs list --data-dir " + data.string());
  EXPECT_EQ(list.exitCode, 0);
  // The output includes standard error, so this also proves that no notice was printed.
  EXPECT_EQ(list.out, "");
  // Emptied again so that play meets zero bytes whatever the listing did to the file.
  writeBytes(store(), "");
  ProcessResult play = runLifesim("play --autoplay --level 1 --verbose --data-dir " + data.string());
  EXPECT_EQ(play.exitCode, 0) << play.out;
  EXPECT_TRUE(has(play, "settings: [" + store().string() + "] is empty (0 bytes): starting with no saved settings")) << play.out;
}

// Mistakes on the command line are named, exit 2, and touch nothing.
TEST_F(ProgressFailure, UsageMistakesAreNamed) {
  struct Case {
    std::string args, message;
  };
  // Each message is matched as a part of the output. The escaped quotes reach the shell, which
  // passes an empty argument; without them `x.scn` would be taken as the folder. Levels 0 and 13
  // sit just outside the range 1 to 12.
  const Case cases[] = {
      {"play --autoplay --data-dir \"\"", "--data-dir: an empty folder name; leave the option out to use the usual folder"},
      {"prefs list --data-dir \"\"", "--data-dir: an empty folder name"},
      {"run --data-dir \"\" x.scn", "--data-dir: an empty folder name"},
      {"prefs frob --data-dir " + data.string(), "prefs: unknown action \"frob\" (expected list, get, set or delete)"},
      {"prefs --data-dir " + data.string(), "prefs: name an action: list, get, set or delete"},
      {"prefs get openlevel extra --data-dir " + data.string(), "prefs get: unexpected \"extra\""},
      {"play --autoplay --level 0", "--level: expected a whole number from 1 to 12, got 0"},
      {"play --autoplay --level 13", "--level: expected a whole number from 1 to 12, got 13"},
      {"play --autoplay --level abc", "--level: \"abc\" is not a number"},
      {"prefs set SoundVolume float nan --data-dir " + data.string(), "bad float value \"nan\""},
      {"prefs set SoundVolume float inf --data-dir " + data.string(), "bad float value \"inf\""},
  };
  for (const auto& c : cases) {
    ProcessResult r = runLifesim(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
    EXPECT_TRUE(has(r, c.message)) << c.args << "\n" << r.out;
  }
  // A float rounds to what it can hold; only what it cannot hold at all is refused.
  EXPECT_EQ(runLifesim("prefs set SoundVolume float 1e-50 --data-dir " + data.string()).exitCode, 0);
  // 1e-50 is below the smallest positive float, about 1.4e-45, so it is stored as 0.
  EXPECT_EQ(runLifesim("prefs get SoundVolume --data-dir " + data.string()).out, "0\n");
}

}  // namespace
}  // namespace ls::test
