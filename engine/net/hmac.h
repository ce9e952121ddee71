#pragma once
// Message signing for the collection service.

#include <string>
#include <string_view>

namespace engine::crypto {

/// HMAC-SHA256 of `data` keyed with `key` (both taken byte for byte), as 64 lower-case hex digits.
/// Either may be empty. Throws std::runtime_error only if OpenSSL cannot be loaded or itself fails.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

/// True when `a` and `b` hold the same bytes; the time taken does not depend on where they differ
/// (it may depend on the lengths, which are not secret).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace engine::crypto
