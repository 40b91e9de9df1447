#pragma once
// Assets that scenes and game code refer to: pictures (sprites and textures), sound clips and
// materials. They are loaded by path under the content's resources folder ("Images/cat" is
// resources/Images/cat.png) and shared: two references to one path are the same asset. Headless,
// nothing is drawn or heard; names and lengths are what the game and its checks read.

#include "platform/core/FileText.h"
#include "platform/core/Math.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace ls {

class Log;

struct Sprite {
  std::string name;  // file name without extension: "cat"
  std::string path;  // resource path: "Images/cat"
  int width = 0, height = 0;
};

struct Texture {
  std::string name;
  std::string path;
};

struct AudioClip {
  std::string name;
  std::string path;
  float length = 0;  // seconds
};

// Materials are shared and mutable: setting one's main texture shows on everything that uses it.
struct Material {
  std::string name;
  std::shared_ptr<const Texture> mainTexture;
  Color color;
};

using SpriteRef = std::shared_ptr<const Sprite>;
using TextureRef = std::shared_ptr<const Texture>;
using AudioClipRef = std::shared_ptr<const AudioClip>;
using MaterialRef = std::shared_ptr<Material>;

// What a material whose file is broken looks like: no wall in the game is this colour.
inline constexpr Color kBadMaterialColor{1, 0, 1, 1};

class Resources {
 public:
  Resources(std::filesystem::path resourcesDir, Log& log);

  // Each returns the asset at a resource path ("Images/cat", "Sounds/click"), or empty when no
  // file matches; a missing name is not an error. Found and missing names alike are remembered:
  // the resources do not change while the game runs. What is read of a file is kept by the process
  // too, for another engine, as long as the file stays as it was (see FileStamp).
  [[nodiscard]] SpriteRef sprite(const std::string& path);
  [[nodiscard]] TextureRef texture(const std::string& path);
  [[nodiscard]] AudioClipRef clip(const std::string& path);
  // Get the material of that name, made on first use: from Materials/NAME.json when that file
  // exists ({"color": "#rrggbb" or [r, g, b(, a)], "texture": "Images/wood"}, both optional),
  // else white with no texture (a material may be only a shared name that game code re-skins).
  // A broken file is logged with its path and the material shows kBadMaterialColor.
  [[nodiscard]] MaterialRef material(const std::string& name);

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

  // Drop what the process keeps of asset files: the next engine reads each file it uses again.
  static void forgetKnownFiles();

 private:
  void readMaterial(const std::filesystem::path& file, const FileStamp& stamp, Material& m);
  // The first file of `path` with one of `exts` that is there; its stamp in `stamp` when asked.
  std::filesystem::path findFile(const std::string& path, std::initializer_list<const char*> exts,
                                 FileStamp* stamp = nullptr) const;

  std::filesystem::path dir_;
  Log& log_;
  std::map<std::string, SpriteRef> sprites_;
  std::map<std::string, TextureRef> textures_;
  std::map<std::string, AudioClipRef> clips_;
  std::map<std::string, MaterialRef> materials_;
};

}  // namespace ls
