#include "wexosdk/detail/platform.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/app_info.h"
#include "engine/device/device_info.h"
#include "engine/scene/resources.h"
#include "engine/storage/files.h"
#include "engine/storage/player_prefs.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_settings_so.h"

namespace WexoSDK::detail::platform {

double RealtimeSinceStartup() { return engine::Time::RealtimeSinceStartup(); }

void LogInfo(const std::string& text) { engine::Log::Info(text); }
void LogWarning(const std::string& text) { engine::Log::Warning(text); }
void LogError(const std::string& text) { engine::Log::Error(text); }

int32_t GetInt(const std::string& key, int32_t defaultValue) { return engine::PlayerPrefs::GetInt(key, defaultValue); }
void SetInt(const std::string& key, int32_t value) { engine::PlayerPrefs::SetInt(key, value); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
  return engine::PlayerPrefs::GetString(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) { engine::PlayerPrefs::SetString(key, value); }
bool HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }
uint64_t PreferencesSerial() {
  const engine::PreferencesStore* store = engine::PlayerPrefs::Bound();
  return store ? store->Serial() : 0;
}

std::optional<std::string> ReadDataFile(const std::string& name) { return engine::Files::ReadAllText(name); }

namespace {

// What cannot change while the game runs, read once: these reads open files under /sys, /etc
// and the data folder, and every payload needs them.
struct StableDeviceFacts {
  std::string model = engine::device::DeviceModel();
  std::string operatingSystem = engine::device::OperatingSystem();
  std::filesystem::path idFolder;
  std::string deviceId;
  // The time zone asks the C library to look at the system's zone file again (a stat per call);
  // once a second of real time is soon enough to notice a change.
  std::optional<int> timeZoneOffset;
  double timeZoneReadAt = 0;
};

constexpr double kTimeZoneRefreshSeconds = 1.0;

StableDeviceFacts& StableFacts() {
  static StableDeviceFacts facts;
  return facts;
}

}  // namespace

DeviceSnapshot ReadDevice() {
  StableDeviceFacts& stable = StableFacts();
  DeviceSnapshot d;
  // The device id lives in the data folder; without one bound there is no stable id to give.
  if (const engine::FileStore* store = engine::Files::Bound()) {
    if (stable.deviceId.empty() || stable.idFolder != store->Folder()) {
      stable.deviceId = engine::device::LoadOrCreateDeviceId(store->Folder());
      stable.idFolder = store->Folder();
    }
    d.deviceId = stable.deviceId;
  }
  d.model = stable.model;
  d.operatingSystem = stable.operatingSystem;
  d.language = engine::device::SystemLanguage();
  const double now = RealtimeSinceStartup();
  if (!stable.timeZoneOffset || now - stable.timeZoneReadAt >= kTimeZoneRefreshSeconds || now < stable.timeZoneReadAt) {
    stable.timeZoneOffset = engine::device::LocalTimeZoneOffsetMinutes();
    stable.timeZoneReadAt = now;
  }
  d.timeZoneOffsetMinutes = stable.timeZoneOffset;
  return d;
}

BatterySnapshot ReadBattery() { return {engine::device::BatteryLevel(), engine::device::BatteryStatus()}; }

Reachability NetworkReachability() {
  // The collector of a development run sits on loopback and needs no network interface.
  return engine::device::NetworkReachable(WexoBase::BaseUrl()) ? Reachability::LocalArea : Reachability::NotReachable;
}

AppSnapshot ReadApp() {
  const engine::device::AppInfo app = engine::device::DefaultAppInfo();
  return {app.applicationId, app.version, app.engineVersion};
}

std::optional<SettingsAsset> LoadSettingsAsset() {
  const auto* settings = engine::Resources::Load<WexoSettingsSO>(WexoSettingsSO::ASSET_NAME);
  if (!settings) return std::nullopt;
  return SettingsAsset{settings->AppID, settings->BaseUrl, settings->PostTimeoutSeconds};
}

std::string BridgeIdfa() { return WexoAndroidPlugin::IDFA(); }
std::string BridgeBuildNo() { return WexoAndroidPlugin::BuildNo(); }

}  // namespace WexoSDK::detail::platform
