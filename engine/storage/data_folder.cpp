/*
 * Picks the folder for persistent data and creates it on request. The constructors resolve the
 * path once, from an explicit override, the environment or the working directory, and keep it.
 * Creation is a separate step, so EnsureExists must succeed before anything is written there.
 */
#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Falls back to the path as given when the working directory cannot be determined, so the result
// may still be relative.
std::filesystem::path MakeAbsolute(const std::filesystem::path& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute;
}

// HOME can be missing (a service, a cron job); the account's entry still names the home.
std::string HomeOfAccount() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system states no limit; 16384 bytes then serve as the buffer.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // A return of 0 with a null result means the account has no entry, so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr) {
    // `pw_dir` points into `buffer`; converting it to std::string copies the text before the
    // buffer is freed.
    return result->pw_dir;
  }
  return {};
}

}  // namespace

DataFolder::Environment DataFolder::Environment::FromProcess() {
  Environment env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) env.xdg_data_home = xdg;
  // An empty HOME counts as missing and also leads to the account lookup.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    env.home = home;
  } else {
    env.home = HomeOfAccount();
  }
  return env;
}

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& override_dir,
                                          const Environment& env, std::string_view app_folder) {
  if (override_dir && !override_dir->empty()) return MakeAbsolute(*override_dir);
  // The name is one folder below the data home, never a path that could leave it.
  const bool plain = !app_folder.empty() && app_folder != "." && app_folder != ".." &&
                     app_folder.find_first_of("/\\") == std::string_view::npos && app_folder.find('\0') == std::string_view::npos;
  // "my-game" is kept, while "../x", "a/b" and "" all become kUnnamedAppFolder.
  const std::filesystem::path name{std::string(plain ? app_folder : kUnnamedAppFolder)};
  // An unset variable gives an empty path, which is not absolute, so this one test skips both
  // unset and relative values.
  if (const std::filesystem::path xdg = env.xdg_data_home; xdg.is_absolute()) return xdg / name;
  if (const std::filesystem::path home = env.home; home.is_absolute()) {
    return home / ".local" / "share" / name;
  }
  // Last resort: "my-game" started in /srv/run gives /srv/run/my-game.
  return MakeAbsolute(name);
}

DataFolder::DataFolder(const std::optional<std::filesystem::path>& override_dir, std::string_view app_folder,
                       StorageErrorSink sink)
    : DataFolder(override_dir, Environment::FromProcess(), app_folder, std::move(sink)) {}

DataFolder::DataFolder(const std::optional<std::filesystem::path>& override_dir, const Environment& env,
                       std::string_view app_folder, StorageErrorSink sink)
    : path_(Resolve(override_dir, env, app_folder)), sink_(std::move(sink)) {}

bool DataFolder::EnsureExists() const {
  std::error_code error;
  std::filesystem::create_directories(path_, error);
  // The result of create_directories is ignored because it is false for a folder that already
  // exists; the error code and this check decide instead.
  if (!error && std::filesystem::is_directory(path_, error)) return true;
  if (sink_) {
    sink_("data folder: cannot create \"" + path_.string() + "\": " +
          (error ? error.message() : std::string("a file of that name is in the way")));
  }
  return false;
}

}  // namespace engine
