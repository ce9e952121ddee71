#pragma once
// Internal: pure parsers behind the device readers, exposed for tests. No compatibility promise.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::device::detail {

/// The PRETTY_NAME value of os-release text (quotes and shell escapes removed); "" when absent.
std::string PrettyNameFromOsRelease(std::string_view text);

/// "<pretty> (<sysname> <release> <machine>)", or just the kernel part when `prettyName` is empty.
std::string FormatOperatingSystem(std::string_view prettyName, std::string_view sysname, std::string_view release,
                                  std::string_view machine);

/// The lower-case language code of a POSIX locale name ("de_DE.UTF-8" -> "de"); "en" for "C",
/// "POSIX", empty, or anything whose language part is not two letters.
std::string LanguageFromLocale(std::string_view locale);

/// The locale that decides the message language: the first non-empty of LC_ALL, LC_MESSAGES,
/// LANG (each may be null), as POSIX orders them; "" when all are empty.
std::string_view MessageLocale(const char* lcAll, const char* lcMessages, const char* lang);

/// A kBattery* value for the text of a power-supply "status" file; kBatteryUnknown when unrecognised.
int BatteryStatusFromText(std::string_view status);

/// 0..1 from the text of a power-supply "capacity" file (a percentage); -1 when not a number in 0..100.
float BatteryLevelFromCapacity(std::string_view capacity);

struct BatteryReading {
  float level = -1.0f;
  int status = 0;
};

/// The first BAT* entry (in name order) under `powerSupplyRoot` that reports a capacity; the
/// default reading when there is none.
BatteryReading ReadBattery(const std::filesystem::path& powerSupplyRoot);

/// True for exactly 32 lower-case hex digits.
bool IsValidDeviceId(std::string_view id);

/// The host part of an absolute URL ("http://user@[::1]:8787/x" -> "::1"); "" when there is none.
std::string UrlHost(std::string_view url);

/// True for localhost, 127.0.0.0/8 and ::1.
bool IsLoopbackHost(std::string_view host);

}  // namespace engine::device::detail
