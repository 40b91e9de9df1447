/*
 * Drives SettingsStore against real SQLite files, usually by writing through one store, closing it
 * at the end of a scope and reading through another. The second store matters because the first
 * also answers from memory, which can be ahead of the file after a failed write. Stores are locals
 * of the test bodies, so they close before the fixture removes its directory. Damage and full-disk
 * cases plant bytes or lower the process's file size limit, then check messages, files set aside
 * and surviving values. The last two tests need no store: they check the data directory and key
 * escaping.
 */
#include "platform/services/SettingsStore.h"

#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

namespace ls {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::SettingsStoreTempDir;
using test::writeBytes;
using Kind = SettingsStore::Entry::Kind;

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Warning and error lines, one per line: empty when the store had nothing to complain about.
  static std::string complaints(const Log& log) {
    std::string text;
    for (const auto& line : log.lines())
      if (line.level != LogLevel::Info) text += Log::format(line) + "\n";
    return text;
  }

  // Matches by prefix, so a journal set aside with its store is counted too. Sorting puts a store
  // directly before its own "-wal" file, because the longer name extends the shorter one; tests
  // rely on that when they take aside[0].
  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("settings.sqlite3.corrupt-")) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }

  // Shown only when an assertion fails. The size is asked for regular files alone, since file_size
  // throws on a directory, and one test puts a directory where the store belongs.
  std::string listing() const {
    std::string text = "files:\n";
    for (const auto& e : fs::directory_iterator(dir.path()))
      text += "  " + e.path().filename().string() + (e.is_regular_file() ? " " + std::to_string(e.file_size()) : "") + "\n";
    return text;
  }

  SettingsStoreTempDir dir;
  Log log;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
  // None of the three levels exists, so the store has to create the whole chain before it can open
  // its file.
  fs::path dataDir = dir.path() / "not" / "there" / "yet";
  {
    SettingsStore store(dataDir, log);
    EXPECT_EQ(store.file(), dataDir / "settings.sqlite3");
    store.setInt("openlevel", 3);
    store.setInt("key", 2);
    store.setFloat("SoundVolume", 0.5f);
    // Overwrites the 2 stored above: four writes over three keys must leave three entries, with
    // "key" at 3.
    store.setInt("key", 3);
  }
  SettingsStore again(dataDir, log);
  auto list = again.entries();
  ASSERT_EQ(list.size(), 3u);
  // Byte order: upper case sorts before lower case.
  EXPECT_EQ(list[0].key, "SoundVolume");
  EXPECT_EQ(list[0].kind, Kind::Float);
  EXPECT_EQ(list[0].floatValue, 0.5f);
  EXPECT_EQ(list[1].key, "key");
  EXPECT_EQ(list[1].kind, Kind::Int);
  EXPECT_EQ(list[1].intValue, 3);
  EXPECT_EQ(list[2].key, "openlevel");
  EXPECT_EQ(list[2].intValue, 3);
  EXPECT_EQ(complaints(log), "");
}

TEST_F(SettingsStoreTest, DeleteRemovesTheKeyForGood) {
  {
    SettingsStore store(dir.path(), log);
    store.setInt("What is 7 + 3?", 1);
    store.setFloat("SoundVolume", 1);
    store.deleteKey("What is 7 + 3?");
    EXPECT_FALSE(store.hasKey("What is 7 + 3?"));
    EXPECT_EQ(store.getInt("What is 7 + 3?", -1), -1);
    store.deleteKey("never stored");  // nothing to do, nothing to report
  }
  SettingsStore again(dir.path(), log);
  EXPECT_FALSE(again.hasKey("What is 7 + 3?"));
  EXPECT_TRUE(again.hasKey("SoundVolume"));
  again.setInt("What is 7 + 3?", 1);  // a deleted key can be stored again
  EXPECT_EQ(again.getInt("What is 7 + 3?"), 1);
  EXPECT_EQ(complaints(log), "");
}

