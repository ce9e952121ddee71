#pragma once
// The process's quit signal (SIGTERM, SIGINT, SIGHUP): raised from a signal handler, polled by work
// that can run long inside one frame (building a large scene, filling pools), which then gives up
// so that the frame loop can take the normal quit path.

namespace engine {

class StopSignal {
 public:
  /// Marks the signal raised; async-signal-safe.
  static void Raise() noexcept;
  /// True once Raise() was called (until Reset()).
  static bool Raised() noexcept;
  /// Clears the mark (tests).
  static void Reset() noexcept;
};

}  // namespace engine
