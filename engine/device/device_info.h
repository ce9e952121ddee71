#pragma once
// Device information for analytics: identity, model, system, battery, language, network, time zone.
//
// Every reader is cheap and never blocks on the network; what cannot be read gives the documented
// default instead of an error.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/device/app_info.h"

namespace engine::device {

/// Values of DeviceInfo::batteryStatus.
inline constexpr int kBatteryUnknown = 0;
inline constexpr int kBatteryCharging = 1;
inline constexpr int kBatteryDischarging = 2;
inline constexpr int kBatteryNotCharging = 3;
inline constexpr int kBatteryFull = 4;

struct DeviceInfo {
  std::string deviceId;         ///< 32 lower-case hex digits, stable for this data folder
  std::string model;            ///< hardware product name, "Desktop" when unknown
  std::string operatingSystem;  ///< distribution name and kernel, e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)"
  std::string language;         ///< two-letter lower-case ISO 639-1 code from the locale, e.g. "en"
  float batteryLevel = -1.0f;   ///< 0..1, -1 when unknown (no battery)
  int batteryStatus = kBatteryUnknown;  ///< one of the kBattery* values
  bool networkReachable = false;        ///< some non-loopback interface is up
  int timeZoneOffsetMinutes = 0;        ///< local time minus UTC, in minutes (east positive)
};

/// The device id kept in "device-id" inside `dataFolder` (created if needed). The first call
/// creates it atomically with a random 32-hex id; later calls (and later runs) read it back. A
/// missing, empty or corrupt file is replaced. If the folder cannot be written, a fresh id is
/// returned for this run only.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataFolder);

/// Everything above at this moment; the id as LoadOrCreateDeviceId(dataFolder).
DeviceInfo ReadDeviceInfo(const std::filesystem::path& dataFolder);

/// Charge of the first battery under /sys/class/power_supply/BAT*, 0..1; -1 when there is none.
float BatteryLevel();

/// State of that battery as a kBattery* value; kBatteryUnknown when there is none.
int BatteryStatus();

/// /sys/devices/virtual/dmi/id/product_name, or "Desktop" when absent or empty.
std::string DeviceModel();

/// PRETTY_NAME of /etc/os-release (or /usr/lib/os-release) followed by the kernel from uname.
std::string OperatingSystem();

/// Two-letter code of the message locale (LC_ALL, then LC_MESSAGES, then LANG); "en" by default.
std::string SystemLanguage();

/// True when a non-loopback network interface is up and has an address. Non-blocking.
bool NetworkReachable();

/// True when `serviceUrl` names this machine (127.x.x.x, ::1, localhost) — reachable over
/// loopback without any network — otherwise NetworkReachable().
bool NetworkReachable(std::string_view serviceUrl);

/// Local time minus UTC right now, in minutes (e.g. 330 for UTC+05:30, -300 for UTC-05:00).
int LocalTimeZoneOffsetMinutes();

}  // namespace engine::device
