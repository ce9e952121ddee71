#pragma once
// The publisher's remote settings store: texts by key, loaded when the publisher SDK starts from
// the "OlvantaRemoteSettings" asset, overlaid by the file "olvanta_remote_settings.json" in the
// data folder when there is one (a JSON object of key → value).

#include <map>
#include <string>

#include "engine/core/event.h"

namespace OlvantaSDK {

class RemoteConfig {
 public:
  /// Name of the optional override file in the persistent data folder.
  static constexpr const char* OVERRIDE_FILE = "olvanta_remote_settings.json";

  /// The one store of the process.
  static RemoteConfig& GetInstance();

  /// The text stored for `key`, or `defaultValue` when there is none.
  std::string Get(const std::string& key, const std::string& defaultValue) const;
  /// The value of `key` as a boolean ("true"/"false" in any letter case, "1"/"0"), or
  /// `defaultValue` when absent or not a boolean.
  bool GetBool(const std::string& key, bool defaultValue) const;

  /// Raised each time the remote settings have (re)loaded.
  engine::Event<> OnRemoteConfigLoaded;

  /// Replaces the stored values with the asset's and the override file's, then raises
  /// OnRemoteConfigLoaded. A missing asset or file contributes nothing; a broken override file
  /// is logged and ignored.
  void Load();

 private:
  RemoteConfig() = default;
  std::map<std::string, std::string> values_;
};

}  // namespace OlvantaSDK
