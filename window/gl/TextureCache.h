#pragma once
// Pictures from content/resources as GL textures, loaded on first use (PNG or JPG, through
// SDL2_image) and cached by resource path: "Images/wood" is resources/Images/wood.png. A picture
// that is missing or unreadable is logged once with its path and drawn as a small magenta and
// black check, so the mistake shows where it is. Loading a texture binds it on texture unit 0
// (and leaves unit 0 active): other units keep what a pass bound there.

#include "window/gl/Gl.h"

#include <filesystem>
#include <map>
#include <string>

struct SDL_Surface;

namespace ls {
class Log;
}

namespace ls::window {

struct GlTexture {
  GLuint id = 0;
  int width = 0, height = 0;
};

class TextureCache {
 public:
  TextureCache(std::filesystem::path resourcesDir, Log& log);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;

  // Get the texture of a resource path ("Images/cat"); the missing-picture check when unreadable.
  [[nodiscard]] const GlTexture& get(const std::string& resourcePath);
  // Get a 1x1 white texture: a colour-only quad draws with it.
  [[nodiscard]] const GlTexture& white();
  // Make a texture from a surface of any pixel format (text rendered with SDL2_ttf, a screenshot);
  // the caller owns it and frees it with release().
  [[nodiscard]] static GlTexture upload(SDL_Surface* surface, bool smooth = true);
  static void release(GlTexture& texture);
  // Forget every cached texture (hot reload after pictures changed).
  void clear();

 private:
  std::filesystem::path dir_;
  Log& log_;
  std::map<std::string, GlTexture> byPath_;
  GlTexture white_, missing_;
};

}  // namespace ls::window
