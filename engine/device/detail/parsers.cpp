/*
 * Turns raw system text into device facts: operating system name, language, battery state, device
 * id validity and URL host. The functions keep no state, and apart from ReadBattery, which reads
 * files, they work only on their arguments. Unusable input gives a fallback instead of an
 * exception, such as "en" for a language or -1 for a battery level.
 */
#include "engine/device/detail/parsers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/device/device_info.h"

namespace engine::device::detail {

namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// os-release values follow shell quoting: "..." with \" \\ \$ \` escapes, '...' literal, or bare.
std::string UnquoteShellValue(std::string_view value) {
  if (value.empty()) return {};
  const char quote = value.front();
  if (quote != '"' && quote != '\'') return std::string(Trim(value));
  std::string out;
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == quote) break;  // an unterminated quote keeps what is there
    // Inside double quotes a backslash is dropped only before one of these four characters; before
    // any other it stays in the text. Single quotes have no escapes at all.
    if (quote == '"' && c == '\\' && i + 1 < value.size() && std::string_view("\"\\$`").find(value[i + 1]) != std::string_view::npos) {
      out.push_back(value[++i]);
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string PrettyNameFromOsRelease(std::string_view text) {
  std::string pretty;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // A last line without a newline empties `text`, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    constexpr std::string_view kKey = "PRETTY_NAME=";
    if (line.substr(0, kKey.size()) != kKey) continue;
    pretty = UnquoteShellValue(line.substr(kKey.size()));  // as in a shell, the last assignment wins
  }
  return pretty;
}

std::string FormatOperatingSystem(std::string_view prettyName, std::string_view sysname, std::string_view release,
                                  std::string_view machine) {
  std::string kernel;
  // Empty parts are skipped, so no stray spaces appear: "Linux", "" and "x86_64" give "Linux
  // x86_64".
  for (std::string_view part : {sysname, release, machine}) {
    if (part.empty()) continue;
    if (!kernel.empty()) kernel += ' ';
    kernel += part;
  }
  if (prettyName.empty()) return kernel.empty() ? std::string("Linux") : kernel;
  if (kernel.empty()) return std::string(prettyName);
  return std::string(prettyName) + " (" + kernel + ")";
}

std::string LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; some systems write "-" for "_".
  const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
  // "de_DE.UTF-8" is cut to "de" and passes; "C", "POSIX" and three-letter codes such as "fil"
  // fall back to English.
  if (language.size() != 2 || !IsAsciiLetter(language[0]) || !IsAsciiLetter(language[1])) return "en";
  std::string code(language);
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

// The first non-empty value wins, and an empty one counts as unset. The result points into the
// caller's string and must not outlive it.
std::string_view MessageLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

int BatteryStatusFromText(std::string_view status) {
  status = Trim(status);
  if (status == "Charging") return kBatteryCharging;
  if (status == "Discharging") return kBatteryDischarging;
  if (status == "Not charging") return kBatteryNotCharging;
  if (status == "Full") return kBatteryFull;
  return kBatteryUnknown;
}

// "85" with a trailing newline gives 0.85. Empty text, "85%" and 101 all give -1, which callers
// can tell from a real level because those are never negative.
float BatteryLevelFromCapacity(std::string_view capacity) {
  capacity = Trim(capacity);
  int percent = -1;
  const auto [end, error] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), percent);
  if (error != std::errc() || end != capacity.data() + capacity.size() || percent < 0 || percent > 100) return -1.0f;
  return static_cast<float>(percent) / 100.0f;
}

namespace {

std::string ReadSmallFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(4096, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reading a shorter file fails at its end, yet gcount still tells how many bytes arrived; the
  // padding after them is cut off.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

}  // namespace

BatteryReading ReadBattery(const std::filesystem::path& powerSupplyRoot) {
  std::error_code ec;
  std::vector<std::filesystem::path> batteries;
  // Passing `ec` makes a root that cannot be opened yield no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(powerSupplyRoot, ec)) {
    if (entry.path().filename().string().rfind("BAT", 0) == 0) batteries.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting makes the choice repeatable: BAT0 is tried before
  // BAT1, and the first with a readable level supplies both level and status.
  std::sort(batteries.begin(), batteries.end());
  for (const auto& battery : batteries) {
    const float level = BatteryLevelFromCapacity(ReadSmallFile(battery / "capacity"));
    if (level < 0.0f) continue;
    return {level, BatteryStatusFromText(ReadSmallFile(battery / "status"))};
  }
  return {};
}

// Uppercase hex digits are refused, so an id has a single spelling.
bool IsValidDeviceId(std::string_view id) {
  return id.size() == 32 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string UrlHost(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  // The path is cut first so that an '@' or ':' in it cannot be mistaken for user info or a port:
  // "u@h:80/x" becomes "u@h:80", then "h:80", then "h".
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 host holds colons of its own, so it must be taken out before the port cut
  // below. An unclosed bracket gives no host.
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    return close == std::string_view::npos ? std::string{} : std::string(rest.substr(1, close - 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

// Judges the text alone and resolves no names, so a name other than "localhost" is not loopback
// even if it points to this machine.
bool IsLoopbackHost(std::string_view host) {
  std::string lower(host);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lower.empty() && lower.back() == '.') lower.pop_back();  // "localhost." is the same name
  if (lower == "localhost") return true;
  in_addr v4{};
  // ntohl puts the first octet in the top byte, so all of 127.x.x.x matches: 0x7F000001 >> 24 is
  // 127.
  if (inet_pton(AF_INET, lower.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, lower.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

}  // namespace engine::device::detail