// Quiz marks use whole question texts as keys: every one must come back as the same distinct key.
TEST_F(SettingsStoreTest, AnyStringIsAKey) {
  // "nul\0byte" and "nul" are both here because a key handled as a C string would be cut at the
  // zero byte, and the two would collide. The explicit length 8 keeps that byte in the
  // std::string.
  const std::vector<std::string> keys = {
      "",
      "Who said \"hello\"? It's me",
      "line one\nline two\r\n",
      "tab\there",
      "🎉 ünïcødé — 問題",
      "x'); DROP TABLE prefs; --",
      "?1",
      std::string("nul\0byte", 8),
      "nul",
      "\xff\xfe not UTF-8",
      std::string(5000, 'q') + "?",
  };
  {
    SettingsStore store(dir.path(), log);
    for (size_t i = 0; i < keys.size(); ++i) {
      // The game may pass an empty view with no characters behind it at all.
      std::string_view key = keys[i].empty() ? std::string_view{} : std::string_view(keys[i]);
      // Values run from 100 to 110, so none equals the 0 that getInt gives for a missing key, and
      // each value identifies its key.
      store.setInt(key, static_cast<int>(i) + 100);
    }
  }
  SettingsStore again(dir.path(), log);
  auto list = again.entries();
  EXPECT_EQ(list.size(), keys.size());
  // std::string compares characters as unsigned bytes, so keys starting with 0xff sort last here,
  // matching the order the store must return.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.key < b.key; }));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(printableKey(keys[i]));
    EXPECT_TRUE(again.hasKey(keys[i]));
    EXPECT_EQ(again.getInt(keys[i]), static_cast<int>(i) + 100);
  }
  EXPECT_EQ(complaints(log), "");
}

TEST_F(SettingsStoreTest, ReadsAreTyped) {
  SettingsStore store(dir.path(), log);
  store.setInt("openlevel", 4);
  store.setFloat("SoundVolume", 0.25f);

  EXPECT_EQ(store.getInt("openlevel", -1), 4);
  EXPECT_EQ(store.getFloat("openlevel", -1), -1) << "an int key read as a float gives the fallback";
  EXPECT_EQ(store.getFloat("SoundVolume", -1), 0.25f);
  EXPECT_EQ(store.getInt("SoundVolume", -1), -1) << "a float key read as an int gives the fallback";
  EXPECT_EQ(store.getInt("absent"), 0);
  EXPECT_EQ(store.getFloat("absent"), 0);
  EXPECT_EQ(store.getInt("absent", 7), 7);
  EXPECT_EQ(store.getFloat("absent", 0.75f), 0.75f);

  // The old int must not linger beside the new float: the int read falls back to -1 at once, and
  // again after reopening, which shows that the kind was replaced in the file as well.
  store.setFloat("openlevel", 2);  // a write may change a key's kind
  EXPECT_EQ(store.getInt("openlevel", -1), -1);
  EXPECT_EQ(store.getFloat("openlevel"), 2);
  SettingsStore again(dir.path(), log);
  EXPECT_EQ(again.getFloat("openlevel"), 2);
  EXPECT_EQ(again.getInt("openlevel", -1), -1);
}

TEST_F(SettingsStoreTest, NumbersComeBackBitForBit) {
  const std::vector<int> ints = {INT_MIN, -1, 0, 1, INT_MAX};
  const std::vector<float> floats = {-0.0f,
                                     0.1f,
                                     std::numeric_limits<float>::denorm_min(),
                                     FLT_MAX,
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  {
    SettingsStore store(dir.path(), log);
    for (size_t i = 0; i < ints.size(); ++i) store.setInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
  }
  SettingsStore again(dir.path(), log);
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(again.getInt("i" + std::to_string(i)), ints[i]);
  // Compares bit patterns because float equality would mislead twice: -0.0f equals 0.0f, which
  // would hide a lost sign, and a NaN differs even from itself, which would fail a correct result.
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(std::bit_cast<unsigned>(again.getFloat("f" + std::to_string(i))), std::bit_cast<unsigned>(floats[i]))
        << "float " << floats[i];
  EXPECT_EQ(complaints(log), "");
}

// One way to spoil a store. apply runs before the store under test is opened and must leave
// something at dir.file(); name becomes the suffix of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct Damage {
  const char* name;
  std::function<void(const SettingsStoreTempDir&, Log&)> apply;
};

