/*
 * Keeps the SDK's three flags in one process-wide state and logs what is asked of it. Init sets
 * the initialised flag, which ActivateApp requires; the two advertiser switches can be set and
 * read before or after Init.
 */
#include "partners/social/social.h"

#include "engine/core/log.h"

namespace SocialSDK {
namespace {
struct State {
  bool initialized = false;
  bool tracking = false;
  bool idCollection = false;
};
State& Current() {
  static State state;
  return state;
}
}  // namespace

bool Social::IsInitialized() { return Current().initialized; }

void Social::Init(const std::function<void()>& onInitComplete) {
  if (!Current().initialized) {
    Current().initialized = true;
    engine::Log::Info("(Social) SDK initialised");
  }
  // Outside the check above, so a second caller is called back as well. The flag is already set,
  // so the callback may call ActivateApp.
  if (onInitComplete) onInitComplete();
}

void Social::ActivateApp() {
  if (!Current().initialized) {
    engine::Log::Warning("(Social) app activation ignored: the SDK is not initialised");
    return;
  }
  engine::Log::Info("(Social) app activated");
}

void Social::SetAdvertiserTrackingEnabled(bool enabled) {
  Current().tracking = enabled;
  engine::Log::Info(std::string("(Social) advertiser tracking ") + (enabled ? "on" : "off"));
}
bool Social::AdvertiserTrackingEnabled() { return Current().tracking; }

void Social::SetAdvertiserIDCollectionEnabled(bool enabled) {
  Current().idCollection = enabled;
  engine::Log::Info(std::string("(Social) advertiser id collection ") + (enabled ? "on" : "off"));
}
bool Social::AdvertiserIDCollectionEnabled() { return Current().idCollection; }

}  // namespace SocialSDK
