#pragma once

namespace WexoSDK::DataModels {

/// Body of a low frame-rate report.
class FPSData {
 public:
  double fps = 0.0;  ///< frames per second, 1 decimal

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("fps", s.fps);
  }
};

}  // namespace WexoSDK::DataModels
