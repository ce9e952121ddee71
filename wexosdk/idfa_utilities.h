#pragma once
// The platform's advertising-consent status as the device bridge reports it.

#include <cstdint>
#include <string_view>

namespace WexoSDK {

enum class IDFAStatus : int32_t { Authorized = 0, Denied = 1, Restricted = 2, NotDetermined = 3 };

class IDFAUtilities {
 public:
  /// "Authorized", "Denied" and "Restricted" (exact case) to their status; any other text,
  /// the empty text included, to NotDetermined.
  static IDFAStatus GetType(std::string_view status);
};

}  // namespace WexoSDK
