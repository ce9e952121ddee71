#include "engine/net/detail/crypto_library.h"

#include "engine/net/detail/shared_library.h"

namespace engine::crypto::detail {
namespace {

class Loaded {
 public:
  // The soname of OpenSSL 3's libcrypto, which the development package links against.
  Loaded() : library_("libcrypto.so.3") {
    library_.Bind(api_.hmac, "HMAC");
    library_.Bind(api_.evp_sha256, "EVP_sha256");
    library_.Bind(api_.crypto_memcmp, "CRYPTO_memcmp");
  }
  const CryptoLibrary* Api() const { return library_.Usable() ? &api_ : nullptr; }
  const std::string& Error() const { return library_.Error(); }

 private:
  net::detail::SharedLibrary library_;
  CryptoLibrary api_{};
};

}  // namespace

const CryptoLibrary* Crypto(std::string* why) {
  static const Loaded loaded;  // opened exactly once even with concurrent callers
  if (!loaded.Api() && why) *why = loaded.Error();
  return loaded.Api();
}

}  // namespace engine::crypto::detail
