#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/error_sink.h"

namespace engine {

/// Whole text files by plain name, directly inside one folder (the data folder).
///
/// Names come from callers that may pass outside input, so only plain names are accepted:
/// not empty, not "." or "..", no '/', '\' or NUL. A bad name is refused (false / nullopt)
/// and reported. Texts are bytes, written and read unchanged. Main thread only.
class FileStore {
 public:
  /// Files live in `folder`, which should exist (DataFolder::EnsureExists); not created here.
  explicit FileStore(std::filesystem::path folder, StorageErrorSink sink = {});
  /// Unbinds the store from Files if it is bound there.
  ~FileStore();
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  /// True if `name` is a plain file name that this store accepts.
  static bool IsPlainName(std::string_view name) noexcept;

  /// The folder given at construction.
  const std::filesystem::path& Folder() const noexcept { return folder_; }
  /// Folder() / `name`; nullopt for a name that is not plain.
  std::optional<std::filesystem::path> PathOf(std::string_view name) const;
  /// The whole file; nullopt if it does not exist (silently) or cannot be read (reported).
  std::optional<std::string> ReadAllText(std::string_view name) const;
  /// Replaces the file with `text` atomically (temporary file, fsync, rename): readers and a
  /// crash see the old file or the new one, never a mix. False on failure, old file whole.
  bool WriteAllText(std::string_view name, std::string_view text);
  /// True if `name` is an existing regular file.
  bool Exists(std::string_view name) const;
  /// Removes the file; true if no such file remains, also when there was none.
  bool Delete(std::string_view name);
  /// Renames the file to "<name>.corrupt-<ms since 1970>" beside it, keeping it for inspection;
  /// the new name, or nullopt (reported) when there is no such file or it cannot be renamed.
  std::optional<std::string> MoveAside(std::string_view name);
  /// Removes the temporary files that an interrupted WriteAllText of `name` left behind;
  /// returns how many were removed. Call before anything writes `name` in this run.
  int RemoveStaleTempFiles(std::string_view name);

 private:
  std::optional<std::filesystem::path> Checked(std::string_view name, std::string_view action) const;
  bool Fail(std::string_view action, std::string_view name, int error_number, std::string_view detail = {}) const;

  std::filesystem::path folder_;
  StorageErrorSink sink_;
};

}  // namespace engine
