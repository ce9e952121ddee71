#pragma once
// A half-line in world space. The physics module owns the type once it exists; until then the
// render module declares it so that cameras can build screen rays.

#if __has_include("engine/physics/ray.h")
#include "engine/physics/ray.h"
#else
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  ///< unit length when built by a camera
};

}  // namespace engine
#endif
