#pragma once
// A linked GLSL ES 3.00 program. Building one compiles both stages and links them; a failure
// comes back with the program's name, the stage and the driver's own log, never a crash.

#include "window/gl/Gl.h"

#include <string>

namespace ls::window {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  ShaderProgram& operator=(ShaderProgram&& o) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;

  // Compile and link `vertex` and `fragment` (sources without the #version line: it is added).
  // On failure the program stays empty and `error` says what the driver said.
  [[nodiscard]] static ShaderProgram build(const std::string& name, const char* vertex, const char* fragment,
                                           std::string* error);

  [[nodiscard]] bool ok() const { return id_ != 0; }
  [[nodiscard]] GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  [[nodiscard]] GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace ls::window
