/*
 * Passes static preference calls on to one bound store, and stands in for it when none is bound by
 * returning the caller's default or doing nothing. The single pointer is the only state here;
 * PreferencesStore's destructor resets it if it still points at the store being destroyed.
 */
#include "engine/storage/player_prefs.h"

namespace engine {

namespace {
// The one process-wide pointer of this module: the store the engine bound at start.
PreferencesStore* g_bound_store = nullptr;
}  // namespace

void PlayerPrefs::Bind(PreferencesStore* store) noexcept { g_bound_store = store; }
PreferencesStore* PlayerPrefs::Bound() noexcept { return g_bound_store; }

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
  // A value set while nothing is bound is dropped, not queued, so a later Bind does not bring it
  // back.
  if (g_bound_store != nullptr) g_bound_store->SetInt(key, value);
}
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t default_value) {
  return g_bound_store != nullptr ? g_bound_store->GetInt(key, default_value) : default_value;
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (g_bound_store != nullptr) g_bound_store->SetFloat(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float default_value) {
  return g_bound_store != nullptr ? g_bound_store->GetFloat(key, default_value) : default_value;
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (g_bound_store != nullptr) g_bound_store->SetString(key, value);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view default_value) {
  // The default is copied into an owned string, so the result does not depend on how long the
  // caller's view lives.
  return g_bound_store != nullptr ? g_bound_store->GetString(key, default_value) : std::string(default_value);
}
bool PlayerPrefs::HasKey(std::string_view key) { return g_bound_store != nullptr && g_bound_store->HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) {
  if (g_bound_store != nullptr) g_bound_store->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
  if (g_bound_store != nullptr) g_bound_store->DeleteAll();
}
void PlayerPrefs::Save() {
  if (g_bound_store != nullptr) g_bound_store->Save();
}

}  // namespace engine
