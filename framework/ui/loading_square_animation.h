#pragma once
// A block of four squares that acts by itself from its first frame, without end: three squares
// shrink into the corner object, the pivot turns a quarter, the colours change, and the three
// grow back, each one place further round.
//
// The block's children: three squares, then "Pivot" holding "Corner" (first) and the fourth
// square (second). Placements are screen points, as UI elements have no other world space.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class LoadingSquareAnimation : public engine::Component {
 public:
  float scaleDownDuration = 2;
  float scaleUpDuration = 2;
  float rotationDuration = 2;
  /// The child named "Pivot" and its child named "Corner".
  engine::Ref<engine::RectTransform> pivot;
  engine::Ref<engine::RectTransform> corner;
  /// Where the four squares sit (screen points), turned one place each loop.
  std::array<engine::Vec2, 4> positions{};
  /// Square 0 turns with the pivot; squares 1–3 shrink into the corner and grow back.
  std::array<engine::Ref<engine::Image>, 4> images;
  /// The colours the squares take in turn; empty leaves their colours alone.
  std::vector<engine::Color> colors;
  int32_t colorIndex = 0;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Start() override;

 private:
  bool SetUp();
  engine::Routine Loop();
  engine::Color NextColor();
};
