#pragma once
// The SDK's authored settings, the data asset "WexoSettings".

#include <string>

#include "engine/scene/asset.h"

namespace WexoSDK {

class WexoSettingsSO : public engine::Asset {
 public:
  /// Name of the asset in the resources folder.
  static constexpr const char* ASSET_NAME = "WexoSettings";

  std::string AppID;
  /// Scheme and host of the collection service; empty means the built-in default.
  std::string BaseUrl;
  /// Whole-time limit of a direct post in seconds; 0 means the built-in default.
  double PostTimeoutSeconds = 0;

  void Fields(engine::FieldArchive& a) override {
    engine::Asset::Fields(a);
    a("AppID", AppID);
    a("BaseUrl", BaseUrl);
    a("PostTimeoutSeconds", PostTimeoutSeconds);
  }
};

}  // namespace WexoSDK