// gtest finds this by argument lookup, so it must stay in the namespace of Damage. Without it a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

// Uses WithParamInterface instead of TestWithParam because SettingsStoreTest already derives from
// testing::Test, and a second Test base would make the class ambiguous.
class SettingsStoreDamageTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SettingsStoreDamageTest, DamagedStoreIsSetAsideAndReplaced) {
  GetParam().apply(dir, log);
  ASSERT_TRUE(fs::exists(dir.file()));
  // A directory in the store's place has no bytes to compare, so the content check below applies
  // to files only.
  bool wasFile = fs::is_regular_file(dir.file());
  std::string before = wasFile ? readBytes(dir.file()) : "";
  // Some damage steps run a store of their own on this log. Clearing it makes sure the messages
  // checked below come from the store that met the damage.
  log.clear();
  {
    SettingsStore store(dir.path(), log);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(log.contains("settings: [" + dir.file().string() + "] is unreadable")) << complaints(log);
    auto aside = asideFiles();
    // Exactly one entry: the damage steps close their stores first, so no journal is left to go
    // aside along with the file.
    ASSERT_EQ(aside.size(), 1u) << complaints(log) << listing();
    EXPECT_TRUE(log.contains("set aside as [" + aside[0].string() + "]")) << complaints(log);
    // One line for the player; the whole check report only among the info lines (--verbose).
    for (auto& l : log.lines())
      if (l.level != LogLevel::Info) {
        EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
      }
    EXPECT_TRUE(store.saving());
    if (wasFile) {
      EXPECT_EQ(readBytes(aside[0]), before) << "the old file is kept as it was";
    }
    store.setInt("openlevel", 1);  // the game goes on with the new store
  }
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("openlevel"), 1);
  EXPECT_EQ(complaints(again), "");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SettingsStoreDamageTest,
    ::testing::Values(
        Damage{"GarbageBytes",
               [](const SettingsStoreTempDir& d, Log&) {
                 std::string junk;
                 // A fixed pattern, so each run sees the same bytes: i = 0, 1, 2 give 0, 138, 25.
                 // The file therefore lacks the text with which an SQLite file begins.
                 for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 7919) % 251);
                 writeBytes(d.file(), junk);
               }},
        Damage{"DamagedPages",
               [](const SettingsStoreTempDir& d, Log& log) {
                 {
                   // The inner scope closes this store, which moves its rows from the journal into
                   // the main file. Read any earlier, that file could still lack them, and the
                   // damage would miss the data.
                   SettingsStore store(d.path(), log);
                   for (int i = 0; i < 300; ++i) store.setInt("question " + std::string(40, 'x') + std::to_string(i), i);
                 }
                 // Keep the header page intact so that only a real check finds the fault.
                 std::string bytes = readBytes(d.file());
                 // Guarantees that more than 4096 bytes lie beyond the part left intact; a smaller
                 // file would mean that the rows had not filled further pages.
                 ASSERT_GT(bytes.size(), 8192u);
                 std::fill(bytes.begin() + 4096, bytes.end(), '\xab');
                 writeBytes(d.file(), bytes);
               }},
        Damage{"DamagedFreeList",
               [](const SettingsStoreTempDir& d, Log& log) {
                 {
                   SettingsStore store(d.path(), log);
                   for (int i = 0; i < 300; ++i) store.setInt("question " + std::string(40, 'x') + std::to_string(i), i);
                   // Deleting the rows empties the pages they filled, and SQLite keeps such pages
                   // in a list for reuse. That list is the target here.
                   for (int i = 0; i < 300; ++i) store.deleteKey("question " + std::string(40, 'x') + std::to_string(i));
                 }
                 // Only the list of free pages is hit: reading every entry would not notice.
                 std::string bytes = readBytes(d.file());
                 auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
                 // Header fields are big-endian: bytes 0x10 0x00 give a page size of 4096. The
                 // cast to unsigned char matters, as a negative char would spread its sign over
                 // the higher bits.
                 size_t pageSize = byte(16) << 8 | byte(17);
                 // Number of the first page in the free list; 0 would mean the list is empty.
                 size_t trunk = byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
                 ASSERT_GT(trunk, 1u) << "the store should have free pages";
                 // Pages count from 1, so page 5 of size 4096 starts at 4 * 4096 = 16384. The
                 // eight bytes hit are the page's link to the next list page and its entry count,
                 // and both become impossible values.
                 std::fill_n(bytes.begin() + static_cast<long>((trunk - 1) * pageSize), 8, '\x7f');
                 writeBytes(d.file(), bytes);
               }},
        Damage{"FolderInTheWay", [](const SettingsStoreTempDir& d, Log&) { fs::create_directories(d.file() / "x"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The rounds follow each other at once, so a name made from the clock alone could repeat and one
// damaged file could replace another. Distinct contents show that all three survive.
TEST_F(SettingsStoreTest, EachDamagedStoreGetsItsOwnPlaceAside) {
  for (int round = 0; round < 3; ++round) {
    writeBytes(dir.file(), "not a store, round " + std::to_string(round));
    // Opening is enough to move the damaged file away. The store closes at the end of the round,
    // and the next round overwrites the fresh file it left.
    SettingsStore store(dir.path(), log);
  }
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& f : aside) contents.push_back(readBytes(f));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"not a store, round 0", "not a store, round 1", "not a store, round 2"}));
}

