/*
 * Builds a GL program from two shader sources, with a GL context current on the calling thread.
 * BuildProgram compiles the vertex and then the fragment stage through Compile, links them, and on
 * failure frees what it made and returns 0. The caller owns the returned program.
 */
#include "engine/render/gl_program.h"

#include <fmt/format.h>

#include <algorithm>

#include <vector>

namespace engine::gl {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero and is 0 when there is no log; one char at
  // least keeps the result a valid empty string.
  std::vector<char> log(size_t(std::max(length, 1)), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  return std::string(log.data());
}

GLuint Compile(GLenum stage, std::string_view source, std::string_view defines, std::string* error) {
  std::string full = "#version 300 es\n" + std::string(defines) + "\n" + std::string(source);
  GLuint shader = glCreateShader(stage);
  const char* text = full.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The log belongs to the shader object, so it is read before the delete.
    if (error)
      *error = fmt::format("{} shader does not compile: {}", stage == GL_VERTEX_SHADER ? "Vertex" : "Fragment",
                           InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint BuildProgram(std::string_view vertex, std::string_view fragment, std::string_view defines, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them when the program goes, so
  // the caller has just the program to delete.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (error) *error = fmt::format("Shader program does not link: {}", InfoLog(program, true));
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine::gl
