/*
 * Brings pixels from a PNG file or from the window's GL framebuffer into one form, tightly packed
 * RGB bytes with the top row first, so that tests can compare pictures and measure their colours
 * the same way whatever the source.
 */
#include "tests/window/WindowFixture.h"

#include <SDL2/SDL_image.h>

#include <cstring>
#include <set>

namespace ls::test {


// Corners are fractions of the picture, cut down to whole pixels, with the right and bottom edges
// left out: 0.25 to 0.5 of a width of 1280 averages columns 320 to 639.
Rgb Picture::mean(float x0, float y0, float x1, float y1) const {
  const int ax = static_cast<int>(x0 * static_cast<float>(width)), bx = static_cast<int>(x1 * static_cast<float>(width));
  const int ay = static_cast<int>(y0 * static_cast<float>(height)), by = static_cast<int>(y1 * static_cast<float>(height));
  long r = 0, g = 0, b = 0, n = 0;
  for (int y = ay; y < by; ++y)
    for (int x = ax; x < bx; ++x) {
      Rgb c = at(x, y);
      r += c.r, g += c.g, b += c.b, ++n;
    }
  // An area narrower than a pixel can hold none, and the division below needs at least one.
  if (n == 0) return {};
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// Counting stops at cap, so a result equal to cap means at least that many colours.
int Picture::distinctColours(int cap) const {
  std::set<int> seen;
  for (std::size_t i = 0; i + 2 < rgb.size() && static_cast<int>(seen.size()) < cap; i += 3)
    seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return static_cast<int>(seen.size());
}

Picture readPng(const std::string& file) {
  Picture p;
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return p;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(s);
  if (!rgb) return p;
  p.width = rgb->w;
  p.height = rgb->h;
  p.rgb.resize(static_cast<std::size_t>(p.width * p.height * 3));
  // Copied row by row because a surface's pitch may include padding after the pixels.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(p.rgb.data() + static_cast<std::ptrdiff_t>(y * p.width * 3),
                static_cast<const uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y * rgb->pitch),
                static_cast<std::size_t>(p.width * 3));
  SDL_FreeSurface(rgb);
  return p;
}

// The window gives only the size; the pixels come from whichever GL context is current, so w's
// must be.
Picture readBackBuffer(window::GameWindow& w) {
  Picture p;
  p.width = w.width();
  p.height = w.height();
  std::vector<uint8_t> rgba(static_cast<std::size_t>(p.width * p.height * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  p.rgb.resize(static_cast<std::size_t>(p.width * p.height * 3));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // GL returns the bottom row first, so rows are flipped: at height 720, row 0 comes from row
      // 719.
      const std::size_t src = (static_cast<std::size_t>(p.height - 1 - y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4;
      const std::size_t dst = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3;
      for (int c = 0; c < 3; ++c) p.rgb[dst + static_cast<std::size_t>(c)] = rgba[src + static_cast<std::size_t>(c)];
    }
  return p;
}

}  // namespace ls::test
