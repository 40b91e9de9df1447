/*
 * Loads pictures into GL textures and keeps them by path, with two small built-in textures made on
 * first demand. get() searches for a file, decodes it and sends it through upload(); a failure is
 * cached as an entry with id 0, for which the magenta check stands in. The cache owns its
 * textures, so it must be destroyed while the GL context is current.
 */
#include "window/gl/TextureCache.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>

namespace ls::window {
namespace {

GlTexture fromPixels(const uint32_t* rgba, int w, int h, bool smooth) {
  GlTexture t{0, w, h};
  glGenTextures(1, &t.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // GL's default minifying filter expects mipmaps; with none uploaded, the texture would be
  // incomplete and not show its pixels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

TextureCache::TextureCache(std::filesystem::path resourcesDir, Log& log) : dir_(std::move(resourcesDir)), log_(log) {}

TextureCache::~TextureCache() {
  clear();
  release(white_);
  release(missing_);
}

GlTexture TextureCache::upload(SDL_Surface* surface, bool smooth) {
  if (!surface) return {};
  // GL wants bytes R, G, B, A in memory order, whatever the surface holds.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return {};
  GlTexture t{0, rgba->w, rgba->h};
  glGenTextures(1, &t.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows may be padded: upload row by row when the pitch is not the packed width.
  if (rgba->pitch == rgba->w * 4) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  } else {
    // Storage first, then the rows: a surface 3 pixels wide with a 16-byte pitch has 12 bytes of
    // pixels and 4 of padding in each row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int y = 0; y < rgba->h; ++y)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, rgba->w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  return t;
}

void TextureCache::release(GlTexture& t) {
  if (t.id) glDeleteTextures(1, &t.id);
  // With the id back at 0, a second release deletes nothing.
  t = {};
}

const GlTexture& TextureCache::white() {
  if (!white_.id) {
    // The 2D shader multiplies texture by vertex colour, so white leaves the colour as given.
    const uint32_t px = 0xffffffffu;
    white_ = fromPixels(&px, 1, 1, false);
  }
  return white_;
}

const GlTexture& TextureCache::get(const std::string& path) {
  // An id of 0 marks a path that failed before, and that first failure already built missing_.
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second.id ? it->second : missing_;
  std::filesystem::path file;
  for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
    std::filesystem::path f = dir_ / (path + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(f, ec)) {
      file = f;
      break;
    }
  }
  GlTexture t;
  if (file.empty()) {
    log_.warningf("texture: [{}] no picture under {}; drawn as a magenta check", path, dir_.string());
  } else if (SDL_Surface* s = IMG_Load(file.string().c_str())) {
    t = upload(s);
    SDL_FreeSurface(s);
  } else {
    log_.warningf("texture: [{}] cannot be read: {}; drawn as a magenta check", file.string(), IMG_GetError());
  }
  byPath_[path] = t;
  // Map entries do not move when others are added, so this reference holds until clear().
  if (t.id) return byPath_[path];
  if (!missing_.id) {
    const uint32_t m = 0xffff00ffu, k = 0xff000000u;  // little-endian bytes R G B A
    const uint32_t check[4] = {m, k, k, m};
    missing_ = fromPixels(check, 2, 2, false);
  }
  return missing_;
}

// References that get() gave to cached pictures end here; white_ and missing_ do not come from
// files and stay.
void TextureCache::clear() {
  for (auto& [path, t] : byPath_) release(t);
  byPath_.clear();
}

}  // namespace ls::window
