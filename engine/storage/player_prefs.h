#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/detail/scoped_binding.h"
#include "engine/storage/preferences_store.h"

namespace engine {

/// Static access to the preferences store the engine bound at start.
///
/// With no store bound (before start, after shutdown), every Get returns its default, HasKey
/// is false, and Sets and Deletes are ignored. Main thread only.
class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  /// Routes the static calls to `store` (not owned; null unbinds).
  static void Bind(PreferencesStore* store) noexcept;
  /// The bound store, or null.
  static PreferencesStore* Bound() noexcept;
  /// Binds a store for the guard's lifetime, then restores the previous binding.
  using Binding = detail::ScopedBinding<PlayerPrefs, PreferencesStore>;

  /// PreferencesStore::SetInt on the bound store.
  static void SetInt(std::string_view key, std::int32_t value);
  /// PreferencesStore::GetInt on the bound store; `default_value` when none is bound.
  static std::int32_t GetInt(std::string_view key, std::int32_t default_value = 0);
  /// PreferencesStore::SetFloat on the bound store.
  static void SetFloat(std::string_view key, float value);
  /// PreferencesStore::GetFloat on the bound store; `default_value` when none is bound.
  static float GetFloat(std::string_view key, float default_value = 0.0f);
  /// PreferencesStore::SetString on the bound store.
  static void SetString(std::string_view key, std::string_view value);
  /// PreferencesStore::GetString on the bound store; `default_value` when none is bound.
  static std::string GetString(std::string_view key, std::string_view default_value = {});
  /// PreferencesStore::HasKey on the bound store; false when none is bound.
  static bool HasKey(std::string_view key);
  /// PreferencesStore::DeleteKey on the bound store.
  static void DeleteKey(std::string_view key);
  /// PreferencesStore::DeleteAll on the bound store.
  static void DeleteAll();
  /// PreferencesStore::Save on the bound store (a no-op: writes are already committed).
  static void Save();
};

}  // namespace engine
