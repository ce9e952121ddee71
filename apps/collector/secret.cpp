/*
 * Picks the secret from the first source that applies and returns it with a printable label that
 * names the variable or path, not the value.
 */
#include "apps/collector/secret.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace collector {

SecretChoice ResolveSecret(std::string_view envName, const std::optional<std::filesystem::path>& secretFile) {
  const std::string name(envName);
  // A variable set to nothing counts as unset, so the search moves on to the file.
  if (const char* value = name.empty() ? nullptr : std::getenv(name.c_str()); value != nullptr && value[0] != '\0') {
    return {value, "environment variable " + name, false};
  }
  if (secretFile) {
    std::ifstream in(*secretFile, std::ios::binary);
    if (!in) throw SecretError("cannot read secret file " + secretFile->string());
    std::ostringstream text;
    text << in.rdbuf();
    // Only trailing CR and LF characters go; a trailing space stays part of the secret.
    std::string secret = text.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    if (secret.empty()) throw SecretError("secret file " + secretFile->string() + " is empty");
    return {std::move(secret), "file " + secretFile->string(), false};
  }
  return {std::string(kDevelopmentSecret), "development default", true};
}

}  // namespace collector
