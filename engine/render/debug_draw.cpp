#include "engine/render/debug_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {
namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

DebugDraw& DebugDraw::Of(Engine& engine) {
  if (auto* existing = engine.GetSubsystem<DebugDraw>()) return *existing;
  return engine.AddSubsystem<DebugDraw>();
}

DebugDraw* DebugDraw::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? &Of(*e) : nullptr;
}

void DebugDraw::AddLine(Vec3 start, Vec3 end, Color color, float duration) {
  if (!Finite(start) || !Finite(end)) return;
  const double now = Time::GameTime();
  // `duration > 0` is false for NaN too: such a line lasts one frame like a zero one.
  const double expires = duration > 0 ? now + static_cast<double>(duration) : now;
  lines_.push_back({start, end, color, expires, false});
}

void DebugDraw::OnFrameBegin() {
  const double now = Time::GameTime();
  // The game-time test lets a line with a duration outlive a paused game; a zero-duration line
  // goes after its one render even then.
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [now](const DebugLine& l) { return l.shown && now >= l.expiresAt; }),
               lines_.end());
}

// Which subsystem renders first does not matter: lines are only dropped at the next frame begin.
void DebugDraw::OnRender() {
  for (auto& l : lines_) l.shown = true;
}

}  // namespace engine
