#include "wexosdk/detail/platform.h"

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

std::optional<SettingsAsset> LoadSettingsAsset() {
  const auto* settings = engine::Resources::Load<WexoSettingsSO>(WexoSettingsSO::ASSET_NAME);
  if (!settings) return std::nullopt;
  return SettingsAsset{settings->AppID, settings->BaseUrl};
}

std::string BridgeIdfa() { return WexoAndroidPlugin::IDFA(); }
std::string BridgeBuildNo() { return WexoAndroidPlugin::BuildNo(); }

}  // namespace WexoSDK::detail::platform
