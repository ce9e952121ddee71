/*
 * Collects the facts of a DeviceInfo from small system files, the kernel and the environment, and
 * keeps a persistent id in the data folder. Results are not cached, so each call reads its source
 * again. Raw text is fetched here and largely interpreted by the parsers in detail. The id is the
 * one thing written: it goes into a temporary file, is published under its final name and is then
 * read back from there, so processes starting together converge on one value. A failed read
 * becomes a default value, and a failed write leaves the caller with an unsaved id.
 */
#include "engine/device/device_info.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

#include "engine/device/detail/parsers.h"

namespace engine::device {

namespace {

constexpr const char* kDeviceIdFile = "device-id";

// Returns at most `limit` bytes and silently cuts off the rest; a file that cannot be opened gives
// "". A file shorter than the limit sets the stream's fail bit, so the length comes from gcount()
// rather than from the stream state.
std::string ReadText(const std::filesystem::path& file, size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// Trailing line ends and spaces are tolerated, so an id file edited by hand still counts; leading
// blanks make it invalid.
std::optional<std::string> ReadValidId(const std::filesystem::path& file) {
  std::string text = ReadText(file, 256);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (!detail::IsValidDeviceId(text)) return std::nullopt;
  return text;
}

std::string NewDeviceId() {
  std::random_device random;  // the kernel's entropy source on Linux
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  while (id.size() < 32) {
    // Each 32-bit draw yields eight digits, lowest four bits first, so four draws fill the 32
    // digits.
    unsigned int bits = random();
    for (int i = 0; i < 8 && id.size() < 32; ++i, bits >>= 4) id.push_back(kHex[bits & 0xf]);
  }
  return id;
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

struct IfaddrsDeleter {
  void operator()(ifaddrs* list) const { ::freeifaddrs(list); }
};

// Writes `text` to a new file and flushes it to disk; false on any failure (nothing is left behind).
bool WriteNewFile(const std::filesystem::path& file, const std::string& text) {
  // O_EXCL makes the open fail if the name already exists, so two writers can never share one
  // temporary file.
  FdCloser out{::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
  if (out.fd < 0) return false;
  bool ok = ::write(out.fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(out.fd) == 0;
  // close() stands first in the expression so that it runs even when the write or fsync failed;
  // its own error also counts as failure.
  ok = ::close(out.fd) == 0 && ok;
  // Disarms the destructor, which would otherwise close the same descriptor number a second time.
  out.fd = -1;
  if (!ok) ::unlink(file.c_str());
  return ok;
}

}  // namespace

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataFolder) {
  const std::filesystem::path file = dataFolder / kDeviceIdFile;
  if (auto existing = ReadValidId(file)) return *existing;

  std::error_code ec;
  // The error is not checked here: if the folder is still missing, opening the temporary file
  // fails and the unsaved id is returned.
  std::filesystem::create_directories(dataFolder, ec);
  const std::string id = NewDeviceId();
  // The random suffix gives each process its own temporary file. It lies in the same folder
  // because link() and rename() do not work across file systems.
  const std::filesystem::path temp = dataFolder / (std::string(kDeviceIdFile) + ".tmp-" + NewDeviceId().substr(0, 12));
  if (!WriteNewFile(temp, id)) return id;  // unwritable folder: this run only

  // link() publishes the complete file only if none exists, so two processes starting at once
  // agree on one id; a file that exists but holds no valid id is replaced whole by rename().
  if (::link(temp.c_str(), file.c_str()) != 0 && errno == EEXIST && !ReadValidId(file)) {
    ::rename(temp.c_str(), file.c_str());
  }
  ::unlink(temp.c_str());
  // A process that lost the race to publish finds the winner's id here and drops its own.
  if (auto stored = ReadValidId(file)) return *stored;
  return id;
}

DeviceInfo ReadDeviceInfo(const std::filesystem::path& dataFolder) {
  DeviceInfo info;
  info.deviceId = LoadOrCreateDeviceId(dataFolder);
  info.model = DeviceModel();
  info.operatingSystem = OperatingSystem();
  info.language = SystemLanguage();
  // Read once for both fields, so level and status describe the same battery entry.
  const detail::BatteryReading battery = detail::ReadBattery("/sys/class/power_supply");
  info.batteryLevel = battery.level;
  info.batteryStatus = battery.status;
  info.networkReachable = NetworkReachable();
  info.timeZoneOffsetMinutes = LocalTimeZoneOffsetMinutes();
  return info;
}

float BatteryLevel() { return detail::ReadBattery("/sys/class/power_supply").level; }

int BatteryStatus() { return detail::ReadBattery("/sys/class/power_supply").status; }

std::string DeviceModel() {
  std::string name = ReadText("/sys/devices/virtual/dmi/id/product_name", 256);
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name.empty() ? std::string("Desktop") : name;
}

std::string OperatingSystem() {
  std::string osRelease = ReadText("/etc/os-release", 16384);
  if (osRelease.empty()) osRelease = ReadText("/usr/lib/os-release", 16384);
  utsname kernel{};
  if (::uname(&kernel) != 0) return detail::FormatOperatingSystem(detail::PrettyNameFromOsRelease(osRelease), "", "", "");
  return detail::FormatOperatingSystem(detail::PrettyNameFromOsRelease(osRelease), kernel.sysname, kernel.release,
                                       kernel.machine);
}

std::string SystemLanguage() {
  return detail::LanguageFromLocale(
      detail::MessageLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
}

bool NetworkReachable() {
  ifaddrs* raw = nullptr;
  if (::getifaddrs(&raw) != 0) return false;
  const std::unique_ptr<ifaddrs, IfaddrsDeleter> list(raw);
  for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    // getifaddrs() can list interfaces without an address, so this check must come before
    // sa_family is read.
    if (entry->ifa_addr == nullptr) continue;
    const int family = entry->ifa_addr->sa_family;
    const unsigned flags = entry->ifa_flags;
    if ((family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
        !(flags & IFF_LOOPBACK)) {
      return true;
    }
  }
  return false;
}

// The loopback test comes first, so a local service counts as reachable with every network
// interface down.
bool NetworkReachable(std::string_view serviceUrl) {
  return detail::IsLoopbackHost(detail::UrlHost(serviceUrl)) || NetworkReachable();
}

int LocalTimeZoneOffsetMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::tzset();  // localtime_r alone may keep a time zone read before TZ changed
  if (::localtime_r(&now, &local) == nullptr) return 0;
  // tm_gmtoff is in seconds and includes daylight saving time: 19800 / 60 = 330 for UTC+05:30.
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace engine::device
