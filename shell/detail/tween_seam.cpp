#include "shell/detail/tween_seam.h"

namespace shell::detail {

// The engine's tween module has not joined the build yet; with no tweens there is nothing to
// complete or clear.
void CompleteAndClearAllTweens() {}

}  // namespace shell::detail
