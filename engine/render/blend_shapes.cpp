/*
 * Stores one authored weight behind an index check and passes the whole weight list through the
 * field archive for loading and saving.
 */
#include "engine/render/blend_shapes.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void BlendShapes::SetBlendShapeWeight(int index, float weight) {
  if (!HasBlendShape(index)) {
    Log::Write(LogType::Error,
               "Blend shape index " + std::to_string(index) + " out of range (" + std::to_string(BlendShapeCount()) + " shapes)",
               gameObject().Name());
    return;
  }
  // The check above also rejects negatives, so this cast cannot wrap.
  weights_[static_cast<size_t>(index)] = weight;
}

void BlendShapes::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("weights", weights_);
}

}  // namespace engine
