#pragma once
// Compiling and linking a vertex + fragment shader pair: the one way every pass of the renderer
// builds its program.

#include "backends/gl/detail/gl.h"

namespace backends::gl::detail {

/// Compiles and links the two sources; throws std::runtime_error with GL's log when either step
/// fails (no shader or program object is left behind).
Program LinkProgram(const char* vertex, const char* fragment);

}  // namespace backends::gl::detail
