#pragma once
#include <string>
#include <string_view>

namespace WexoSDK::detail {

/// HMAC-SHA256 of data under key as 64 lower-case hex digits.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

}  // namespace WexoSDK::detail