// The write-ahead journal of a damaged store goes aside with it: left behind, its pages would be
// read into the new, empty store.
TEST_F(SettingsStoreTest, StaleJournalGoesAsideWithTheDamagedStore) {
  // The tag keeps the two directories apart. Both names come from the same test and process id, so
  // without it this constructor would wipe the fixture's directory and share it.
  SettingsStoreTempDir other("-source");
  {
    SettingsStore source(other.path(), log);
    for (int i = 0; i < 50; ++i) source.setInt("old" + std::to_string(i), i);
  }
  {
    // A later write lives only in the journal until the store is closed; copy it from there.
    SettingsStore source(other.path(), log);
    // A value that differs from the 7 already in the main file, so the store really has something
    // to append to the journal.
    source.setInt("old7", 700);
    fs::copy_file(other.path() / "settings.sqlite3-wal", dir.path() / "settings.sqlite3-wal");
  }
  std::string journal = readBytes(dir.path() / "settings.sqlite3-wal");
  // Makes sure the copied journal carries page content; an empty one could do no harm and the test
  // would prove nothing.
  ASSERT_GT(journal.size(), 1000u);
  writeBytes(dir.file(), "garbage where the store was");

  SettingsStore store(dir.path(), log);
  EXPECT_TRUE(store.entries().empty());
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 2u) << complaints(log) << listing();  // the store and its journal
  EXPECT_EQ(readBytes(aside[0]), "garbage where the store was");
  // The journal must keep its store's new name plus "-wal", the name under which SQLite looks for
  // it, so the pair stays together.
  EXPECT_EQ(readBytes(aside[0].string() + "-wal"), journal);
  Log again;
  SettingsStore reopened(dir.path(), again);
  EXPECT_TRUE(reopened.entries().empty());
  EXPECT_EQ(complaints(again), "");
}

