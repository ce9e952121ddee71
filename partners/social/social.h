#pragma once
// The social platform SDK as this game uses it: initialise once, report app activations, and two
// advertiser-tracking switches. State lasts for the process.

#include <functional>

namespace SocialSDK {

class Social {
 public:
  Social() = delete;

  /// True once Init has run.
  static bool IsInitialized();
  /// Initialises the SDK and then calls `onInitComplete` (if set), before returning; calling it
  /// again initialises nothing more but still calls back.
  static void Init(const std::function<void()>& onInitComplete = {});
  /// Reports that the app was activated (brought to the foreground); ignored with a warning before Init.
  static void ActivateApp();

  /// Advertiser tracking switch (off until set).
  static void SetAdvertiserTrackingEnabled(bool enabled);
  /// The advertiser tracking switch as last set.
  static bool AdvertiserTrackingEnabled();
  /// Advertiser-identifier collection switch (off until set).
  static void SetAdvertiserIDCollectionEnabled(bool enabled);
  /// The advertiser-identifier collection switch as last set.
  static bool AdvertiserIDCollectionEnabled();
};

}  // namespace SocialSDK
