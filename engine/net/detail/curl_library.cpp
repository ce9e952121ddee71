#include "engine/net/detail/curl_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace engine::net::detail {
namespace {

// The soname the development package links against; the ABI has kept it since libcurl 7.16.
constexpr const char* kSoname = "libcurl.so.4";

class Loaded {
 public:
  Loaded() {
    handle_ = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      error_ = std::string("cannot open ") + kSoname + ": " + Dlerror();
      return;
    }
    bool ok = true;
    auto bind = [&](auto& slot, const char* name) {
      void* symbol = dlsym(handle_, name);
      if (!symbol && ok) error_ = std::string(kSoname) + " has no " + name;
      ok = ok && symbol;
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
    };
    bind(api_.easy_init, "curl_easy_init");
    bind(api_.easy_cleanup, "curl_easy_cleanup");
    bind(api_.easy_setopt, "curl_easy_setopt");
    bind(api_.easy_getinfo, "curl_easy_getinfo");
    bind(api_.easy_strerror, "curl_easy_strerror");
    bind(api_.multi_init, "curl_multi_init");
    bind(api_.multi_cleanup, "curl_multi_cleanup");
    bind(api_.multi_add_handle, "curl_multi_add_handle");
    bind(api_.multi_remove_handle, "curl_multi_remove_handle");
    bind(api_.multi_perform, "curl_multi_perform");
    bind(api_.multi_info_read, "curl_multi_info_read");
    bind(api_.multi_poll, "curl_multi_poll");
    bind(api_.multi_strerror, "curl_multi_strerror");
    bind(api_.slist_append, "curl_slist_append");
    bind(api_.slist_free_all, "curl_slist_free_all");
    auto globalInit = reinterpret_cast<decltype(&curl_global_init)>(dlsym(handle_, "curl_global_init"));
    cleanup_ = reinterpret_cast<decltype(&curl_global_cleanup)>(dlsym(handle_, "curl_global_cleanup"));
    if (ok && (!globalInit || !cleanup_)) error_ = std::string(kSoname) + " has no global init/cleanup";
    ok = ok && globalInit && cleanup_;
    if (ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      error_ = std::string(kSoname) + ": global initialisation failed";
      ok = false;
    }
    ready_ = ok;
  }
  // Runs at exit, after every client (constructed later) is gone. The library stays mapped:
  // unloading it at exit gains nothing and would hide its frames from leak reports.
  ~Loaded() {
    if (ready_) cleanup_();
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  const CurlLibrary* Api() const { return ready_ ? &api_ : nullptr; }
  const std::string& Error() const { return error_; }

 private:
  static std::string Dlerror() {
    const char* e = dlerror();
    return e ? e : "unknown error";
  }

  void* handle_ = nullptr;
  CurlLibrary api_{};
  decltype(&curl_global_cleanup) cleanup_ = nullptr;
  std::string error_;
  bool ready_ = false;
};

}  // namespace

const CurlLibrary* Curl(std::string* why) {
  // A function-local static opens the library exactly once even with concurrent callers.
  static const Loaded loaded;
  if (!loaded.Api() && why) *why = loaded.Error();
  return loaded.Api();
}

}  // namespace engine::net::detail
