#pragma once
// The ad mediation SDK as this game uses it: one paid-impression notification per ad format,
// three privacy flags and a version text. There are no real ad networks on the desktop, so an
// impression is raised on purpose (tests, the debug console). State lasts for the process.

#include <cstdint>
#include <string>

#include "engine/core/event.h"

namespace MediationSDK {

/// What the mediation SDK reports about one paid impression.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;          ///< "INTER", "REWARDED", "BANNER"
  std::string NetworkName;
  std::string NetworkPlacement;
  std::string Placement;
  std::string CreativeIdentifier;
  std::string RevenuePrecision;  ///< "publisher_defined", "exact", "estimated", "undefined"
  std::string DspName;
  std::string WaterfallName;
  std::string WaterfallTestName;
  int64_t WaterfallLatencyMillis = 0;
  double Revenue = 0.0;          ///< in US dollars
};

/// Ad formats with a paid-impression notification.
enum class AdKind { Interstitial = 0, Rewarded = 1, Banner = 2 };

/// The format text an impression of this kind carries ("INTER", "REWARDED", "BANNER").
const char* AdFormatName(AdKind kind);

class Mediation {
 public:
  Mediation() = delete;

  /// Raised with (ad unit id, impression) when an impression of that format is paid.
  using RevenuePaidEvent = engine::Event<const std::string&, const AdInfo&>;
  static RevenuePaidEvent& OnInterstitialAdRevenuePaidEvent();
  static RevenuePaidEvent& OnRewardedAdRevenuePaidEvent();
  static RevenuePaidEvent& OnBannerAdRevenuePaidEvent();

  /// The SDK's version text, e.g. "12.6.1".
  static std::string Version();

  /// Privacy flags; each is unset (false) until set.
  static void SetDoNotSell(bool doNotSell);
  static bool DoNotSell();
  static void SetIsAgeRestrictedUser(bool ageRestricted);
  static bool IsAgeRestrictedUser();
  static void SetHasUserConsent(bool hasConsent);
  static bool HasUserConsent();

  /// Raises the paid notification of `kind` for `adUnitId` with `impression` (its AdFormat is
  /// filled from the kind when empty, its AdUnitIdentifier from adUnitId when empty).
  static void RaiseImpression(AdKind kind, const std::string& adUnitId, AdInfo impression);
  /// A plausible impression of `kind` for the debug console and tests.
  static AdInfo SampleImpression(AdKind kind);

  /// Flags unset, no subscribers: for a fresh process state (tests).
  static void Reset();
};

}  // namespace MediationSDK
