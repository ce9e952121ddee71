#pragma once
// The few engine services the SDK needs, in one place, so that the SDK depends on the engine
// through this file only. No compatibility promise.

#include <cstdint>
#include <optional>
#include <string>

namespace WexoSDK::detail::platform {

/// Seconds of real time since the application started.
double RealtimeSinceStartup();

/// Engine log lines (information, warning, error).
void LogInfo(const std::string& text);
void LogWarning(const std::string& text);
void LogError(const std::string& text);

/// The preferences store (write-through).
int32_t GetInt(const std::string& key, int32_t defaultValue);
void SetInt(const std::string& key, int32_t value);
std::string GetString(const std::string& key, const std::string& defaultValue);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
/// Identifies the bound preferences store (PreferencesStore::Serial); 0 when none is bound.
uint64_t PreferencesSerial();

/// Whole text of a file in the persistent data folder; absent when missing or unreadable.
std::optional<std::string> ReadDataFile(const std::string& name);

/// How the device reaches the network.
enum class Reachability { NotReachable, CarrierData, LocalArea };

struct DeviceSnapshot {
  std::string deviceId;
  std::string model;
  std::string operatingSystem;
  std::string language;                       ///< two-letter code such as "de"; empty when unknown
  std::optional<int> timeZoneOffsetMinutes;   ///< local offset from UTC; absent when unreadable
};

/// Device facts for a payload. The id (per data folder), model and system text cannot change
/// during a run and are read once; the language is read at every call, the time zone at most
/// once a second of real time.
DeviceSnapshot ReadDevice();

struct BatterySnapshot {
  float level = -1.0f;  ///< 0..1, -1 when unknown
  int status = 0;       ///< 0 unknown, 1 charging, 2 discharging, 3 not charging, 4 full
};

/// The battery at this moment.
BatterySnapshot ReadBattery();
/// Network reachability at this moment.
Reachability NetworkReachability();

struct AppSnapshot {
  std::string applicationId;
  std::string version;
  std::string engineVersion;
};

/// Application facts.
AppSnapshot ReadApp();

/// Authored values of the "WexoSettings" data asset; absent when the asset cannot be loaded.
struct SettingsAsset {
  std::string AppID;
  std::string BaseUrl;
  double PostTimeoutSeconds = 0;  ///< 0: not set
};
std::optional<SettingsAsset> LoadSettingsAsset();

/// Advertising identifier and build number from the device bridge; empty while there is none.
std::string BridgeIdfa();
std::string BridgeBuildNo();

}  // namespace WexoSDK::detail::platform