// Holds the process's file size limit at `bytes` so that every write to a file fails, as on a
// full disk (also when the tests run as root, where a read-only file would still be written).
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
  // ignored, it lets the write fail with an error instead. Only the soft limit is lowered, so even
  // an unprivileged process can raise it again. The limit covers the whole process, test output
  // redirected to a file included, so keep the scope to the writes that should fail.
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Undone in reverse order: with the handler restored first, a write could still hit the limit
    // and end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// The file stays at openlevel 1 throughout the full-disk block, while memory goes to 2, to no
// entry and then to 3. Reads from the running store must follow memory; the reopened one shows the
// file.
TEST_F(SettingsStoreTest, FailedWriteIsReportedAndKeptForTheRun) {
  SettingsStore store(dir.path(), log);
  store.setInt("openlevel", 1);
  {
    FileSizeLimit full(0);
    store.setInt("openlevel", 2);
    store.setFloat("SoundVolume", 0);
    store.deleteKey("openlevel");
    store.setInt("openlevel", 3);
  }
  EXPECT_EQ(store.getInt("openlevel"), 3);
  // The fallback of -1 tells the stored 0 apart from a missing key.
  EXPECT_EQ(store.getFloat("SoundVolume", -1), 0);
  std::string prefix = "settings: [" + dir.file().string() + "] could not ";
  EXPECT_TRUE(log.contains(prefix + "save \"openlevel\"")) << complaints(log);
  EXPECT_TRUE(log.contains(prefix + "save \"SoundVolume\"")) << complaints(log);
  EXPECT_TRUE(log.contains(prefix + "delete \"openlevel\"")) << complaints(log);
  // Two saves of "openlevel", one of "SoundVolume" and one delete: each refused call counts, even
  // when the key repeats.
  EXPECT_EQ(store.failedWrites(), 4);
  EXPECT_TRUE(store.problem().starts_with(prefix + "save \"openlevel\"")) << store.problem();

  // Once the disk has room again, writes go through as before.
  store.setInt("key", 5);
  Log again;
  // Opened while the first store is still alive, so the values found cannot come from anything
  // done when that store closes.
  SettingsStore reopened(dir.path(), again);
  EXPECT_EQ(reopened.getInt("openlevel"), 1) << "the file keeps the last value it could save";
  EXPECT_FALSE(reopened.hasKey("SoundVolume"));
  EXPECT_EQ(reopened.getInt("key"), 5);
  EXPECT_EQ(complaints(again), "");
}

// A write the file already holds is not made again: no transaction, nothing appended to the
// journal. Every write that changes the file still reaches it, also one the memory already holds
// because an earlier try failed, and a delete of a row the store left out of its copy.
TEST_F(SettingsStoreTest, AWriteTheFileHoldsIsNotMadeAgain) {
  const fs::path wal = dir.file().string() + "-wal";
  {
    SettingsStore store(dir.path(), log);
    store.setInt("openlevel", 2);
    store.setFloat("SoundVolume", 0.5f);
    // The journal's size serves as the write counter: a committed change appends to it, so an
    // unchanged size means that the repeated calls wrote nothing.
    const auto written = fs::file_size(wal);
    store.setInt("openlevel", 2);
    store.setFloat("SoundVolume", 0.5f);
    store.deleteKey("never stored");
    EXPECT_EQ(fs::file_size(wal), written);
    // As a float these bits are about 2.8e-45. A check that compared only the bits with the stored
    // int 2 would skip this write and leave the wrong kind in the file.
    store.setFloat("openlevel", std::bit_cast<float>(2));  // the same bits, another kind
    EXPECT_GT(fs::file_size(wal), written);
    EXPECT_EQ(store.getFloat("openlevel"), std::bit_cast<float>(2));
    store.setInt("openlevel", 2);
    {
      FileSizeLimit full(0);
      store.setInt("openlevel", 3);
    }
    EXPECT_EQ(store.failedWrites(), 1);
    // Memory already holds 3 but the file still holds 2. Comparing with memory alone would drop
    // this write, and the reopened store below would read 2.
    store.setInt("openlevel", 3);  // held in memory, not yet in the file
    EXPECT_EQ(store.failedWrites(), 1);
  }
  {
    Log again;
    SettingsStore store(dir.path(), again);
    EXPECT_EQ(store.getInt("openlevel"), 3);
    EXPECT_EQ(store.getFloat("SoundVolume"), 0.5f);
  }
  // A row another program wrote badly is left out of the copy, but a delete still removes it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file().c_str(), &db), SQLITE_OK);
  // The kind says int while the value is 1.5, so the row contradicts itself. The key is cast
  // because SQLite never treats a text and a blob as equal: the later delete has to find this row
  // by a key of the same type.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs (key, kind, value) VALUES (CAST('odd' AS BLOB), 'int', 1.5)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    Log again;
    SettingsStore store(dir.path(), again);
    EXPECT_FALSE(store.hasKey("odd"));
    EXPECT_TRUE(again.contains("ignoring the entry \"odd\"")) << complaints(again);
    store.deleteKey("odd");
  }
  Log last;
  // Had the delete been skipped because the key was missing from the store's copy, the row would
  // still be there and opening would warn about it again.
  SettingsStore store(dir.path(), last);
  EXPECT_EQ(complaints(last), "") << "the row is gone";
}

