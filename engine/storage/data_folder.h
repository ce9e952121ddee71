#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/error_sink.h"

namespace engine {

/// The persistent data folder: where the preferences store and the data files live.
class DataFolder {
 public:
  /// Folder name used when the application names none.
  static constexpr std::string_view kUnnamedAppFolder = "UnnamedApp";

  /// The environment values the folder is resolved from; an empty text means unset.
  struct Environment {
    std::string xdg_data_home;
    std::string home;

    /// Reads XDG_DATA_HOME and HOME of this process; without HOME, the account's home directory.
    static Environment FromProcess();
  };

  /// Resolves the folder without touching the disk: a non-empty `override_dir` (made absolute);
  /// else an absolute XDG_DATA_HOME + "/" + `app_folder` (a relative one is ignored, as XDG asks);
  /// else an absolute HOME + "/.local/share/" + `app_folder`; else `app_folder` in the working
  /// directory. An empty or non-plain `app_folder` (a path, "." or "..") counts as kUnnamedAppFolder.
  static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& override_dir,
                                       const Environment& env, std::string_view app_folder);

  /// Resolves from this process's environment; `override_dir` is the --data-dir value, if any.
  explicit DataFolder(const std::optional<std::filesystem::path>& override_dir = std::nullopt,
                      std::string_view app_folder = {}, StorageErrorSink sink = {});
  /// Resolves from the given environment (tests, or a caller that already read it).
  DataFolder(const std::optional<std::filesystem::path>& override_dir, const Environment& env,
             std::string_view app_folder, StorageErrorSink sink = {});

  /// The resolved absolute folder; it may not exist yet (see EnsureExists).
  const std::filesystem::path& Path() const noexcept { return path_; }

  /// Creates the folder and its missing parents; true if it is a directory afterwards.
  /// It is not an error if it already exists; a failure is reported through the sink.
  bool EnsureExists() const;

 private:
  std::filesystem::path path_;
  StorageErrorSink sink_;
};

}  // namespace engine
