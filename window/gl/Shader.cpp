/*
 * Compiles two GLSL stages and links them into one program owned by a ShaderProgram. build()
 * passes each source through compile(), and on a failure hands back an empty program after writing
 * the driver's log to the caller's string. Moving transfers the GL id, so one object deletes it.
 */
#include "window/gl/Shader.h"

#include <vector>

namespace ls::window {
namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // With no log the length can be 0; one zeroed byte still gives an empty string below.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

GLuint compile(const std::string& name, GLenum stage, const char* source, std::string* error) {
  // GLSL ES wants #version before anything else, so the header goes first and GL joins the two
  // strings.
  const char* parts[] = {"#version 300 es\nprecision highp float;\n", source};
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return s;
  if (error)
    *error = "shader: [" + name + "] the " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " stage does not compile: " + infoLog(s, false);
  glDeleteShader(s);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
  if (this != &o) {
    // The program held until now would leak once id_ is overwritten.
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

ShaderProgram ShaderProgram::build(const std::string& name, const char* vertex, const char* fragment, std::string* error) {
  ShaderProgram out;
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertex, error);
  if (!vs) return out;
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return out;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion, so the program keeps both stages until it is
  // deleted itself.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = "shader: [" + name + "] the stages do not link: " + infoLog(p, true);
    glDeleteProgram(p);
    return out;
  }
  out.id_ = p;
  return out;
}

}  // namespace ls::window
