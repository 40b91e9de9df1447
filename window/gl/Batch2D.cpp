/*
 * Turns pixel-space quads and triangles into GL draws. Both quad forms become six vertices and
 * pass through triangles(), which gathers them until the texture changes or the caller flushes.
 * begin() must come first in a pass, since it sets the size the vertex shader divides by and
 * empties the batch. Construction, drawing and destruction all need the GL context current.
 */
#include "window/gl/Batch2D.h"

#include <cstddef>

namespace ls::window {
namespace {

// Pixels map to clip space with y turned over: in an 800x600 viewport, (400, 150) becomes (0,
// 0.5).
const char* kVertex = R"(
uniform vec2 uViewport;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

Batch2D::Batch2D() {
  program_ = ShaderProgram::build("2d", kVertex, kFragment, &error_);
  viewport_ = program_.uniform("uViewport");
  sampler_ = program_.uniform("uTexture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records vbo_ as the source of each attribute, so flush() only has to bind the
  // array to get the layout back.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, r)));
  glBindVertexArray(0);
}

Batch2D::~Batch2D() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void Batch2D::begin(int width, int height) {
  // A zero or negative size becomes 1, which keeps the shader from dividing by zero.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  drawCalls_ = 0;
  vertices_.clear();
  texture_ = 0;
}

void Batch2D::quad(Rect2D d, GLuint texture, Rect2D uv, Color c) {
  const Vec2 corners[4] = {{d.x, d.y}, {d.x + d.w, d.y}, {d.x + d.w, d.y + d.h}, {d.x, d.y + d.h}};
  quad(corners, texture, uv, c);
}

void Batch2D::quad(const Vec2 (&p)[4], GLuint texture, Rect2D uv, Color c) {
  const Vertex2D v[4] = {{p[0].x, p[0].y, uv.x, uv.y, c.r, c.g, c.b, c.a},
                         {p[1].x, p[1].y, uv.x + uv.w, uv.y, c.r, c.g, c.b, c.a},
                         {p[2].x, p[2].y, uv.x + uv.w, uv.y + uv.h, c.r, c.g, c.b, c.a},
                         {p[3].x, p[3].y, uv.x, uv.y + uv.h, c.r, c.g, c.b, c.a}};
  const Vertex2D tris[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
  triangles(tris, texture);
}

void Batch2D::triangles(std::span<const Vertex2D> vertices, GLuint texture) {
  // Drawing before the switch keeps overlapping shapes in order: textures A, A, B, A cost three
  // draw calls once flushed.
  if (texture != texture_) flush();
  texture_ = texture;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
}

void Batch2D::flush() {
  if (vertices_.empty() || !program_.ok()) {
    vertices_.clear();
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  glUniform2f(viewport_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(sampler_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  // The array buffer binding is not part of the vertex array, so glBufferData needs it bound here.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex2D)), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  ++drawCalls_;
  vertices_.clear();
}

}  // namespace ls::window
