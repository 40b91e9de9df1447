#pragma once
// The 2D path: textured, tinted quads and triangles in pixels (origin at the top left, y down),
// gathered and drawn in as few draw calls as the textures allow. The canvases, the fader's cover
// and the overlays draw through it:
//   batch.begin(width, height);
//   batch.quad({x, y, w, h}, texture.id, {0, 0, 1, 1}, color);
//   batch.end();   // flushes; drawCalls() tells how many it took

#include "platform/core/Math.h"
#include "window/gl/Shader.h"

#include <span>
#include <vector>

namespace ls::window {

struct Rect2D {
  float x = 0, y = 0, w = 0, h = 0;
};

struct Vertex2D {
  float x, y;  // pixels
  float u, v;
  float r, g, b, a;
};

class Batch2D {
 public:
  Batch2D();
  ~Batch2D();
  Batch2D(const Batch2D&) = delete;

  [[nodiscard]] bool ok() const { return program_.ok(); }
  [[nodiscard]] const std::string& error() const { return error_; }

  // Start a 2D pass over a drawable of that size: blending on, depth off.
  void begin(int width, int height);
  // Add an axis-aligned quad; `uv` is the part of the texture shown (0..1, v down).
  void quad(Rect2D dst, GLuint texture, Rect2D uv, Color color);
  // Add a quad with its four corners given (top left, top right, bottom right, bottom left):
  // rotated and skewed quads.
  void quad(const Vec2 (&corners)[4], GLuint texture, Rect2D uv, Color color);
  // Add triangles (three vertices each): radial fills and other shapes.
  void triangles(std::span<const Vertex2D> vertices, GLuint texture);
  // Draw what is gathered (a change of texture also flushes).
  void flush();
  void end() { flush(); }

  [[nodiscard]] int drawCalls() const { return drawCalls_; }  // since begin()

 private:
  ShaderProgram program_;
  std::string error_;
  GLuint vao_ = 0, vbo_ = 0;
  GLint viewport_ = -1, sampler_ = -1;
  std::vector<Vertex2D> vertices_;
  GLuint texture_ = 0;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
};

}  // namespace ls::window
