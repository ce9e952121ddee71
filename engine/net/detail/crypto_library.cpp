#include "engine/net/detail/crypto_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace engine::crypto::detail {
namespace {

// The soname of OpenSSL 3's libcrypto, which the development package links against.
constexpr const char* kSoname = "libcrypto.so.3";

class Loaded {
 public:
  Loaded() {
    // Never closed: OpenSSL cleans up in its own exit handler, which must find its code mapped.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = dlerror();
      error_ = std::string("cannot open ") + kSoname + ": " + (e ? e : "unknown error");
      return;
    }
    bool ok = true;
    auto bind = [&](auto& slot, const char* name) {
      void* symbol = dlsym(handle, name);
      if (!symbol && ok) error_ = std::string(kSoname) + " has no " + name;
      ok = ok && symbol;
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
    };
    bind(api_.hmac, "HMAC");
    bind(api_.evp_sha256, "EVP_sha256");
    bind(api_.crypto_memcmp, "CRYPTO_memcmp");
    ready_ = ok;
  }
  const CryptoLibrary* Api() const { return ready_ ? &api_ : nullptr; }
  const std::string& Error() const { return error_; }

 private:
  CryptoLibrary api_{};
  std::string error_;
  bool ready_ = false;
};

}  // namespace

const CryptoLibrary* Crypto(std::string* why) {
  static const Loaded loaded;  // opened exactly once even with concurrent callers
  if (!loaded.Api() && why) *why = loaded.Error();
  return loaded.Api();
}

}  // namespace engine::crypto::detail
