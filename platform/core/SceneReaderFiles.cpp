// The scene reader's files: where they lie (folders resolved once, links followed) and the parsed
// files kept by the process.
//
// The bot and the game load the same scenes again and again (menu, level selection, loading
// screen, a level and its includes): a file whose bytes are the ones parsed before is not parsed
// again. The bytes are compared in full, so a file edited on disk (hot reload) is always parsed
// afresh. An included file that has not changed for a while is not even read again: see FileStamp.
#include "platform/core/FileText.h"
#include "platform/core/SceneReader.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>

namespace ls {

// ---- where files lie -----------------------------------------------------------------------

// One listing of the folder tells which of its entries are links.
void SceneReader::Folder::list() {
  DIR* d = ::opendir(given.empty() ? "." : given.c_str());
  if (!d) return;
  // A folder far larger than any level's is left to one look per file.
  for (dirent* e; (e = ::readdir(d)) && isLink.size() < 4096;)
    if (e->d_type != DT_UNKNOWN) isLink.emplace(e->d_name, e->d_type == DT_LNK);
  ::closedir(d);
}

// The absolute, symlink-free form of `p`, for telling whether one path lies inside another. A
// level's files share a few folders: each folder is resolved once per reading, and a file that is
// no link of its own is its folder's form plus its name.
std::filesystem::path SceneReader::canonicalOf(const std::filesystem::path& p) {
  auto slow = [](const std::filesystem::path& q) {
    std::error_code ec;
    auto c = std::filesystem::weakly_canonical(std::filesystem::absolute(q, ec), ec);
    return ec ? std::filesystem::absolute(q, ec).lexically_normal() : c;
  };
  auto name = p.filename();
  if (name.empty() || name == "." || name == "..") return slow(p);
  auto folder = p.parent_path();
  Folder* f = nullptr;
  for (auto& known : folders_)
    if (known->given == folder) f = known.get();
  if (!f) {
    folders_.push_back(std::make_unique<Folder>());
    f = folders_.back().get();
    f->given = folder;
    f->canon = slow(folder.empty() ? std::filesystem::path(".") : folder);
  }
  if (++f->seen == 2) f->list();
  auto listed = f->isLink.find(name.native());
  if (listed == f->isLink.end()) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return slow(p);
  } else if (listed->second) {
    return slow(p);
  }
  return f->canon / name;
}

// ---- parsed files kept -----------------------------------------------------------------------

namespace {

class ParsedFiles {
 public:
  // Kept texts add up to at most this; past it the least recently used files go first. The
  // game's whole content is well under a tenth of it.
  static constexpr std::size_t kBudget = 8u << 20;

  struct Kept {
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const nlohmann::json> doc;
  };

  // The file as kept, when it was kept with a settled stamp and the file still has that stamp.
  Kept findStamped(const std::string& file, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file);
    if (it == files_.end() || !it->second.stamp.settled || !(it->second.stamp == stamp)) return {};
    it->second.used = ++clock_;
    return {it->second.text, it->second.doc};
  }

  // The file as kept, when its bytes are `text`. A stamp taken just before `text` was read goes
  // with the bytes from now on.
  Kept find(const std::string& file, const std::string& text, const FileStamp* stamp) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file);
    if (it == files_.end() || *it->second.text != text) return {};
    it->second.used = ++clock_;
    if (stamp) it->second.stamp = *stamp;
    return {it->second.text, it->second.doc};
  }

  void keep(const std::string& file, std::shared_ptr<const std::string> text, std::shared_ptr<const nlohmann::json> doc,
            const FileStamp* stamp) {
    std::lock_guard lock(mutex_);
    ++parsed_;
    if (text->size() > kBudget) return;
    auto& e = files_[file];
    if (e.text) bytes_ -= e.text->size();
    e = {std::move(text), std::move(doc), ++clock_, stamp ? *stamp : FileStamp{}};
    bytes_ += e.text->size();
    while (bytes_ > kBudget) {
      auto oldest = files_.begin();
      for (auto i = files_.begin(); i != files_.end(); ++i)
        if (i->second.used < oldest->second.used) oldest = i;
      bytes_ -= oldest->second.text->size();
      files_.erase(oldest);
    }
  }

  void clear() {
    std::unordered_map<std::string, Entry> gone;
    {
      std::lock_guard lock(mutex_);
      gone.swap(files_);
      bytes_ = 0;
    }
  }

  std::size_t parsed() {
    std::lock_guard lock(mutex_);
    return parsed_;
  }

 private:
  struct Entry {
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const nlohmann::json> doc;
    uint64_t used = 0;
    FileStamp stamp;  // taken just before `text` was read, when it was read from a file (else unsettled)
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> files_;  // by the path as read
  std::size_t bytes_ = 0;
  uint64_t clock_ = 0;
  std::size_t parsed_ = 0;
};

ParsedFiles& parsedFiles() {
  static ParsedFiles files;
  return files;
}

std::atomic<std::size_t> includesRead{0};

}  // namespace

std::shared_ptr<const nlohmann::json> SceneReader::parse(const std::string& text, const std::filesystem::path& file,
                                                         const FileStamp* stamp,
                                                         std::shared_ptr<const std::string>* keptText) {
  const std::string& key = file.native();
  if (auto kept = parsedFiles().find(key, text, stamp); kept.doc) {
    if (keptText) *keptText = std::move(kept.text);
    return kept.doc;
  }
  auto shared = std::make_shared<const std::string>(text);
  if (keptText) *keptText = shared;
  auto doc = std::make_shared<nlohmann::json>();
  if (!parseFile(text, file, *doc)) return nullptr;
  parsedFiles().keep(key, std::move(shared), doc, stamp);
  return doc;
}

bool SceneReader::readIncluded(const std::filesystem::path& file, Included& into, std::string& why) {
  FileStamp stamp;
  const bool stamped = stampFile(file, stamp);
  if (stamped && stamp.settled) {
    if (auto kept = parsedFiles().findStamped(file.native(), stamp); kept.doc) {
      into.text = std::move(kept.text);
      into.doc = std::move(kept.doc);
      return true;
    }
  }
  std::string text;
  if (!readFileText(file, text, why)) return false;
  includesRead.fetch_add(1, std::memory_order_relaxed);
  into.doc = parse(text, file, stamped ? &stamp : nullptr, &into.text);
  return true;
}

void SceneReader::forgetParsedFiles() { parsedFiles().clear(); }

std::size_t SceneReader::filesParsed() { return parsedFiles().parsed(); }

std::size_t SceneReader::includesReadFromDisk() { return includesRead.load(std::memory_order_relaxed); }

}  // namespace ls
