#include "engine/storage/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/storage/files.h"

namespace engine {

namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  /// Closes now; false if close reports an error (a delayed write error can surface here).
  bool Close() noexcept { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Removes the temporary file on every failure path; released once it has been renamed.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
  ~TempFileGuard() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  void Release() noexcept { path_.clear(); }

 private:
  std::string path_;
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Hidden, and short enough that a long target name still leaves room for the unique suffix.
std::string TempPattern(std::string_view name) { return "." + std::string(name.substr(0, 64)) + ".tmp-XXXXXX"; }

// The fixed part of the temporary names of one target, without the random suffix.
std::string TempPrefix(std::string_view name) {
  std::string pattern = TempPattern(name);
  return pattern.substr(0, pattern.size() - 6);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

FileStore::FileStore(std::filesystem::path folder, StorageErrorSink sink)
    : folder_(std::move(folder)), sink_(std::move(sink)) {}

FileStore::~FileStore() {
  if (Files::Bound() == this) Files::Bind(nullptr);
}

bool FileStore::IsPlainName(std::string_view name) noexcept {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> FileStore::Checked(std::string_view name, std::string_view action) const {
  if (IsPlainName(name)) return folder_ / name;
  if (sink_) sink_("file store: cannot " + std::string(action) + " " + Quoted(name) + ": not a plain file name");
  return std::nullopt;
}

bool FileStore::Fail(std::string_view action, std::string_view name, int error_number, std::string_view detail) const {
  if (sink_) {
    std::string line = "file store: cannot " + std::string(action) + " " + Quoted(name) + " in " +
                       Quoted(folder_.string()) + ": " + std::generic_category().message(error_number);
    if (!detail.empty()) line += std::string("; ") + std::string(detail);
    sink_(line);
  }
  return false;
}

std::optional<std::filesystem::path> FileStore::PathOf(std::string_view name) const { return Checked(name, "use"); }

std::optional<std::string> FileStore::ReadAllText(std::string_view name) const {
  const auto path = Checked(name, "read");
  if (!path) return std::nullopt;
  UniqueFd fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno != ENOENT) Fail("read", name, errno);
    return std::nullopt;
  }
  std::string text;
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) return text;
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("read", name, errno);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

bool FileStore::WriteAllText(std::string_view name, std::string_view text) {
  const auto target = Checked(name, "write");
  if (!target) return false;
  constexpr std::string_view kKept = "the previous file is unchanged";
  std::string temp = (folder_ / TempPattern(name)).string();
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.valid()) return Fail("write", name, errno, kKept);
  TempFileGuard cleanup(temp);
  // fsync before rename: otherwise a crash can leave the new name pointing at an empty file.
  if (!WriteAll(fd.get(), text) || ::fsync(fd.get()) != 0) return Fail("write", name, errno, kKept);
  if (!fd.Close()) return Fail("write", name, errno, kKept);
  if (::rename(temp.c_str(), target->c_str()) != 0) return Fail("write", name, errno, kKept);
  cleanup.Release();
  // Makes the rename itself durable. The new text is already in place for every reader, so a
  // failure here is reported but the write still counts as done.
  UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid() || ::fsync(folder.get()) != 0) Fail("sync the folder after writing", name, errno);
  return true;
}

bool FileStore::Exists(std::string_view name) const {
  const auto path = Checked(name, "look up");
  std::error_code ignored;
  return path && std::filesystem::is_regular_file(*path, ignored);
}

bool FileStore::Delete(std::string_view name) {
  const auto path = Checked(name, "delete");
  if (!path) return false;
  if (::unlink(path->c_str()) == 0 || errno == ENOENT) return true;
  return Fail("delete", name, errno);
}

std::optional<std::string> FileStore::MoveAside(std::string_view name) {
  const auto path = Checked(name, "move aside");
  if (!path) return std::nullopt;
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  std::string aside = std::string(name) + ".corrupt-" + std::to_string(ms);
  if (::rename(path->c_str(), (folder_ / aside).c_str()) != 0) {
    Fail("move aside", name, errno);
    return std::nullopt;
  }
  return aside;
}

int FileStore::RemoveStaleTempFiles(std::string_view name) {
  if (!Checked(name, "clean up after")) return 0;
  const std::string prefix = TempPrefix(name);
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string file = entry.path().filename().string();
    // Exactly the pattern's length: a longer target name sharing the first 64 characters has
    // its own temporaries, which are not ours to judge.
    if (file.size() != prefix.size() + 6 || file.compare(0, prefix.size(), prefix) != 0) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace engine
