#pragma once
// Window tests open a hidden window on the display there is (xvfb-run gives one in CI) and read
// back what was drawn. Without a display a test is skipped with a message, never passed.

#include "app/Runner.h"
#include "window/GameWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ls::test {

#define LS_REQUIRE_DISPLAY()                                                                  \
  do {                                                                                        \
    std::string why_;                                                                         \
    if (!::ls::window::GameWindow::displayAvailable(&why_)) GTEST_SKIP() << why_ << "; run under xvfb-run"; \
  } while (0)

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// An RGB picture read back from the window or from a PNG, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  [[nodiscard]] Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // Get the mean colour of a rectangle given in fractions of the picture (0..1 from the top left).
  [[nodiscard]] Rgb mean(float x0, float y0, float x1, float y1) const;
  // Count the different colours, up to `cap`.
  [[nodiscard]] int distinctColours(int cap = 64) const;
};

// Open a hidden window of `width` by `height` on the engine, without vsync (tests draw as fast as
// they ask); without `extensions` it draws the world alone, no canvases or overlays. A window that
// cannot open fails the test with the reason and gives nullptr.
[[nodiscard]] inline std::unique_ptr<window::GameWindow> openHiddenWindow(Engine& engine, int width, int height,
                                                                         bool extensions = true) {
  window::WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.vsync = false;
  o.extensions = extensions;
  std::string err;
  auto w = window::GameWindow::open(o, engine, &err);
  EXPECT_TRUE(w) << err;
  return w;
}

[[nodiscard]] Picture readPng(const std::string& file);
[[nodiscard]] Picture readBackBuffer(window::GameWindow& w);

// Check that `c` is within `tol` of `want` on every channel.
[[nodiscard]] inline bool near(Rgb c, Rgb want, int tol) {
  return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}
inline std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")"; }

}  // namespace ls::test
