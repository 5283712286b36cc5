#pragma once
// Inside the render folder only (the UI batcher included): building GL programs.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace engine::gl {

// Compiles and links a program from GLSL ES 3.00 sources (the "#version 300 es" line
// is added before `defines`). 0 with the compiler's message in `error`.
GLuint BuildProgram(std::string_view vertex, std::string_view fragment, std::string_view defines, std::string* error);

}  // namespace engine::gl
