#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/detail/scoped_binding.h"
#include "engine/storage/file_store.h"

namespace engine {

/// Static access to the file store of the data folder that the engine bound at start.
///
/// With no store bound, reads return nullopt and Exists, WriteAllText and Delete return
/// false (nothing is written). Main thread only.
class Files {
 public:
  Files() = delete;

  /// Routes the static calls to `store` (not owned; null unbinds).
  static void Bind(FileStore* store) noexcept;
  /// The bound store, or null.
  static FileStore* Bound() noexcept;
  /// Binds a store for the guard's lifetime, then restores the previous binding.
  using Binding = detail::ScopedBinding<Files, FileStore>;

  /// FileStore::ReadAllText on the bound store; nullopt when none is bound.
  static std::optional<std::string> ReadAllText(std::string_view name);
  /// FileStore::WriteAllText on the bound store; false when none is bound.
  static bool WriteAllText(std::string_view name, std::string_view text);
  /// FileStore::Exists on the bound store; false when none is bound.
  static bool Exists(std::string_view name);
  /// FileStore::Delete on the bound store; false when none is bound.
  static bool Delete(std::string_view name);
  /// FileStore::MoveAside on the bound store; nullopt when none is bound.
  static std::optional<std::string> MoveAside(std::string_view name);
  /// FileStore::RemoveStaleTempFiles on the bound store; 0 when none is bound.
  static int RemoveStaleTempFiles(std::string_view name);
  /// FileStore::PathOf on the bound store; nullopt when none is bound.
  static std::optional<std::filesystem::path> PathOf(std::string_view name);
};

}  // namespace engine
