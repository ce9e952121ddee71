/*
 * Computes HMAC-SHA256 signatures as hex text and compares byte strings in constant time, through
 * OpenSSL functions loaded on first need. Both operations fetch the function table through one
 * helper, which turns a failed load into an exception.
 */
#include "engine/net/hmac.h"

#include <limits>
#include <stdexcept>

#include "engine/net/detail/crypto_library.h"

namespace engine::crypto {
namespace {

const detail::CryptoLibrary& Library() {
  std::string why;
  const detail::CryptoLibrary* library = detail::Crypto(&why);
  if (!library) throw std::runtime_error("HMAC-SHA256 unavailable: " + why);
  return *library;
}

}  // namespace

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  // OpenSSL 3 rejects a null key pointer even with length 0, and an empty key is valid HMAC.
  static constexpr unsigned char kNoBytes = 0;
  const void* keyBytes = key.empty() ? static_cast<const void*>(&kNoBytes) : key.data();
  const auto* dataBytes = data.empty() ? &kNoBytes : reinterpret_cast<const unsigned char*>(data.data());

  // HMAC takes the key length as an int, so the size is checked before the cast below can narrow
  // it.
  if (key.size() > static_cast<size_t>(std::numeric_limits<int>::max())) throw std::length_error("HMAC key too long");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const detail::CryptoLibrary& lib = Library();
  if (lib.hmac(lib.evp_sha256(), keyBytes, static_cast<int>(key.size()), dataBytes, data.size(), digest, &length) == nullptr) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first, so byte 0x3f becomes "3f" and a 32-byte digest gives 64 characters.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0f]);
  }
  return hex;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Two empty inputs are equal without loading libcrypto, so this case cannot throw.
  if (a.empty()) return true;
  return Library().crypto_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine::crypto
