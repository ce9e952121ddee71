#pragma once
// The one place the scene flow touches the tween engine. No compatibility promise.

namespace shell::detail {

/// Completes every running tween without its completion actions, then kills them all.
void CompleteAndClearAllTweens();

}  // namespace shell::detail
