/*
 * Holds the remote settings as texts by key and answers lookups from them. Load builds a fresh map
 * from the asset, lays the override file over it, stores the result and then notifies subscribers;
 * Get and GetBool fall back to the caller's default for a key that is not there.
 */
#include "partners/olvanta/remote_config.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/scene/resources.h"
#include "engine/storage/files.h"
#include "partners/olvanta/remote_settings_so.h"

namespace OlvantaSDK {

namespace detail {
// Numbers and booleans become text through dump, so 12 is kept as "12" and true as "true", which
// GetBool understands; null, arrays and nested objects throw.
void ReadRemoteValues(const engine::Json& j, RemoteValues& out) {
  if (!j.is_object()) throw engine::FieldError("remote settings must be an object of key → value");
  RemoteValues read;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const engine::Json& v = it.value();
    if (v.is_string()) read.values[it.key()] = v.get<std::string>();
    else if (v.is_number() || v.is_boolean()) read.values[it.key()] = v.dump();
    else throw engine::FieldError("remote setting '" + it.key() + "' must be a text, number or boolean");
  }
  out = std::move(read);
}
}  // namespace detail

RemoteConfig& RemoteConfig::GetInstance() {
  static RemoteConfig instance;
  return instance;
}

std::string RemoteConfig::Get(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  std::string v = it->second;
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  return defaultValue;
}

void RemoteConfig::Load() {
  std::map<std::string, std::string> values;
  if (auto* asset = engine::Resources::Load<RemoteSettingsSO>(RemoteSettingsSO::ASSET_NAME)) values = asset->settings.values;
  if (auto text = engine::Files::ReadAllText(OVERRIDE_FILE)) {
    engine::Json j = engine::Json::parse(*text, nullptr, false);
    RemoteValues overrides;
    try {
      // Parsing reports bad JSON by a discarded value, turned into a FieldError here so that one
      // handler covers both kinds of bad file.
      if (j.is_discarded()) throw engine::FieldError("not valid JSON");
      detail::ReadRemoteValues(j, overrides);
      // File entries win: asset a=1, b=2 with file b=3 gives a=1, b=3.
      for (auto& [key, value] : overrides.values) values[key] = value;
    } catch (const engine::FieldError& e) {
      engine::Log::Error(std::string("(Olvanta) remote settings file ") + OVERRIDE_FILE + " ignored: " + e.what());
    }
  }
  // Stored before the event is raised, so that subscribers read the new values.
  values_ = std::move(values);
  engine::Log::Info("(Olvanta) remote settings loaded: " + std::to_string(values_.size()) + " keys");
  OnRemoteConfigLoaded.Invoke();
}

}  // namespace OlvantaSDK
