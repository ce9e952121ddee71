#pragma once
// Output size of recordings made from the game; no game code reads it.

#include <cstdint>

#include "engine/scene/asset.h"

namespace Qarv::Vantle {

class ResolutionData : public engine::Asset {
 public:
  int32_t outputWidth = 1280;
  int32_t outputHeight = 1600;

  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("outputWidth", outputWidth);
    a("outputHeight", outputHeight);
  }
};

}  // namespace Qarv::Vantle
