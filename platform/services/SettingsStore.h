#pragma once
// The engine's persistent settings store: 32-bit int and float values under any string key, kept
// in one SQLite file in the player's data directory. The game keeps its progress here
// ("openlevel", "key") and the quiz its marks (keys are whole question texts) and "SoundVolume".
//
// Values are typed: a key holds either an int or a float, and reading it as the other kind gives
// the fallback. Reads are served from a copy loaded at open; every write goes to the file at once,
// in its own transaction, so a crash at any moment leaves each write either whole or absent. A
// write the file already holds (the same value again, a delete of a key it does not have) is not
// made again: it would cost a transaction and a flush to disk and change nothing.
// Nothing here throws: a store that is damaged is set aside and replaced by an empty one; one the
// player may not open (permissions, a read-only folder) is left where it is and the store runs in
// memory; a write that cannot be saved keeps its value for this run. Each is reported in the log
// as "settings: [path] ..." and kept in problem() for the command to tell. Main thread only.

#include "platform/core/Log.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

class SettingsStore {
 public:
  // Open (or create) "settings.sqlite3" in `dataDir`, creating the folder when missing.
  SettingsStore(std::filesystem::path dataDir, Log& log);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // reading
  [[nodiscard]] bool hasKey(std::string_view key) const;                        // Check if the key holds a value of either kind.
  [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const;       // Get the int, or fallback when absent or not an int.
  [[nodiscard]] float getFloat(std::string_view key, float fallback = 0) const; // Get the float, or fallback when absent or not a float.

  // writing (each one is committed before it returns)
  void setInt(std::string_view key, int value);      // Store an int, replacing any value of the key.
  void setFloat(std::string_view key, float value);  // Store a float, replacing any value of the key.
  void deleteKey(std::string_view key);              // Remove the key; nothing happens when it is absent.
  // Remove every key of the list in one transaction: one flush to disk for them all (a quiz that
  // clears its marks), and after a crash either every one of them is gone or none is.
  void deleteKeys(const std::vector<std::string>& keys);

  struct Entry {
    std::string key;
    enum class Kind { Int, Float } kind;
    int intValue;      // 0 for a float entry
    float floatValue;  // 0 for an int entry
  };
  [[nodiscard]] std::vector<Entry> entries() const;  // Get every entry, sorted by key (byte order).

  [[nodiscard]] const std::filesystem::path& file() const;  // Get the store file's path.

  // health: what a command tells the player when progress cannot be kept
  [[nodiscard]] bool isOpen() const { return db_ != nullptr; }  // Check if the file was opened (read-only counts).
  [[nodiscard]] bool saving() const;                            // Check if writes reach the file.
  [[nodiscard]] const std::string& problem() const { return problem_; }  // Get the first failure, in plain words; empty if none.
  [[nodiscard]] int failedWrites() const { return failedWrites_; }        // Count the writes kept for this run only.

 private:
  struct Value {
    Entry::Kind kind;
    int bits;  // the int itself, or the float's bit pattern, exactly as the file holds it
  };
  using Values = std::map<std::string, Value, std::less<>>;

  enum class OpenResult { Ok, Unreadable, Unavailable };
  // Open the file; `asItStands` reads it read-only without a journal (a store nothing can write).
  OpenResult openFile(std::string& reason, bool asItStands = false);
  int loadEntries(std::string& reason);  // SQLite result code
  void closeFile();
  void setAside(const std::string& reason);
  void write(std::string_view key, const Value* value);
  // Check if the file already holds what writing `value` (nullptr: deleting) over `it` would leave.
  [[nodiscard]] bool fileHolds(Values::const_iterator it, const Value* value) const;
  std::string step(std::string_view key, const Value* value);  // One statement; its error, or "".
  void writeFailed(const char* verb, std::string_view key, const std::string& error);  // counted and told
  void fail(const std::string& message);  // log an error and keep the first as problem()

  std::filesystem::path file_;
  Log& log_;
  sqlite3* db_ = nullptr;  // null when the store runs in memory only
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  Values values_;
  std::string problem_;
  int failedWrites_ = 0;
  // The file holds exactly what values_ does: opened for writing, and every write since made it
  // there. A write that failed once leaves it false for the run, so its value is written again.
  bool fileMatches_ = false;
  bool skippedRows_ = false;  // the file has rows values_ leaves out (written badly by another program)
};

// The player's data directory when none is given: $LIFESIM_DATA_DIR, else $XDG_DATA_HOME/lifesim,
// else ~/.local/share/lifesim.
[[nodiscard]] std::filesystem::path defaultDataDir();

// Write a key on one line: backslash, tab, new line and other control bytes as escapes (\t, \n,
// \x1f), everything else (quotes, any Unicode) as it stands.
[[nodiscard]] std::string printableKey(std::string_view key);

}  // namespace ls