// A quiz clears its marks in one go: one transaction, so the file pays what one write costs, and
// a failure leaves every mark in the file (none is half cleared) while the run goes on without them.
TEST_F(SettingsStoreTest, ManyKeysAreDeletedInOneTransaction) {
  const fs::path wal = dir.file().string() + "-wal";
  const std::vector<std::string> marks = {"What is 1 + 1?", "Which animal barks?", "What colour is the sky?",
                                          "How many legs has a cat?", "What is 2 x 3?"};
  {
    SettingsStore store(dir.path(), log);
    store.setInt("openlevel", 4);
    for (const auto& m : marks) store.setInt(m, 1);
    auto before = fs::file_size(wal);
    store.setInt("key", 2);
    // What a single-key transaction adds to the journal, taken as the yardstick for the bulk
    // delete. "key" is new at this point, so the write cannot be skipped as unchanged.
    const auto oneWrite = fs::file_size(wal) - before;
    before = fs::file_size(wal);
    std::vector<std::string> asked = marks;
    asked.push_back("never asked");
    asked.push_back(marks[0]);  // a text that two questions share
    store.deleteKeys(asked);
    // Equality depends on these few short rows sharing the same pages: SQLite journals whole
    // pages, so one commit costs the same for one row or five. Many more or much longer marks
    // could spread over further pages and make the sizes differ.
    EXPECT_EQ(fs::file_size(wal) - before, oneWrite);
    for (const auto& m : marks) EXPECT_FALSE(store.hasKey(m)) << m;
    for (const auto& m : marks) store.setInt(m, 1);
    {
      FileSizeLimit full(0);
      store.deleteKeys(marks);
    }
    for (const auto& m : marks) EXPECT_FALSE(store.hasKey(m)) << m;
    // Failures are counted per key, not per transaction: one refused call with five marks adds 5,
    // and each mark gets its own message.
    EXPECT_EQ(store.failedWrites(), 5);
    for (const auto& m : marks)
      EXPECT_TRUE(log.contains("could not delete \"" + m + "\"")) << complaints(log);
    // If the failed transaction were still open, this value would be lost with it; reading 9 back
    // below shows that it was committed.
    store.setInt("key", 9);  // the failed transaction is not left open around later writes
  }
  Log again;
  SettingsStore store(dir.path(), again);
  // Absent from the first store's memory, yet all still 1 in the file: the failed delete removed
  // none of them.
  for (const auto& m : marks) EXPECT_EQ(store.getInt(m), 1) << m;
  EXPECT_EQ(store.getInt("openlevel"), 4);
  EXPECT_EQ(store.getInt("key"), 9);
  store.deleteKeys(marks);
  Log last;
  SettingsStore reopened(dir.path(), last);
  for (const auto& m : marks) EXPECT_FALSE(reopened.hasKey(m)) << m;
  EXPECT_EQ(reopened.entries().size(), 2u);
  EXPECT_EQ(complaints(again) + complaints(last), "");
}

