#include "platform/services/SettingsStore.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace ls {
namespace {

constexpr const char* kFileName = "settings.sqlite3";

// Keys are blobs so that any byte string (also an empty one, or one that is not valid UTF-8) is
// kept exactly; a float is kept as its 32-bit pattern so that what comes back is bit for bit what
// went in (SQLite would turn a NaN into NULL).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key BLOB PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
    " value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
    ") WITHOUT ROWID";

// Another program (`lifesim prefs`) may hold the file for a moment; wait for it rather than fail.
constexpr int kBusyTimeoutMs = 2000;

const char* kindName(SettingsStore::Entry::Kind kind) {
  return kind == SettingsStore::Entry::Kind::Int ? "int" : "float";
}

// A store the player may not open or write, or one another program holds, is no damaged store: it
// stays where it is. Whatever else SQLite refuses in a file that is there counts as damage.
bool isAccessProblem(int rc, int systemErrno) {
  switch (rc & 0xff) {
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return true;
    default: return systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS;
  }
}

// Runs one statement and collects the first column of each row; returns the SQLite result code.
int exec(sqlite3* db, const char* sql, std::vector<std::string>* rows, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (!rows) continue;
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rc;
}

void bindKey(sqlite3_stmt* stmt, std::string_view key) {
  // An empty view may carry a null pointer, which SQLite would store as NULL, not as "".
  if (key.empty())
    sqlite3_bind_zeroblob(stmt, 1, 0);
  else
    sqlite3_bind_blob(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// "file:/path?immutable=1": read without locks or a journal, for a store nothing can write.
std::string immutableUri(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + "?immutable=1";
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

std::string envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path dataDir, Log& log)
    : file_(std::move(dataDir) / kFileName), log_(log) {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) {
    fail(fmt::format("settings: [{}] cannot create its folder ({}); settings are kept for this run only",
                     file_.string(), ec.message()));
    return;
  }
  if (std::filesystem::is_regular_file(file_, ec) && std::filesystem::file_size(file_, ec) == 0 && !ec)
    log_.infof("settings: [{}] is empty (0 bytes): starting with no saved settings", file_.string());
  std::string reason;
  switch (openFile(reason)) {
    case OpenResult::Ok: return;
    case OpenResult::Unavailable: {
      closeFile();
      // A store the player may read but not write (a read-only folder or file) still shows its
      // progress; nothing can change it behind our back there, so it is read as it stands.
      // (Not with a journal beside it: its writes would be missed.)
      std::error_code walEc;
      auto wal = std::filesystem::file_size(file_.string() + "-wal", walEc);
      if (::access(file_.c_str(), R_OK) == 0 && (walEc || wal == 0)) {
        std::string again;
        if (openFile(again, true) == OpenResult::Ok) return;
        closeFile();
        values_.clear();
      }
      fail(fmt::format("settings: [{}] cannot be opened ({}); it is left as it is, and settings are kept for "
                       "this run only",
                       file_.string(), reason));
      return;
    }
    case OpenResult::Unreadable: setAside(reason); return;
  }
}

SettingsStore::~SettingsStore() { closeFile(); }

SettingsStore::OpenResult SettingsStore::openFile(std::string& reason, bool asItStands) {
  std::error_code ec;
  bool existed = std::filesystem::exists(std::filesystem::symlink_status(file_, ec));
  int rc = asItStands ? sqlite3_open_v2(immutableUri(file_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                      : sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A damaged store, or something that is no file at all (a folder), is set aside. A store the
  // player may not open or write, or one another program holds, is left alone, and so is the
  // folder when nothing was there: moving such a file would make progress look lost.
  bool inTheWay = existed && !std::filesystem::is_regular_file(file_, ec);
  auto failed = [&](int code) {
    int err = db_ ? sqlite3_system_errno(db_) : 0;
    bool access = isAccessProblem(code, err);
    // Say why in the system's words ("Permission denied"), not only SQLite's.
    if (access && err != 0) reason += std::string(" (") + std::strerror(err) + ")";
    return existed && (!access || inTheWay) ? OpenResult::Unreadable : OpenResult::Unavailable;
  };
  if (rc != SQLITE_OK) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return failed(rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // A garbage file opens fine; the first read finds out, and a full check catches damaged pages.
  std::vector<std::string> check;
  rc = exec(db_, "PRAGMA quick_check", &check, reason);
  if (rc != SQLITE_OK) return failed(rc);
  if (check.size() != 1 || check[0] != "ok") {
    // One line with the first problem; the whole report goes to the log's info lines (--verbose).
    std::string first = check.empty() ? std::string("no check result") : check[0].substr(0, check[0].find('\n'));
    reason = "damaged: " + first;
    for (auto& row : check)
      for (std::size_t at = 0; at < row.size();) {
        std::size_t end = std::min(row.find('\n', at), row.size());
        log_.infof("settings: [{}] check: {}", file_.string(), row.substr(at, end - at));
        at = end + 1;
      }
    return OpenResult::Unreadable;
  }

  bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
  if (!readOnly) {
    // WAL with a full sync: one append and one flush per write, each write its own transaction
    // (about five times faster than a rollback journal). Where WAL is not available, SQLite keeps
    // its rollback journal, which is just as safe.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
      rc = exec(db_, sql, nullptr, reason);
      if (rc != SQLITE_OK) return failed(rc);
    }
  }
  if (rc = loadEntries(reason); rc != SQLITE_OK) {
    values_.clear();
    return failed(rc);
  }
  if (readOnly) {
    log_.warningf("settings: [{}] is read-only; changes are kept for this run only", file_.string());
    if (problem_.empty()) problem_ = "settings: [" + file_.string() + "] is read-only; changes are kept for this run only";
  }

  const char* upsert = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)";
  const char* erase = "DELETE FROM prefs WHERE key = ?1";
  rc = sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, erase, -1, &erase_, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    values_.clear();
    return failed(rc);
  }
  fileMatches_ = !readOnly;
  return OpenResult::Ok;
}

int SettingsStore::loadEntries(std::string& reason) {
  skippedRows_ = false;
  if (sqlite3_db_readonly(db_, "main") == 1) {
    // A read-only store that never got its table (an empty file) simply holds nothing.
    std::vector<std::string> found;
    int rc = exec(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &found,
                  reason);
    if (rc != SQLITE_OK || found.empty()) return rc;
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value, typeof(value) FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return rc;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const void* keyData = sqlite3_column_blob(stmt, 0);
    std::string key(static_cast<const char*>(keyData), keyData ? sqlite3_column_bytes(stmt, 0) : 0);
    auto text = [&](int col) {
      const unsigned char* t = sqlite3_column_text(stmt, col);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    std::string kind = text(1);
    std::int64_t value = sqlite3_column_int64(stmt, 2);
    // Rows another program wrote badly are skipped, not dropped: the file keeps them.
    const char* problem = nullptr;
    if (kind != "int" && kind != "float")
      problem = "its kind is neither int nor float";
    else if (text(3) != "integer" || value < INT32_MIN || value > INT32_MAX)
      problem = "its value is not a 32-bit number";
    if (problem) {
      log_.warningf("settings: [{}] ignoring the entry \"{}\": {}", file_.string(), printableKey(key),
                    problem);
      skippedRows_ = true;
      continue;
    }
    values_[std::move(key)] = {kind == "int" ? Entry::Kind::Int : Entry::Kind::Float,
                               static_cast<int>(value)};
  }
  if (rc != SQLITE_DONE) reason = sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SettingsStore::closeFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  fileMatches_ = false;
}

void SettingsStore::setAside(const std::string& reason) {
  // Closing would copy the journal into the damaged file; leave both as they were found.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  closeFile();
  values_.clear();
  namespace fs = std::filesystem;
  std::string base = file_.string() + ".corrupt-" + utcStamp();
  fs::path aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);

  fs::rename(file_, aside, ec);
  if (ec) {
    fail(fmt::format("settings: [{}] is unreadable ({}) and could not be set aside ({}); settings are kept "
                     "for this run only",
                     file_.string(), reason, ec.message()));
    return;
  }
  // The journal belongs to the old file and goes with it: left here, its pages could be replayed
  // into the new store. An empty journal holds nothing, and the shared-memory index is rebuilt
  // from the journal, so both are dropped.
  for (const char* suffix : {"-wal", "-journal"}) {
    fs::path companion = file_.string() + suffix;
    if (!fs::exists(fs::symlink_status(companion, ec))) continue;
    if (fs::is_regular_file(companion, ec) && fs::file_size(companion, ec) == 0)
      fs::remove(companion, ec);
    else
      fs::rename(companion, aside.string() + suffix, ec);
  }
  fs::remove(file_.string() + "-shm", ec);
  log_.errorf("settings: [{}] is unreadable ({}); set aside as [{}]; starting with an empty store",
              file_.string(), reason, aside.string());

  std::string again;
  if (openFile(again) != OpenResult::Ok) {
    closeFile();
    values_.clear();
    fail(fmt::format("settings: [{}] cannot be created ({}); settings are kept for this run only",
                     file_.string(), again));
  }
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int SettingsStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == Entry::Kind::Int ? it->second.bits : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == Entry::Kind::Float ? std::bit_cast<float>(it->second.bits)
                                                                       : fallback;
}

void SettingsStore::setInt(std::string_view key, int value) {
  Value v{Entry::Kind::Int, value};
  write(key, &v);
}

void SettingsStore::setFloat(std::string_view key, float value) {
  Value v{Entry::Kind::Float, std::bit_cast<int>(value)};
  write(key, &v);
}

void SettingsStore::deleteKey(std::string_view key) { write(key, nullptr); }

void SettingsStore::deleteKeys(const std::vector<std::string>& keys) {
  std::vector<const std::string*> gone;
  for (const std::string& key : keys) {
    auto it = values_.find(key);
    if (fileHolds(it, nullptr)) continue;
    if (it != values_.end()) values_.erase(it);
    gone.push_back(&key);
  }
  if (gone.empty()) return;
  std::string error;
  if (db_ && exec(db_, "BEGIN IMMEDIATE", nullptr, error) == SQLITE_OK) {
    for (const std::string* key : gone)
      if (!(error = step(*key, nullptr)).empty()) break;
    if (error.empty() && exec(db_, "COMMIT", nullptr, error) == SQLITE_OK) return;
    std::string ignored;
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK", nullptr, ignored);
  }
  // Not one of them reached the file.
  for (const std::string* key : gone) writeFailed("delete", *key, error);
}

bool SettingsStore::fileHolds(Values::const_iterator it, const Value* value) const {
  if (!fileMatches_) return false;
  if (!value) return it == values_.end() && !skippedRows_;
  return it != values_.end() && it->second.kind == value->kind && it->second.bits == value->bits;
}

std::string SettingsStore::step(std::string_view key, const Value* value) {
  sqlite3_stmt* stmt = value ? upsert_ : erase_;
  bindKey(stmt, key);
  if (value) {
    sqlite3_bind_text(stmt, 2, kindName(value->kind), -1, SQLITE_STATIC);
    sqlite3_bind_int(stmt, 3, value->bits);
  }
  int rc = sqlite3_step(stmt);
  std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return error;
}

void SettingsStore::writeFailed(const char* verb, std::string_view key, const std::string& error) {
  ++failedWrites_;
  fileMatches_ = false;
  if (!db_)
    log_.errorf("settings: [{}] could not {} \"{}\" (the store is not open); kept for this run only",
                file_.string(), verb, printableKey(key));
  else
    fail(fmt::format("settings: [{}] could not {} \"{}\" ({}); kept for this run only", file_.string(), verb,
                     printableKey(key), error));
}

void SettingsStore::write(std::string_view key, const Value* value) {
  auto it = values_.find(key);
  if (fileHolds(it, value)) return;
  // Memory first: whatever happens to the file, the game sees what it wrote.
  if (value && it != values_.end())
    it->second = *value;
  else if (value)
    values_.emplace(std::string(key), *value);
  else if (it != values_.end())
    values_.erase(it);
  // Each write is a single statement in its own transaction, so a failed one leaves nothing open.
  std::string error = db_ ? step(key, value) : "";
  if (db_ && error.empty()) return;
  writeFailed(value ? "save" : "delete", key, error);
}

void SettingsStore::fail(const std::string& message) {
  log_.error(message);
  if (problem_.empty()) problem_ = message;
}

bool SettingsStore::saving() const { return db_ && upsert_ && sqlite3_db_readonly(db_, "main") == 0; }

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  std::vector<Entry> list;
  list.reserve(values_.size());
  for (const auto& [key, v] : values_) {
    bool isInt = v.kind == Entry::Kind::Int;
    list.push_back({key, v.kind, isInt ? v.bits : 0, isInt ? 0.0f : std::bit_cast<float>(v.bits)});
  }
  return list;
}

const std::filesystem::path& SettingsStore::file() const { return file_; }

std::filesystem::path defaultDataDir() {
  if (std::string dir = envOrEmpty("LIFESIM_DATA_DIR"); !dir.empty()) return dir;
  // Relative values of XDG_DATA_HOME are invalid and ignored, as the base-directory rules say.
  if (std::filesystem::path xdg = envOrEmpty("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "lifesim";
  std::string home = envOrEmpty("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) return std::filesystem::path(".local") / "share" / "lifesim";
  return std::filesystem::path(home) / ".local" / "share" / "lifesim";
}

std::string printableKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace ls
