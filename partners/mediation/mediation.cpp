/*
 * Keeps the privacy flags and paid-impression events of the process in one shared state and passes
 * impressions to the event of their format. The flags are stored, logged and read back; they do
 * not affect which impressions are raised here.
 */
#include "partners/mediation/mediation.h"

#include "engine/core/log.h"

namespace MediationSDK {

namespace {

struct State {
  Mediation::RevenuePaidEvent interstitial;
  Mediation::RevenuePaidEvent rewarded;
  Mediation::RevenuePaidEvent banner;
  bool doNotSell = false;
  bool ageRestricted = false;
  bool hasConsent = false;
};

// Built on first use, so subscribing works even during the start-up of other static objects.
State& Current() {
  static State state;
  return state;
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

const char* AdFormatName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "INTER";
    case AdKind::Rewarded: return "REWARDED";
    case AdKind::Banner: return "BANNER";
  }
  // Reached only by a value cast from outside the enumerators.
  return "UNKNOWN";
}

Mediation::RevenuePaidEvent& Mediation::OnInterstitialAdRevenuePaidEvent() { return Current().interstitial; }
Mediation::RevenuePaidEvent& Mediation::OnRewardedAdRevenuePaidEvent() { return Current().rewarded; }
Mediation::RevenuePaidEvent& Mediation::OnBannerAdRevenuePaidEvent() { return Current().banner; }

std::string Mediation::Version() { return "12.6.1"; }

void Mediation::SetDoNotSell(bool doNotSell) {
  Current().doNotSell = doNotSell;
  engine::Log::Info(std::string("(Mediation) do not sell ") + OnOff(doNotSell));
}
bool Mediation::DoNotSell() { return Current().doNotSell; }

void Mediation::SetIsAgeRestrictedUser(bool ageRestricted) {
  Current().ageRestricted = ageRestricted;
  engine::Log::Info(std::string("(Mediation) age-restricted user ") + OnOff(ageRestricted));
}
bool Mediation::IsAgeRestrictedUser() { return Current().ageRestricted; }

void Mediation::SetHasUserConsent(bool hasConsent) {
  Current().hasConsent = hasConsent;
  engine::Log::Info(std::string("(Mediation) user consent ") + OnOff(hasConsent));
}
bool Mediation::HasUserConsent() { return Current().hasConsent; }

// The impression is a copy, so filling its empty texts leaves the caller's record as it was.
void Mediation::RaiseImpression(AdKind kind, const std::string& adUnitId, AdInfo impression) {
  if (impression.AdFormat.empty()) impression.AdFormat = AdFormatName(kind);
  if (impression.AdUnitIdentifier.empty()) impression.AdUnitIdentifier = adUnitId;
  switch (kind) {
    case AdKind::Interstitial: Current().interstitial.Invoke(adUnitId, impression); break;
    case AdKind::Rewarded: Current().rewarded.Invoke(adUnitId, impression); break;
    case AdKind::Banner: Current().banner.Invoke(adUnitId, impression); break;
  }
}

AdInfo Mediation::SampleImpression(AdKind kind) {
  AdInfo info;
  // Already filled, so RaiseImpression keeps it: raised for "bd_inter_main", an interstitial
  // sample reaches listeners with that id as first argument and "desktop-INTER" in the record.
  info.AdUnitIdentifier = std::string("desktop-") + AdFormatName(kind);
  info.AdFormat = AdFormatName(kind);
  info.NetworkName = "Desktop Network";
  info.NetworkPlacement = "desktop-placement";
  info.RevenuePrecision = "exact";
  info.DspName = "desktop-dsp";
  info.WaterfallName = "Default Waterfall";
  info.WaterfallTestName = "Control";
  info.WaterfallLatencyMillis = 120;
  info.Revenue = kind == AdKind::Banner ? 0.0004 : 0.012;
  return info;
}

// Assigns into the same object, so references to the events stay valid, but earlier subscribers
// are gone and must subscribe again.
void Mediation::Reset() { Current() = State{}; }

}  // namespace MediationSDK
