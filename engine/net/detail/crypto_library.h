#pragma once
// Internal: OpenSSL's libcrypto, opened at the first signature instead of at process start (its
// loading and relocation cost every launch ~1.5 ms before `main`; the first signature is made
// in a frame, where the load is absorbed). No compatibility promise.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

namespace engine::crypto::detail {

/// The libcrypto functions the signing calls.
struct CryptoLibrary {
  decltype(&::HMAC) hmac;
  decltype(&::EVP_sha256) evp_sha256;
  decltype(&::CRYPTO_memcmp) crypto_memcmp;
};

/// libcrypto, opened by the first call (thread-safe) and kept until the process ends; null when
/// it cannot be opened, with the reason in `*why` (when given).
const CryptoLibrary* Crypto(std::string* why = nullptr);

}  // namespace engine::crypto::detail
