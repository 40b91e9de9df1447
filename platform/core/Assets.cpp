/*
 * Resolves resource paths to files and hands out shared assets, looking first in the engine's own
 * maps, then in tables shared by the whole process, and only then in the file. A lookup stamps the
 * file before reading it, and the stamp decides whether facts learnt earlier still hold. Pictures
 * and sounds are opened only for their size or length, textures not at all, and materials are
 * parsed from their JSON text for each engine. The shared tables are guarded by a mutex; the maps
 * inside Resources are not.
 */
#include "platform/core/Assets.h"

#include "platform/core/FileText.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <unistd.h>

namespace ls {
namespace {

// The top byte is widened to unsigned first, because shifting it by 24 as an int could run into
// the sign bit. The bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint32_t be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Length of a PCM WAV file in seconds, 0 when it cannot be read. The chunk headers are read where
// they lie (no stream: a scene names its sounds by the dozen).
float wavLength(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  // Closes the descriptor on each of the returns below. It holds the address of fd, so it has to
  // be declared after it and be destroyed before it.
  std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
  auto readAt = [fd](uint64_t at, unsigned char* out, std::size_t n) {
    // A short read counts as a failure, so a file cut off inside a header ends the search with 0.
    return ::pread(fd, out, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  };
  unsigned char hdr[12];
  if (!readAt(0, hdr, 12) || std::memcmp(hdr, "RIFF", 4) != 0) return 0;
  uint32_t byteRate = 0;
  for (uint64_t at = 12;;) {
    unsigned char ch[8];
    // This is also how the loop ends when there is no data chunk: the next header would lie past
    // the end of the file.
    if (!readAt(at, ch, 8)) return 0;
    uint32_t size = le32(ch + 4);
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char fmtb[16];
      if (size < 16 || !readAt(at + 8, fmtb, 16)) return 0;
      // The byte rate follows the format tag, the channel count and the sample rate, 8 bytes into
      // the chunk's body.
      byteRate = le32(fmtb + 8);
    } else if (std::memcmp(ch, "data", 4) == 0) {
      // 176400 bytes at 88200 per second make 2 seconds. The format chunk has to come first;
      // without its rate the length is 0, which also avoids a division by zero.
      return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
    }
    // Chunks are padded to an even size: one of 5 bytes moves on by 8 + 5 + 1 = 14. The sum is
    // made in 64 bits so that a huge size cannot wrap round and send the walk backwards.
    at += 8 + uint64_t(size) + (size & 1);
  }
}

// A scene names many pictures: the header is read with one open and one read, no stream.
void pngSize(const std::filesystem::path& file, int& w, int& h) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  unsigned char hdr[24];
  ssize_t n = ::read(fd, hdr, sizeof hdr);
  ::close(fd);
  // The 24 bytes are the 8 of the signature, the first chunk's length and type, then width and
  // height. Anything else, a JPEG for one, leaves w and h as the caller set them.
  if (n == static_cast<ssize_t>(sizeof hdr) && hdr[1] == 'P' && hdr[2] == 'N' && hdr[3] == 'G') {
    w = static_cast<int>(be32(hdr + 16));
    h = static_cast<int>(be32(hdr + 20));
  }
}

// What the process has learnt from an asset file, for as long as the file keeps a settled stamp:
// each engine of the process (the bot's levels, a test's runners) looks the same pictures, sounds
// and materials up again, and need not open them again.
template <class Facts>
class KnownFiles {
 public:
  bool find(const std::filesystem::path& file, const FileStamp& stamp, Facts& out) {
    // Unsettled stamps are neither matched here nor stored by keep(), so such a file is read
    // afresh each time.
    if (!stamp.settled) return false;
    std::lock_guard lock(mutex_);
    auto it = files_.find(file.native());
    if (it == files_.end() || !(it->second.first == stamp)) return false;
    out = it->second.second;
    return true;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    files_.clear();
  }
  // `stamp` was taken before the facts were read from the file.
  void keep(const std::filesystem::path& file, const FileStamp& stamp, const Facts& facts) {
    if (!stamp.settled) return;
    std::lock_guard lock(mutex_);
    // A full table is emptied as a whole rather than choosing an entry to drop; the cost is
    // reading files again. Renewing a path already in it does not trigger this.
    if (files_.size() >= kMaxFiles && !files_.count(file.native())) files_.clear();  // far past any game's
    files_.insert_or_assign(file.native(), std::pair{stamp, facts});
  }

