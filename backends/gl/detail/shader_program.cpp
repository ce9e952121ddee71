/*
 * Compiles both shaders, then links them into a program held by its owning wrapper, so a throw
 * after that point frees it. Shader names have no such owner and are deleted by hand on each path.
 * A GL context must be current.
 */
#include "backends/gl/detail/shader_program.h"

#include <stdexcept>
#include <string>

namespace backends::gl::detail {
namespace {

GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("GL shader does not compile: ") + log);
  }
  return s;
}

}  // namespace

Program LinkProgram(const char* vertex, const char* fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragment);
  } catch (...) {
    // Nothing else owns the vertex shader yet.
    glDeleteShader(vs);
    throw;
  }
  Program p(glCreateProgram());
  glAttachShader(p.get(), vs);
  glAttachShader(p.get(), fs);
  glLinkProgram(p.get());
  // GL keeps an attached shader until its program goes, so both can be released before the link
  // result is known.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p.get(), sizeof log, nullptr, log);
    throw std::runtime_error(std::string("GL program does not link: ") + log);
  }
  return p;
}

}  // namespace backends::gl::detail
