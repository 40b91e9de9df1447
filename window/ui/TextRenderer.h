#pragma once
// Canvas texts as pictures: SDL2_ttf with DejaVu Sans in its four styles, UTF-8, wrapped at a width
// when asked and aligned left, centre or right within its lines. Each picture is white, so one
// picture serves every colour (the quad's tint colours it), and is kept while it is drawn; one
// not drawn for a few seconds of frames is freed.

#include "window/gl/TextureCache.h"

#include <array>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace ls {
class Log;
}

namespace ls::window {

enum class TextStyle { Normal, Bold, Italic, BoldItalic };
enum class LineAlign { Left, Centre, Right };

class TextRenderer {
 public:
  explicit TextRenderer(Log& log);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;

  // Get the picture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at line
  // breaks); an empty texture when the text is empty or no font could be opened.
  [[nodiscard]] const GlTexture& picture(const std::string& text, int pixelSize, TextStyle style, int wrapWidth,
                                         LineAlign align);
  // Get the height of one line at that size, in pixels.
  [[nodiscard]] int lineHeight(int pixelSize, TextStyle style);
  // Free the pictures not asked for since the last call but a few hundred frames; call once a frame.
  void endFrame();

 private:
  TTF_Font* font(int pixelSize, TextStyle style);

  Log& log_;
  bool initialised_ = false;
  bool warned_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;  // (size, style)
  struct Picture {
    GlTexture texture;
    uint64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, int, int, int>;
  std::map<Key, Picture> pictures_;
  uint64_t frame_ = 0;
  GlTexture empty_;
};

}  // namespace ls::window
