/*
 * Turns a string into a white texture through two caches: open fonts by size and style, and
 * finished pictures by text, size, style, wrap width and alignment. A request that misses the
 * picture cache gets its font, renders to a surface and uploads it. Each request stamps its
 * picture with the frame counter, which endFrame advances before it frees stale entries, so a
 * returned reference must not be kept across frames.
 */
#include "window/ui/TextRenderer.h"

#include "platform/core/Log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace ls::window {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr uint64_t kKeepFrames = 300;

const char* fontFile(TextStyle s) {
  switch (s) {
    case TextStyle::Bold: return "DejaVuSans-Bold.ttf";
    case TextStyle::Italic: return "DejaVuSans-Oblique.ttf";
    case TextStyle::BoldItalic: return "DejaVuSans-BoldOblique.ttf";
    case TextStyle::Normal: break;
  }
  return "DejaVuSans.ttf";
}

}  // namespace

TextRenderer::TextRenderer(Log& log) : log_(log) {
  // SDL_ttf may already be running, so TTF_Init is called only when its count is zero.
  initialised_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!initialised_) log_.errorf("text: SDL_ttf did not start: {}", TTF_GetError());
}

TextRenderer::~TextRenderer() {
  for (auto& [key, p] : pictures_) TextureCache::release(p.texture);
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* TextRenderer::font(int pixelSize, TextStyle style) {
  if (!initialised_) return nullptr;
  auto key = std::make_pair(pixelSize, static_cast<int>(style));
  // A null font is a hit too: a size and style that failed to open is not tried on disk again.
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  std::string file = std::string(kFontDir) + fontFile(style);
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f && style != TextStyle::Normal) f = TTF_OpenFont((std::string(kFontDir) + "DejaVuSans.ttf").c_str(), pixelSize);
  if (!f && !warned_) {
    log_.errorf("text: [{}] cannot be opened: {}; texts are not drawn", file, TTF_GetError());
    warned_ = true;
  }
  fonts_[key] = f;
  return f;
}

int TextRenderer::lineHeight(int pixelSize, TextStyle style) {
  TTF_Font* f = font(std::max(pixelSize, 1), style);
  return f ? TTF_FontLineSkip(f) : pixelSize;
}

const GlTexture& TextRenderer::picture(const std::string& text, int pixelSize, TextStyle style, int wrapWidth,
                                       LineAlign align) {
  if (text.empty() || pixelSize <= 0) return empty_;
  // Negative widths become 0, so -5 and 0 share one picture.
  Key key{text, pixelSize, static_cast<int>(style), std::max(wrapWidth, 0), static_cast<int>(align)};
  if (auto it = pictures_.find(key); it != pictures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  TTF_Font* f = font(pixelSize, style);
  if (!f) return empty_;
  // Alignment is state of the font, which all alignments share, so it is set before each
  // rendering.
  TTF_SetFontWrappedAlign(f, align == LineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                             : align == LineAlign::Centre ? TTF_WRAPPED_ALIGN_CENTER
                                                          : TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Color white{255, 255, 255, 255};
  // Wrapped rendering also breaks at the text's own line breaks; a width of 0 breaks only there.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
  if (!s) {
    log_.warningf("text: \"{}\" cannot be drawn: {}", text, TTF_GetError());
    // Caching the failure keeps the warning from repeating every frame while the text is still
    // asked for.
    pictures_[key] = Picture{empty_, frame_};
    return empty_;
  }
  Picture p{TextureCache::upload(s, true), frame_};
  SDL_FreeSurface(s);
  return pictures_[key] = p, pictures_[key].texture;
}

void TextRenderer::endFrame() {
  ++frame_;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // A picture last used at frame 10 stays through frame 310 and goes at 311.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      TextureCache::release(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ls::window
