#pragma once
// Debug lines: straight world-space segments with a colour that last a while in game time, drawn
// over everything by the window's renderer (headless runs keep them too, so they can be checked).
//
//   engine::DebugDraw::Of(engine).AddLine(a, b, engine::Color::Red(), 2.0f);
//
// The service is a subsystem of the engine that uses it: nothing is global, and a second engine
// has its own lines.

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

/// One debug line as kept by DebugDraw.
struct DebugLine {
  Vec3 start, end;
  Color color;
  double expiresAt = 0;  ///< game time from which it is no longer drawn
  bool shown = false;    ///< a render phase has run since it was added
};

class DebugDraw : public Subsystem {
 public:
  /// The engine's debug-draw service, added to it when it has none.
  static DebugDraw& Of(Engine& engine);
  /// The running engine's service (added when missing), or nullptr when no engine runs.
  static DebugDraw* Current();

  /// Adds a line lasting `duration` seconds of game time from now; 0 or less (or not a number)
  /// draws it in this frame only. A line with a point that is not finite is ignored.
  void AddLine(Vec3 start, Vec3 end, Color color, float duration);
  /// The lines still to be drawn, oldest first.
  const std::vector<DebugLine>& Lines() const { return lines_; }
  /// Forgets every line.
  void Clear() { lines_.clear(); }

  /// Drops the lines whose time is up, but only once they have been through a render phase: a
  /// line added in a frame (or between frames) is always drawn at least once.
  void OnFrameBegin() override;
  /// Notes that every line has reached a render phase (whether or not something draws them).
  void OnRender() override;

 private:
  std::vector<DebugLine> lines_;  // keeps its capacity: steady debug drawing allocates nothing
};

}  // namespace engine
