// Stand-in services used until the engine's storage, device and resource modules are linked.
#include "wexosdk/detail/platform.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <variant>

namespace WexoSDK::detail::platform {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point StartTime() {
  static const Clock::time_point start = Clock::now();
  return start;
}

std::map<std::string, std::variant<int32_t, std::string>>& Prefs() {
  static std::map<std::string, std::variant<int32_t, std::string>> prefs;
  return prefs;
}

}  // namespace

double RealtimeSinceStartup() { return std::chrono::duration<double>(Clock::now() - StartTime()).count(); }

void LogInfo(const std::string& text) { std::clog << text << '\n'; }
void LogWarning(const std::string& text) { std::clog << "warning: " << text << '\n'; }
void LogError(const std::string& text) { std::clog << "error: " << text << '\n'; }

int32_t GetInt(const std::string& key, int32_t defaultValue) {
  auto it = Prefs().find(key);
  if (it == Prefs().end()) return defaultValue;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}
void SetInt(const std::string& key, int32_t value) { Prefs()[key] = value; }
std::string GetString(const std::string& key, const std::string& defaultValue) {
  auto it = Prefs().find(key);
  if (it == Prefs().end()) return defaultValue;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}
void SetString(const std::string& key, const std::string& value) { Prefs()[key] = value; }
bool HasKey(const std::string& key) { return Prefs().count(key) != 0; }
void ClearPreferences() { Prefs().clear(); }

std::optional<std::string> ReadDataFile(const std::string&) { return std::nullopt; }

DeviceSnapshot ReadDevice() {
  DeviceSnapshot d;
  d.operatingSystem = "Linux";
  if (const char* lang = std::getenv("LANG"); lang && std::string(lang).size() >= 2)
    d.language = std::string(lang).substr(0, 2);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) d.timeZoneOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  return d;
}

Reachability NetworkReachability() { return Reachability::LocalArea; }

AppSnapshot ReadApp() { return {}; }

std::optional<SettingsAsset> LoadSettingsAsset() { return std::nullopt; }

std::string BridgeIdfa() { return {}; }
std::string BridgeBuildNo() { return {}; }

}  // namespace WexoSDK::detail::platform
