#include "wexosdk/detail/platform.h"

#include <chrono>
#include <iostream>

#include "engine/device/app_info.h"
#include "engine/device/device_info.h"
#include "engine/storage/files.h"
#include "engine/storage/player_prefs.h"
#include "wexosdk/wexo_base.h"

namespace WexoSDK::detail::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Stand-ins until the engine core links into the SDK: real time from the first call, log to
// the standard error stream.
Clock::time_point StartTime() {
  static const Clock::time_point start = Clock::now();
  return start;
}

}  // namespace

double RealtimeSinceStartup() { return std::chrono::duration<double>(Clock::now() - StartTime()).count(); }

void LogInfo(const std::string& text) { std::clog << text << '\n'; }
void LogWarning(const std::string& text) { std::clog << "warning: " << text << '\n'; }
void LogError(const std::string& text) { std::clog << "error: " << text << '\n'; }

int32_t GetInt(const std::string& key, int32_t defaultValue) { return engine::PlayerPrefs::GetInt(key, defaultValue); }
void SetInt(const std::string& key, int32_t value) { engine::PlayerPrefs::SetInt(key, value); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
  return engine::PlayerPrefs::GetString(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) { engine::PlayerPrefs::SetString(key, value); }
bool HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }

std::optional<std::string> ReadDataFile(const std::string& name) { return engine::Files::ReadAllText(name); }

DeviceSnapshot ReadDevice() {
  DeviceSnapshot d;
  // The device id lives in the data folder; without one bound there is no stable id to give.
  if (const engine::FileStore* store = engine::Files::Bound())
    d.deviceId = engine::device::LoadOrCreateDeviceId(store->Folder());
  d.model = engine::device::DeviceModel();
  d.operatingSystem = engine::device::OperatingSystem();
  d.language = engine::device::SystemLanguage();
  d.batteryLevel = engine::device::BatteryLevel();
  d.batteryStatus = engine::device::BatteryStatus();
  d.timeZoneOffsetMinutes = engine::device::LocalTimeZoneOffsetMinutes();
  return d;
}

Reachability NetworkReachability() {
  // The collector of a development run sits on loopback and needs no network interface.
  return engine::device::NetworkReachable(WexoBase::BaseUrl()) ? Reachability::LocalArea : Reachability::NotReachable;
}

AppSnapshot ReadApp() {
  const engine::device::AppInfo app = engine::device::DefaultAppInfo();
  return {app.applicationId, app.version, app.engineVersion};
}

std::optional<SettingsAsset> LoadSettingsAsset() { return std::nullopt; }

std::string BridgeIdfa() { return {}; }
std::string BridgeBuildNo() { return {}; }

}  // namespace WexoSDK::detail::platform
