/*
 * Opens libcurl at run time and hands out a table of its functions. The first call to Curl
 * constructs one static object, which binds the functions by name, runs libcurl's global
 * initialisation and only then counts as ready. Later calls return that same table, or null with
 * the same reason, since a failed load is not tried again.
 */
#include "engine/net/detail/curl_library.h"

#include "engine/net/detail/shared_library.h"

namespace engine::net::detail {
namespace {

class Loaded {
 public:
  // The soname the development package links against; the ABI has kept it since libcurl 7.16.
  Loaded() : library_("libcurl.so.4") {
    library_.Bind(api_.easy_init, "curl_easy_init");
    library_.Bind(api_.easy_cleanup, "curl_easy_cleanup");
    library_.Bind(api_.easy_setopt, "curl_easy_setopt");
    library_.Bind(api_.easy_getinfo, "curl_easy_getinfo");
    library_.Bind(api_.easy_strerror, "curl_easy_strerror");
    library_.Bind(api_.multi_init, "curl_multi_init");
    library_.Bind(api_.multi_cleanup, "curl_multi_cleanup");
    library_.Bind(api_.multi_add_handle, "curl_multi_add_handle");
    library_.Bind(api_.multi_remove_handle, "curl_multi_remove_handle");
    library_.Bind(api_.multi_perform, "curl_multi_perform");
    library_.Bind(api_.multi_info_read, "curl_multi_info_read");
    library_.Bind(api_.multi_poll, "curl_multi_poll");
    library_.Bind(api_.multi_strerror, "curl_multi_strerror");
    library_.Bind(api_.slist_append, "curl_slist_append");
    library_.Bind(api_.slist_free_all, "curl_slist_free_all");
    // Needed only during construction, so it stays local, while cleanup_ is a member because the
    // destructor calls it.
    decltype(&curl_global_init) globalInit = nullptr;
    library_.Bind(globalInit, "curl_global_init");
    library_.Bind(cleanup_, "curl_global_cleanup");
    // One check covers the open and every Bind above; it must come before globalInit, which is
    // null if its symbol was not found.
    if (!library_.Usable()) return;
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      initError_ = "libcurl: global initialisation failed";
      return;
    }
    // Set last, so after any early return Api gives null and the destructor skips the cleanup that
    // pairs with a successful initialisation.
    ready_ = true;
  }
  // Runs at exit, after every client (constructed later) is gone.
  ~Loaded() {
    if (ready_) cleanup_();
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  const CurlLibrary* Api() const { return ready_ ? &api_ : nullptr; }
  std::string Error() const { return library_.Usable() ? initError_ : library_.Error(); }

 private:
  SharedLibrary library_;
  CurlLibrary api_{};
  decltype(&curl_global_cleanup) cleanup_ = nullptr;
  std::string initError_;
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
