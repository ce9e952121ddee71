#pragma once
// Where the application secret comes from. The secret itself is never printed or logged.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace collector {

/// The development secret, used only when no other source is configured.
inline constexpr std::string_view kDevelopmentSecret = "boltdrift-dev-secret";

/// The environment variable read by default.
inline constexpr std::string_view kDefaultSecretEnv = "BOLTDRIFT_APP_SECRET";

struct SecretChoice {
  std::string secret;
  std::string source;  ///< where it came from, safe to print ("environment variable X", ...)
  bool isDevelopmentDefault = false;
};

/// A secret source that was named but cannot be used; the message names the source, not the secret.
class SecretError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The environment variable `envName` when set and non-empty; else the content of `secretFile`
/// (trailing line break removed) when given, which must be readable and non-empty (SecretError
/// otherwise); else kDevelopmentSecret.
SecretChoice ResolveSecret(std::string_view envName, const std::optional<std::filesystem::path>& secretFile);

}  // namespace collector
