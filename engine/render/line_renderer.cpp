/*
 * Gives a polyline's points index-checked reads and writes, and passes the line's settings through
 * the field archive.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
void ReportIndex(const LineRenderer& line, int index) {
  Log::Error("LineRenderer on '" + line.gameObject().Name() + "': position index " + std::to_string(index) +
             " out of range (count " + std::to_string(line.PositionCount()) + ")");
}
}  // namespace

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) {
    ReportIndex(*this, index);
    return {};
  }
  // Both bounds were checked as signed ints, so a negative index never reaches this cast.
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= PositionCount()) {
    ReportIndex(*this, index);
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

void LineRenderer::Fields(FieldArchive& a) {
  Renderer::Fields(a);
  a("positions", positions_);
  a("width", width_);
  a("color", color_);
  a("useWorldSpace", useWorldSpace_);
  a("loop", loop_);
  // The archive writes straight to the field, bypassing SetWidth, so the floor is applied again: a
  // loaded -2 becomes 0.
  if (width_ < 0) width_ = 0;
}

}  // namespace engine