 private:
  static constexpr std::size_t kMaxFiles = 4096;
  std::mutex mutex_;
  std::unordered_map<std::string, std::pair<FileStamp, Facts>> files_;
};

struct PictureSize {
  int width = 0, height = 0;
};
KnownFiles<PictureSize>& knownPictures() {
  // Built on first use and shared by all engines of the process.
  static KnownFiles<PictureSize> known;
  return known;
}
KnownFiles<float>& knownSounds() {
  static KnownFiles<float> known;
  return known;
}
KnownFiles<std::string>& knownMaterials() {  // their text; a broken one is told by each engine
  static KnownFiles<std::string> known;
  return known;
}

std::string stem(const std::string& path) {
  auto slash = path.find_last_of('/');
  // "Images/cat" gives "cat"; resource paths carry no extension, so none is cut off.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Resources::forgetKnownFiles() {
  knownPictures().clear();
  knownSounds().clear();
  knownMaterials().clear();
}

Resources::Resources(std::filesystem::path resourcesDir, Log& log) : dir_(std::move(resourcesDir)), log_(log) {}

std::filesystem::path Resources::findFile(const std::string& path, std::initializer_list<const char*> exts,
                                          FileStamp* stamp) const {
  // Two dots in a row are refused anywhere in the path, so a name such as "a..b" is not found
  // either.
  if (path.empty() || path.find("..") != std::string::npos) return {};
  FileStamp found;
  for (const char* ext : exts) {
    // The order of the extensions decides: with both cat.png and cat.jpg present, the first one
    // listed is used.
    auto f = dir_ / (path + ext);
    if (stampFile(f, stamp ? *stamp : found)) return f;
  }
  return {};
}

SpriteRef Resources::sprite(const std::string& path) {
  // Tests for the entry and not for its pointer: a stored null means the name was looked up before
  // and is missing, which saves another search on disk.
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  FileStamp stamp;
  auto file = findFile(path, {".png", ".jpg"}, &stamp);
  if (file.empty()) return sprites_[path] = nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = stem(path);
  s->path = path;
  PictureSize size;
  if (!knownPictures().find(file, stamp, size)) {
    pngSize(file, size.width, size.height);
    // The stamp dates from before the read, so a file changed in between no longer matches it and
    // is read again next time.
    knownPictures().keep(file, stamp, size);
  }
  s->width = size.width;
  s->height = size.height;
  sprites_[path] = s;
  return s;
}

TextureRef Resources::texture(const std::string& path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  auto file = findFile(path, {".png", ".jpg"});
  if (file.empty()) return textures_[path] = nullptr;
  auto t = std::make_shared<Texture>(Texture{stem(path), path});
  textures_[path] = t;
  return t;
}

AudioClipRef Resources::clip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  FileStamp stamp;
  auto file = findFile(path, {".wav"}, &stamp);
  if (file.empty()) return clips_[path] = nullptr;
  auto c = std::make_shared<AudioClip>();
  c->name = stem(path);
  c->path = path;
  if (!knownSounds().find(file, stamp, c->length)) {
    c->length = wavLength(file);
    knownSounds().keep(file, stamp, c->length);
  }
  // Stands outside the lookup so that each engine reports the clip, even when its length of 0 was
  // remembered from an earlier one.
  if (c->length <= 0) log_.warningf("resources: [{}] not a PCM WAV file; its length reads as 0", file.string());
  clips_[path] = c;
  return c;
}

MaterialRef Resources::material(const std::string& name) {
  // Creates an empty entry on first use. The reference stays valid while the material is read,
  // since inserting into a std::map does not move its elements.
  auto& m = materials_[name];
  if (!m) {
    m = std::make_shared<Material>();
    m->name = name;
    FileStamp stamp;
    if (auto file = findFile("Materials/" + name, {".json"}, &stamp); !file.empty()) readMaterial(file, stamp, *m);
  }
  return m;
}

// A material file gives a colour and a texture, both optional. A mistake leaves the material
// magenta and untextured, so the wall shows plainly wrong rather than the game stopping.
void Resources::readMaterial(const std::filesystem::path& file, const FileStamp& stamp, Material& m) {
  std::string text, unreadable;
  bool read = knownMaterials().find(file, stamp, text);
  // The file is opened only when its text is not known, and only text that was read successfully
  // is kept.
  if (!read && (read = readFileText(file, text, unreadable))) knownMaterials().keep(file, stamp, text);
  // With exceptions switched off a syntax error yields a discarded value. An unreadable file is
  // given the same value, so one branch reports both.
  nlohmann::json j = read ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
  if (j.is_discarded() || !j.is_object()) {
    log_.errorf("resources: [{}] not a JSON object; expected {{\"color\": \"#rrggbb\", \"texture\": \"Images/wood\"}}; the material shows magenta",
                file.string());
    m.color = kBadMaterialColor;
    return;
  }
  for (auto& [key, value] : j.items())
    if (key != "color" && key != "texture") {
      log_.errorf("resources: [{}] unknown key \"{}\"; a material has \"color\" and \"texture\"; the material shows magenta",
                  file.string(), key);
      m.color = kBadMaterialColor;
      return;
    }
  Color color;
  if (auto it = j.find("color"); it != j.end()) {
    bool ok = it->is_string() && parseHexColor(it->get<std::string>(), color);
    if (!ok && it->is_array() && (it->size() == 3 || it->size() == 4)) {
      // Alpha starts at 1, so [0.2, 0.4, 0.6] comes out opaque.
      float f[4] = {1, 1, 1, 1};
      ok = true;
      for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) ok = false;
        else f[i] = (*it)[i].get<float>();
      }
      color = {f[0], f[1], f[2], f[3]};
    }
    if (!ok) {
      log_.errorf("resources: [{}] \"color\" is {}; expected \"#rrggbb\" or [r, g, b(, a)] in 0..1; the material shows magenta",
                  file.string(), it->dump());
      m.color = kBadMaterialColor;
      return;
    }
  }
  TextureRef tex;
  // A null texture counts as none given; a value that is not text leaves tex empty and is reported
  // like a missing picture.
  if (auto it = j.find("texture"); it != j.end() && !it->is_null()) {
    if (it->is_string()) tex = texture(it->get<std::string>());
    if (!tex) {
      log_.errorf("resources: [{}] \"texture\" {} names no picture under {}; the material shows magenta",
                  file.string(), it->dump(), dir_.string());
      m.color = kBadMaterialColor;
      return;
    }
  }
  // Both are assigned only after every check has passed, so a bad texture does not leave the
  // file's colour behind.
  m.color = color;
  m.mainTexture = tex;
}

}  // namespace ls
