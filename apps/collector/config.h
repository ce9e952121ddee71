#pragma once
// What the collector answers to the start-up requests: the user response and the init response.
//
// The config file is JSON:
//   "user":    the user response for every device (user_id, compliance_content, country_code,
//              is_first_open; all optional)
//   "devices": per-device overrides of "user", keyed by the device id the payload's "idfv" carries
//   "init":    the init response (configs [{key, value}], user_tag, ab_test_id, update_ab, is_debug)
// Keys not listed are ignored. When no user id is configured, one is derived from the device id;
// when no is_first_open is configured, it is true only for a device's first user request.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace collector {

/// A config file that cannot be read or does not have the expected shape; the message names the key.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CollectorConfig {
 public:
  /// Empty configuration: no compliance content, no remote configs, user tag "NO_TAG".
  CollectorConfig();

  /// Checks and keeps `document`; throws ConfigError naming the first key of the wrong type.
  static CollectorConfig FromJson(const nlohmann::json& document);

  /// Reads and checks a config file; throws ConfigError naming the file.
  static CollectorConfig FromFile(const std::filesystem::path& file);

  /// The user response for `deviceId` (may be empty); `firstSeen` tells whether this is the
  /// device's first user request, used when the config sets no is_first_open.
  nlohmann::ordered_json UserResponse(std::string_view deviceId, bool firstSeen) const;

  /// The init response.
  nlohmann::ordered_json InitResponse() const;

 private:
  nlohmann::json document_;
};

/// A stable user id for a device: the same device id always gives the same user id.
std::string DerivedUserId(std::string_view deviceId);

}  // namespace collector
