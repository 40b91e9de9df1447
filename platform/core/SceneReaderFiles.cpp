// Parsed scene files kept by the process. The bot and the game load the same scenes again and
// again (menu, level selection, loading screen, a level and its includes); a file whose bytes are
// the ones parsed before is not parsed again. The bytes are compared in full, so a file edited on
// disk (hot reload) is always parsed afresh.
#include "platform/core/SceneReader.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <unordered_map>

namespace ls {
namespace {

class ParsedFiles {
 public:
  // Kept texts add up to at most this; past it the least recently used files go first. The
  // game's whole content is well under a tenth of it.
  static constexpr std::size_t kBudget = 8u << 20;

  std::shared_ptr<const nlohmann::json> find(const std::string& file, const std::string& text) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file);
    if (it == files_.end() || it->second.text != text) return nullptr;
    it->second.used = ++clock_;
    return it->second.doc;
  }

  void keep(const std::string& file, const std::string& text, std::shared_ptr<const nlohmann::json> doc) {
    std::lock_guard lock(mutex_);
    ++parsed_;
    if (text.size() > kBudget) return;
    auto& e = files_[file];
    bytes_ -= e.text.size();
    e = {text, std::move(doc), ++clock_};
    bytes_ += text.size();
    while (bytes_ > kBudget) {
      auto oldest = files_.begin();
      for (auto i = files_.begin(); i != files_.end(); ++i)
        if (i->second.used < oldest->second.used) oldest = i;
      bytes_ -= oldest->second.text.size();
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
    std::string text;
    std::shared_ptr<const nlohmann::json> doc;
    uint64_t used = 0;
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

}  // namespace

std::shared_ptr<const nlohmann::json> SceneReader::parse(const std::string& text, const std::filesystem::path& file) {
  const std::string& key = file.native();
  if (auto doc = parsedFiles().find(key, text)) return doc;
  auto doc = std::make_shared<nlohmann::json>();
  if (!parseFile(text, file, *doc)) return nullptr;
  parsedFiles().keep(key, text, doc);
  return doc;
}

void SceneReader::forgetParsedFiles() { parsedFiles().clear(); }

std::size_t SceneReader::filesParsed() { return parsedFiles().parsed(); }

}  // namespace ls