TEST_F(SettingsStoreTest, StoreWithoutAFolderRunsInMemory) {
  writeBytes(dir.path() / "plain-file", "a file where a folder should be");
  // The parent of this path is a regular file, so creating the folder fails whatever the
  // permissions, also for root.
  fs::path dataDir = dir.path() / "plain-file" / "lifesim";
  SettingsStore store(dataDir, log);
  EXPECT_TRUE(log.contains("settings: [" + (dataDir / "settings.sqlite3").string() + "] cannot create its folder"))
      << complaints(log);
  store.setInt("openlevel", 2);
  EXPECT_EQ(store.getInt("openlevel"), 2);
  EXPECT_TRUE(log.contains("could not save \"openlevel\"")) << complaints(log);
  EXPECT_FALSE(store.isOpen());
  EXPECT_FALSE(store.saving());
  EXPECT_NE(store.problem().find("cannot create its folder"), std::string::npos) << store.problem();
  EXPECT_EQ(readBytes(dir.path() / "plain-file"), "a file where a folder should be");
}

// Saves the named variables and puts them back on leaving the scope. An unset variable is kept as
// nullopt, apart from an empty one, so that restoring unsets it again instead of leaving it empty.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& n : names_) {
      const char* v = std::getenv(n.c_str());
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvironmentGuard() {
    for (size_t i = 0; i < names_.size(); ++i) set(names_[i], saved_[i]);
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
  static void set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> saved_;
};

TEST(SettingsStoreDataDir, FollowsTheEnvironment) {
  using Opt = std::optional<std::string>;
  struct Case {
    Opt lifesim, xdg, home;
    const char* expected;
  };
  // The order is LIFESIM_DATA_DIR as given, then XDG_DATA_HOME plus "lifesim", then the folder
  // under HOME. An empty value counts as unset, and a relative XDG_DATA_HOME is passed over: with
  // "relative/xdg" and home "/home/p" the result is "/home/p/.local/share/lifesim".
  const Case cases[] = {
      {"/games/save", "/xdg", "/home/p", "/games/save"},
      {std::nullopt, "/xdg", "/home/p", "/xdg/lifesim"},
      {"", "/xdg", "/home/p", "/xdg/lifesim"},
      {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/lifesim"},
      {std::nullopt, "", "/home/p", "/home/p/.local/share/lifesim"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/lifesim"},
  };
  // Must exist before the first set below, since it records the values to restore when it is
  // built.
  EnvironmentGuard guard({"LIFESIM_DATA_DIR", "XDG_DATA_HOME", "HOME"});
  for (const auto& c : cases) {
    EnvironmentGuard::set("LIFESIM_DATA_DIR", c.lifesim);
    EnvironmentGuard::set("XDG_DATA_HOME", c.xdg);
    EnvironmentGuard::set("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), fs::path(c.expected))
        << "LIFESIM_DATA_DIR=" << c.lifesim.value_or("(unset)") << " XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
  }
}

TEST(SettingsStorePrintableKey, KeepsALineALine) {
  struct Case {
    std::string key, printed;
  };
  // Backslashes are doubled so that a real one cannot be mistaken for an escape: a tab prints as
  // \t, a backslash followed by t as \\t. Other control bytes become two hex digits, while quotes
  // and UTF-8 text pass unchanged.
  const Case cases[] = {
      {"openlevel", "openlevel"},
      {"a\tb\nc\\d\re", "a\\tb\\nc\\\\d\\re"},
      {std::string("\0\x1f\x7f", 3), "\\x00\\x1f\\x7f"},
      {"\"quoted\" 'key' 🎉 問題", "\"quoted\" 'key' 🎉 問題"},
  };
  for (const auto& c : cases) EXPECT_EQ(printableKey(c.key), c.printed);
}

}  // namespace
}  // namespace ls
