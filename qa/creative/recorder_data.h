#pragma once
// Authored counters of the recording tools, loaded by name like every data asset.

#include <cstdint>

#include "engine/core/field_archive.h"
#include "engine/scene/asset.h"

/// The data asset "RecorderData" (assets/resources/RecorderData.json).
class RecorderData : public engine::Asset {
 public:
  /// Name of the asset in the resources folder.
  static constexpr const char* ASSET_NAME = "RecorderData";
  int32_t screenshotTakeCount = 0;
  int32_t videoTakeCount = 0;

  void Fields(engine::FieldArchive& a) override {
    Asset::Fields(a);
    a("screenshotTakeCount", screenshotTakeCount);
    a("videoTakeCount", videoTakeCount);
  }
};
